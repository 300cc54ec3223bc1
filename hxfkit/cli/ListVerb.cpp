/*
 * Lists the entries of an image as text lines, as one JSON document, or as bare names for shell
 * completion. The verb's callback picks the form and calls list(), which opens the image and lets
 * scanImage call back for each entry. Entries are written during the scan, so the totals, known
 * once it has ended, come last. list() then judges the run in a fixed order: failed output, then a
 * read error, then an image that does not reach its end marker.
 */
#include <nlohmann/json.hpp>

#include <cstdio>

#include "CliOutput.h"
#include "CommandLine.h"
#include "OpenImage.h"
#include "Verbs.h"
#include "hxf/image/ImageScan.h"
#include "hxf/image/ImageVerification.h"
#include "hxf/names/EntryName.h"
#include "hxf/names/ImageText.h"
#include "sys/File.h"

namespace hxf {

namespace {

using Json = nlohmann::ordered_json;

// A text field of the image under `key` when it is printable, else its bytes under
// `key`Hex: JSON strings must be valid UTF-8.
void putText(Json& object, const std::string& key, std::string_view bytes) {
    // The key itself tells the reader which form it got: a printable title appears as "title", any
    // other as "titleHex", and never both.
    if (isPrintableAscii(bytes)) {
        object[key] = bytes;
    } else {
        object[key + "Hex"] = hexBytes(bytes);
    }
}

Json headerJson(const ImageHeader& header) {
    if (!header.complete) {
        // Becomes JSON null, so the "header" key is present even when the image is too short for
        // one.
        return nullptr;
    }
    Json json = Json::object();
    putText(json, "magic", header.magic);
    json["imageSize"] = header.imageSize;
    json["checksum"] = header.checksum;
    putText(json, "title", header.title);
    return json;
}

// These words are part of the JSON output and are named in the verb's help, so scripts may depend
// on them.
const char* kindName(EntryKind kind) {
    switch (kind) {
        case EntryKind::File:
            return "file";
        case EntryKind::EndMarker:
            return "endMarker";
        case EntryKind::BadNameLength:
            return "badNameLength";
        case EntryKind::Cut:
            return "cut";
    }
    return "";
}

// A JSON string of valid UTF-8 text.
void appendJsonString(std::string& json, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    json += '"';
    for (const char c : text) {
        // Plain char may be signed. Without the cast a UTF-8 byte such as 0xE4 would be negative,
        // count as below 0x20 and index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += kHex[byte >> 4];
            json += kHex[byte & 0x0F];
        } else {
            json += c;
        }
    }
    json += '"';
}

// One record of "entries" on one line, written directly: a listing may hold millions.
void appendEntryJson(std::string& json, const Entry& entry) {
    json += "{\"kind\": \"";
    json += kindName(entry.kind);
    json += "\", \"offset\": ";
    json += std::to_string(entry.offset);
    if (entry.isFile()) {
        // appendJsonString does not check its text, so it is given just what gbkToUtf8 has
        // decoded; a name that fails to decode goes out in hex.
        if (auto name = gbkToUtf8(entry.name)) {
            json += ", \"name\": ";  // backslashes between folders
            appendJsonString(json, *name);
        } else {
            json += ", \"nameHex\": \"" + hexBytes(entry.name) + '"';
        }
        // The name ends before the first zero byte, so differing sizes mean that more was stored.
        // Seven bytes, "a.bin", a zero and "x", give a name of five, and storedHex then shows all
        // seven.
        if (entry.name.size() != entry.stored.size()) {
            // The bytes after a zero byte too.
            json += ", \"storedHex\": \"" + hexBytes(entry.stored) + '"';
        }
        json += ", \"length\": " + std::to_string(entry.dataLength);
        // This flag and the two below are written only in the unusual case. A reader has to take a
        // missing "refused" or "afterEndMarker" as false and a missing "complete" as true.
        if (entry.refused) {
            json += ", \"refused\": true";
        }
        if (!entry.complete) {
            json += ", \"complete\": false";
        }
    } else if (entry.kind == EntryKind::BadNameLength) {
        json += ", \"nameLength\": " + std::to_string(entry.nameLength);
    }
    if (entry.afterEndMarker) {
        json += ", \"afterEndMarker\": true";
    }
    json += '}';
}

Json endJson(const ImageScan& scan) {
    // Indexed by the value of scan.end, so the words must follow the order of ScanEnd.
    static constexpr const char* kKinds[] = {"endMarker", "badNameLength", "missingEndMarker",
                                             "truncated", "readFailed"};
    Json json = Json::object();
    json["kind"] = kKinds[static_cast<int>(scan.end)];
    json["offset"] = scan.endOffset;
    if (scan.end == ScanEnd::BadNameLength) {
        json["nameLength"] = scan.badNameLength;
    }
    if (scan.readError) {
        json["reason"] = scan.readError->reason();
    }
    return json;
}

std::string entryLine(const Entry& entry) {
    // Ten characters wide, like the %10u below, so the names line up. The largest 32-bit length,
    // 4294967295, has exactly ten digits and fits the buffer with its closing zero.
    char length[16] = "         -";
    if (entry.isFile()) {
        std::snprintf(length, sizeof length, "%10u", static_cast<unsigned>(entry.dataLength));
    }
    std::string line = std::string(length) + "  ";
    switch (entry.kind) {
        case EntryKind::File:
            line += shownName(entry.name);
            if (!entry.complete) {
                line += "  (incomplete: the image ends inside it)";
            }
            // Separate from the test above, so an entry that is both incomplete and refused
            // carries both remarks.
            if (entry.refused) {
                line += liesInKeptFolder(entry.parts)
                            ? "  (refused: it would lie in out_hxf/.kept, where edits are kept)"
                            : "  (refused: it would leave out_hxf)";
            }
            break;
        case EntryKind::EndMarker:
            line += "(end marker)";
            break;
        case EntryKind::BadNameLength:
            line += "(a name length of " + std::to_string(entry.nameLength) + ", above the limit)";
            break;
        case EntryKind::Cut:
            line += "(the image ends inside an entry's name or lengths)";
            break;
    }
    if (entry.afterEndMarker) {
        line += "  (after the end marker)";
    }
    return line;
}

// For example "3 entries, 120 bytes, 40 bytes after the end marker (1 of the entries)". The part
// after the second comma appears only when the scan ended at an end marker with bytes behind it.
std::string summaryLine(const ImageScan& scan) {
    std::string line = std::to_string(scan.entryCount) +
                       (scan.entryCount == 1 ? " entry, " : " entries, ") +
                       std::to_string(scan.dataBytes) + " bytes";
    if (scan.end == ScanEnd::EndMarker && scan.trailingBytes > 0) {
        line += ", " + std::to_string(scan.trailingBytes) +
                (scan.trailingBytes == 1 ? " byte" : " bytes") + " after the end marker";
        if (scan.filesAfterEndMarker > 0) {
            line += " (" + std::to_string(scan.filesAfterEndMarker) + " of the entries)";
        }
    }
    return line;
}

// A JSON value on one line; a path or name that is not UTF-8 must not stop the listing.
std::string dumped(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The JSON document, written as the scan goes: entries never gather in memory.
ImageScan listJson(const sys::File& image, const std::string& path, std::ostream& out) {
    // "first" decides whether an entry needs a comma before it, and "begun" records whether the
    // opening of the document has been written.
    bool first = true;
    bool begun = false;
    auto onHeader = [&](const ImageScan& scan) {
        begun = true;
        out << "{\n  \"image\": " << dumped(path) << ",\n  \"fileLength\": " << scan.fileLength
            << ",\n  \"header\": " << dumped(headerJson(scan.header)) << ",\n  \"entries\": [";
        checkOutput(out);
    };
    // Kept outside the callback so that its memory is reused from entry to entry.
    std::string line;
    auto onEntry = [&](const Entry& entry) {
        line = first ? "\n    " : ",\n    ";
        appendEntryJson(line, entry);
        out << line;
        first = false;
        checkOutput(out);
    };
    // The checksum is switched off because the listing does not show a computed one. onHeader is
    // passed last and writes the opening that the entries must follow.
    ImageScan scan = scanImage(image, ScanOptions{.checksum = false}, onEntry, {}, onHeader);
    if (!begun) {
        onHeader(scan);  // the header could not be read: the document begins here
    }
    Json tail = Json::object();
    tail["entryCount"] = scan.entryCount;
    tail["dataBytes"] = scan.dataBytes;
    tail["end"] = endJson(scan);
    tail["trailingBytes"] = scan.trailingBytes;
    // A read error still leaves a complete document, with the reason inside it; list() also prints
    // it to standard error and returns 1.
    if (scan.readError) {
        tail["error"] = scan.readError->what();
    }
    // With no entries the bracket closes on the line that opened it, giving "entries": [].
    out << (first ? "]" : "\n  ]");
    for (const auto& [key, value] : tail.items()) {
        out << ",\n  " << dumped(key) << ": " << dumped(value);
    }
    out << "\n}\n";
    return scan;
}

// Each file entry's name as a person gives it back (its parts joined by '/'), a zero byte
// after each: what bash completion offers. Names are not shown, but kept byte for byte.
ImageScan listNames(const sys::File& image, std::ostream& out) {
    std::string name;
    return scanImage(image, ScanOptions{.checksum = false}, [&out, &name](const Entry& entry) {
        if (!entry.isFile()) {
            return;
        }
        name.clear();
        for (const std::string& part : entry.parts) {
            // The separator is skipped before the first part: "res" and "a.bmp" become
            // "res/a.bmp".
            name += (name.empty() ? "" : "/") + part;
        }
        // A zero byte can end a name without doubt because names stop before one, whereas a line
        // break could be part of a name.
        out << name << '\0';
        checkOutput(out);
    });
}

enum class ListForm { Lines, JsonDocument, Names };

// Returns 0 only when the output was written, the image was read without error and the scan ended
// at an end marker. The listing is printed before the last two are judged, so a status of 1 can
// follow a full listing.
int list(const std::string& path, ListForm form, VerbContext& context) {
    std::optional<sys::File> opened = openImageForReading(path, context.err);
    if (!opened) {
        return kExitFailed;
    }
    const sys::File& image = *opened;
    ImageScan scan;
    const Outcome written = outcomeOf([&] {
        if (form == ListForm::JsonDocument) {
            scan = listJson(image, path, context.out);
        } else if (form == ListForm::Names) {
            scan = listNames(image, context.out);
        } else {
            scan = scanImage(image, ScanOptions{.checksum = false}, [&context](const Entry& entry) {
                context.out << entryLine(entry) << '\n';
                checkOutput(context.out);
            });
            // Not checked on its own; the flush below covers this line too.
            context.out << summaryLine(scan) << '\n';
        }
        checkOutput(context.out, true);
    });
    // Tested first because a failed write throws out of the scan before its result is assigned.
    // scan then still holds its initial values and says nothing about the image.
    if (!written.isDone()) {
        printOutcome(context.err, written);
        return kExitFailed;
    }
    if (scan.readError) {
        printError(context.err, scan.readError->what());
        return kExitFailed;
    }
    // Reached without a read error: the image could be read but does not end as it should.
    if (scan.end != ScanEnd::EndMarker) {
        printError(context.err, path + ": " + describeEnd(scan));
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

void addListVerb(CLI::App& app, VerbContext& context) {
    struct Options {
        std::string image;
        bool json = false;
        bool names = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* verb = app.add_subcommand(
        "list", "Show every entry of IMAGE as unpacking reads it: data length and name.");
    verb->add_option("IMAGE", options->image, "the HXF image to list")->required();
    verb->add_flag("--json", options->json,
                   "print one JSON document: header fields, entries, summary");
    // For bash completion only, so not shown in --help.
    verb->add_flag("--names", options->names, "every file's name, a zero byte after each")
        ->group("");
    verb->footer(
        "Names are shown as unpacking would name the files below out_hxf: up to a zero byte,\n"
        "decoded from GBK, with / between folders; a name that is not GBK shows its bytes\n"
        "from 0x7F up as \\xNN. End markers and bad name lengths have a line of their own\n"
        "(length -), and unpacking reads on after them: what follows the first end marker is\n"
        "marked. With --json, each record has a kind (file, endMarker, badNameLength, cut)\n"
        "and its offset; a file its name as stored up to a zero byte (backslashes between\n"
        "folders), or nameHex when it is not GBK, storedHex with every stored byte when the\n"
        "name holds a zero byte, and its length.\n"
        "Examples: hxfkit list firmware/update.hxf\n"
        "          hxfkit list --json firmware/update.hxf > update.json\n"
        "Exit status: 0 when the entries reach the end marker; 1 when they do not, the image\n"
        "cannot be read or the output cannot be written; 2 for a usage error.");
    verb->callback([options, &context] {
        // With both flags given, --json wins over --names.
        const ListForm form = options->json    ? ListForm::JsonDocument
                              : options->names ? ListForm::Names
                                               : ListForm::Lines;
        context.status = list(options->image, form, context);
    });
}

}  // namespace hxf
