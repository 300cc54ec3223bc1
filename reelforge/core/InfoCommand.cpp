/*
 * Reports on one ANI1 file and turns the result into an exit status. showInfo opens the file, has
 * inspectAni1 fill an Ani1Contents, and lets requireAFrame adjust its length check. A file
 * recognised as another format gets a single line or a small JSON object; otherwise the same
 * contents go to writeLines or writeJson. The report is built in a string stream and printed at
 * the end.
 */
#include "InfoCommand.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "Ani1.h"
#include "ExitStatus.h"
#include "Lines.h"
#include "Messages.h"
#include "ani1/OtherFormats.h"
#include "sys/PathSyntax.h"
#include "text/Escaping.h"

namespace reelforge {

namespace {

std::string numberOrMissing(const std::optional<std::uint32_t>& value) {
    return value ? std::to_string(*value) : "(missing)";
}

// `size` is the field's full length: a magic that stops after two bytes is quoted and then marked
// as cut short, while one with no bytes is missing.
std::string textOrMissing(const std::string& bytes, std::size_t size) {
    if (bytes.empty()) {
        return "(missing)";
    }
    std::string text = escaping::quotedBytes(bytes, escaping::HexDigits::Upper);
    if (bytes.size() < size) {
        text.append(" (cut short)");
    }
    return text;
}

// Counts failures in the list as it stands, so any change to a check must come first. With 11
// checks and 2 failed it gives "2 of 11 checks failed".
std::string verdict(const Ani1Contents& contents) {
    std::size_t failed = 0;
    for (const Ani1Check& check : contents.checks) {
        failed += check.passed ? 0 : 1;
    }
    const std::string total = std::to_string(contents.checks.size());
    return failed == 0 ? "all " + total + " checks passed"
                       : std::to_string(failed) + " of " + total + " checks failed";
}

void writeLines(const std::string& path, const Ani1Contents& contents, std::ostream& out) {
    const Ani1Header& h = contents.header;
    const std::pair<const char*, std::string> fields[] = {
        {"magic", textOrMissing(h.magic, kMagic.size())},
        {"width", numberOrMissing(h.width)},
        {"height", numberOrMissing(h.height)},
        {"pixel depth", numberOrMissing(h.pixelDepth)},
        {"header word 16", numberOrMissing(h.headerWord16)},
        {"frame count", numberOrMissing(h.frameCount)},
        {"tag", textOrMissing(h.tag, kTag.size())},
    };
    out << escapedName(path) << " (" << groupedNumber(contents.fileSize) << " bytes)\n";
    char column[40];
    for (const auto& [name, value] : fields) {
        std::snprintf(column, sizeof column, "  %-16s", name);
        out << column << value << '\n';
    }
    for (const Ani1Check& check : contents.checks) {
        // Status padded to 8, name to 15 and two spaces make 25 characters. A longer name pushes
        // its row to the right, and snprintf cuts the text at 39 characters rather than overrun
        // the buffer.
        std::snprintf(column, sizeof column, "%-8s %-15s ", check.passed ? "ok" : "FAILED",
                      check.name.c_str());
        out << column << "expected " << check.expected << ", found " << check.found << '\n';
    }
    out << verdict(contents) << '\n';
}

// An absent field becomes JSON null, so a reader can tell it from a stored 0.
nlohmann::ordered_json optionalNumber(const std::optional<std::uint32_t>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The bytes may not be UTF-8, which JSON text must be, so they go in escaped. Unlike
// textOrMissing, this adds no mark to a field cut short.
nlohmann::ordered_json optionalText(const std::string& bytes) {
    return bytes.empty()
               ? nlohmann::ordered_json(nullptr)
               : nlohmann::ordered_json(escaping::escapedBytes(bytes, escaping::HexDigits::Upper));
}

void writeJson(const std::string& path, const Ani1Contents& contents, std::ostream& out) {
    const Ani1Header& h = contents.header;
    // Starting from an explicit array makes an empty list print as [] and not null.
    nlohmann::ordered_json checks = nlohmann::ordered_json::array();
    for (const Ani1Check& check : contents.checks) {
        checks.push_back({{"name", check.name},
                          {"expected", check.expected},
                          {"found", check.found},
                          {"passed", check.passed}});
    }
    const nlohmann::ordered_json document = {
        {"file", path},
        {"size", contents.fileSize},
        {"header",
         {{"magic", optionalText(h.magic)},
          {"width", optionalNumber(h.width)},
          {"height", optionalNumber(h.height)},
          {"pixelDepth", optionalNumber(h.pixelDepth)},
          {"headerWord16", optionalNumber(h.headerWord16)},
          {"frameCount", optionalNumber(h.frameCount)},
          {"tag", optionalText(h.tag)}}},
        {"wholeFrames", contents.completeFrames},
        {"cutRecordBytes", contents.cutRecordBytes},
        {"checks", checks},
        {"passed", contents.passed()},
    };
    // A file name that is not UTF-8 keeps its valid parts and marks the rest.
    out << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

// The reader takes a header alone with a frame count of 0 as whole, as a payload may be; but
// an animation needs a frame, so here its length check fails and says why.
void requireAFrame(Ani1Contents& contents) {
    // A missing count is an empty optional, which compares unequal to 0, so it returns here too
    // and its checks stay as the reader left them.
    if (contents.header.frameCount != 0u) {
        return;
    }
    for (Ani1Check& check : contents.checks) {
        if (check.name == "length") {
            check.expected = "a frame count of 1 or more (" + std::to_string(kHeaderSize) +
                             " + count × " + groupedNumber(kFrameRecordSize) + " bytes)";
            check.found = "a frame count of 0; " + check.found;
            check.passed = false;
        }
    }
}

// What a file of another format is, and which command shows it instead: nothing for a file
// that begins as none of the formats taken for an animation.
std::optional<std::string> otherFormatLine(const std::string& path, const ByteSource& source,
                                           const Ani1Contents& contents) {
    if (contents.header.magic == kMagic) {
        return std::nullopt;
    }
    // Sized to the smaller of the file and the probe length, so the read never asks for bytes past
    // the end of a short file.
    std::vector<std::uint8_t> head(
        static_cast<std::size_t>(std::min<std::uint64_t>(source.size(), kOtherFormatHeadSize)));
    source.readAt(0, head);
    const std::optional<OtherFormat> format = otherFormatOf(head);
    if (!format) {
        return std::nullopt;
    }
    // shellWord first makes the path one word for the command shown, then escapedName makes that
    // word fit to print on a line.
    const std::string word = escapedName(sys::shellWord(path));
    std::string line =
        escapedName(path) + ": " + std::string(describe(*format)) + ", not an ANI1 animation";
    if (*format == OtherFormat::HxfImage) {
        line += ": hxfkit list " + word + " shows it";
    } else if (isPicture(*format)) {
        line += ": reelforge --fit OUT.ani " + word + " makes one from it";
    }
    return line;
}

void writeOtherFormat(const std::string& path, const Ani1Contents& contents,
                      const std::string& line, bool json, std::ostream& out) {
    if (!json) {
        out << line << '\n';
        return;
    }
    // The header and checks keys are left out here; file, size and passed stay as in writeJson,
    // with passed false to match the exit status.
    const nlohmann::ordered_json document = {
        {"file", path},
        {"size", contents.fileSize},
        {"notAnimation", line},
        {"passed", false},
    };
    out << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

}  // namespace

int showInfo(const std::string& path, bool json, std::ostream& out) {
    return withErrorLine(out, [&]() -> int {
        const FileSource source(path);
        Ani1Contents contents = inspectAni1(source);
        requireAFrame(contents);
        // Nothing reaches `out` until the report is complete, so an error while reading or
        // formatting leaves no partial report ahead of the error line.
        std::ostringstream text;
        if (const auto other = otherFormatLine(path, source, contents)) {
            writeOtherFormat(path, contents, *other, json, text);
            printText(out, text.str());
            return kExitFailure;
        }
        if (json) {
            writeJson(path, contents, text);
        } else {
            writeLines(path, contents, text);
        }
        printText(out, text.str());
        // The same passed() fills the JSON, so the status and the document agree; it has to be
        // read after requireAFrame.
        return contents.passed() ? kExitSuccess : kExitFailure;
    });
}

}  // namespace reelforge
