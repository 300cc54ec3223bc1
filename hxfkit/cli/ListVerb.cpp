#include <nlohmann/json.hpp>

#include <cstdio>

#include "CommandLine.h"
#include "EntryName.h"
#include "File.h"
#include "ImageScan.h"
#include "ImageText.h"
#include "ImageVerification.h"
#include "OpenImage.h"
#include "Verbs.h"

namespace hxf {

namespace {

using Json = nlohmann::ordered_json;

// A text field of the image under `key` when it is printable, else its bytes under
// `key`Hex: JSON strings must be valid UTF-8.
void putText(Json& object, const std::string& key, std::string_view bytes) {
    if (isPrintableAscii(bytes)) {
        object[key] = bytes;
    } else {
        object[key + "Hex"] = hexBytes(bytes);
    }
}

Json headerJson(const ImageHeader& header) {
    if (!header.complete) {
        return nullptr;
    }
    Json json = Json::object();
    putText(json, "magic", header.magic);
    json["imageSize"] = header.imageSize;
    json["checksum"] = header.checksum;
    putText(json, "title", header.title);
    return json;
}

Json entryJson(const ScannedEntry& entry) {
    Json json = Json::object();
    json["offset"] = entry.offset;
    if (auto name = gbkToUtf8(entry.name)) {
        json["name"] = std::move(*name);  // as stored, backslashes between folders
    } else {
        json["nameHex"] = hexBytes(entry.name);
    }
    json["length"] = entry.dataLength;
    if (!entry.complete) {
        json["complete"] = false;
    }
    return json;
}

Json endJson(const ImageScan& scan) {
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

std::string entryLine(const ScannedEntry& entry) {
    char length[16];
    std::snprintf(length, sizeof length, "%10u  ", static_cast<unsigned>(entry.dataLength));
    std::string line = length + shownName(entry.name);
    if (!entry.complete) {
        line += "  (incomplete: the image ends inside it)";
    }
    return line;
}

std::string summaryLine(const ImageScan& scan) {
    std::string line = std::to_string(scan.entryCount) +
                       (scan.entryCount == 1 ? " entry, " : " entries, ") +
                       std::to_string(scan.dataBytes) + " bytes";
    if (scan.end == ScanEnd::EndMarker && scan.trailingBytes > 0) {
        line += ", " + std::to_string(scan.trailingBytes) +
                (scan.trailingBytes == 1 ? " byte" : " bytes") + " after the end marker";
    }
    return line;
}

int list(const std::string& path, bool asJson, VerbContext& context) {
    std::optional<File> opened = openImageForReading(path, context.err);
    if (!opened) {
        return kExitFailed;
    }
    File& image = *opened;
    const ScanOptions options{.checksum = false};
    ImageScan scan;
    if (asJson) {
        Json entries = Json::array();
        scan = scanImage(image, options, [&entries](const ScannedEntry& entry) {
            entries.push_back(entryJson(entry));
        });
        Json document = Json::object();
        document["image"] = path;
        document["fileLength"] = scan.fileLength;
        document["header"] = headerJson(scan.header);
        document["entries"] = std::move(entries);
        document["entryCount"] = scan.entryCount;
        document["dataBytes"] = scan.dataBytes;
        document["end"] = endJson(scan);
        document["trailingBytes"] = scan.trailingBytes;
        // A path that is not UTF-8 must not stop the listing.
        context.out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    } else {
        scan = scanImage(image, options, [&context](const ScannedEntry& entry) {
            context.out << entryLine(entry) << '\n';
        });
        context.out << summaryLine(scan) << '\n';
    }
    context.out.flush();
    if (scan.readError) {
        context.err << "hxfkit: " << scan.readError->what() << '\n';
        return kExitFailed;
    }
    if (scan.end != ScanEnd::EndMarker) {
        context.err << "hxfkit: " << path << ": " << describeEnd(scan) << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

void addListVerb(CLI::App& app, VerbContext& context) {
    struct Options {
        std::string image;
        bool json = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* verb = app.add_subcommand(
        "list", "Show the entries of IMAGE in image order: data length and name, then a summary.");
    verb->add_option("IMAGE", options->image, "the HXF image to list")->required();
    verb->add_flag("--json", options->json,
                   "print one JSON document: header fields, entries, summary");
    verb->footer(
        "Names are shown as unpacking would name the files below out_hxf: decoded from GBK,\n"
        "with / between folders; a name that is not GBK shows its bytes from 0x7F up as \\xNN.\n"
        "With --json, an entry carries its offset, its name as stored (backslashes between\n"
        "folders), or nameHex with the name's bytes when they are not GBK, and its length.\n"
        "Examples: hxfkit list firmware/update.hxf\n"
        "          hxfkit list --json firmware/update.hxf > update.json\n"
        "Exit status: 0 when the entries reach the end marker; 1 when they do not or the\n"
        "image cannot be read; 2 for a usage error.");
    verb->callback(
        [options, &context] { context.status = list(options->image, options->json, context); });
}

}  // namespace hxf
