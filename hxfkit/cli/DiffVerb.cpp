/*
 * Runs the diff verb: it opens two images, lets diffImages compare them and turns the result into
 * an exit status. The findings reach one of two DiffVisitor printers, TextPrinter for lines or
 * JsonPrinter for a single document, which write them out as they come instead of collecting them.
 * The totals are known only once diffImages returns, so diff() then hands its summary to the
 * printer's finish(). Both printers check the output stream as they go, and a failed write ends
 * the comparison by an exception that outcomeOf turns into an outcome. addDiffVerb ties all this
 * to the command line and leaves the status in the context that runCommandLine returns from.
 */
#include <nlohmann/json.hpp>

#include "CliOutput.h"
#include "CommandLine.h"
#include "OpenImage.h"
#include "Verbs.h"
#include "hxf/image/ImageDiff.h"
#include "hxf/names/EntryName.h"
#include "hxf/names/ImageText.h"

namespace hxf {

namespace {

using Json = nlohmann::ordered_json;

// Exit statuses as diff and cmp give them.
constexpr int kExitSame = 0;
constexpr int kExitDifferent = 1;
// The same number as kExitUsage, so 2 covers a command line that did not parse as well as an image
// that did not open. In this verb 1 means a difference, not a failure as kExitFailed does.
constexpr int kExitTrouble = 2;

std::string bytes(std::uint32_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// A count of 0 gives "not in image 2", so a name that one image repeats and the other lacks still
// reads as a sentence.
std::string times(std::uint32_t count, int image) {
    const std::string in = " in image " + std::to_string(image);
    switch (count) {
        case 0:
            return "not" + in;
        case 1:
            return "once" + in;
        case 2:
            return "twice" + in;
        default:
            return std::to_string(count) + " times" + in;
    }
}

// One line a finding, as it is found.
class TextPrinter : public DiffVisitor {
public:
    explicit TextPrinter(std::ostream& out) : m_out(out) {}

    void header(const HeaderDifference& field) override {
        line("header   " + field.field + ": " + field.first + " -> " + field.second);
    }
    // A regular ending gets no line here, whereas the JSON document records the ending either way.
    void ending(int image, const ImageEnding& ending) override {
        if (!ending.regular()) {
            line("end      image " + std::to_string(image) + ": " + ending.described);
        }
    }
    void removed(const DiffEntry& entry) override {
        line("removed  " + shownName(entry.name) + "  (" + bytes(entry.dataLength) + ")");
    }
    void added(const DiffEntry& entry) override {
        line("added    " + shownName(entry.name) + "  (" + bytes(entry.dataLength) + ")");
    }
    void changed(const ChangedEntry& entry) override {
        line("changed  " + shownName(entry.first.name) + "  (" + bytes(entry.first.dataLength) +
             " -> " + bytes(entry.second.dataLength) + ")");
    }
    // With times1 = 3 and times2 = 1 the line reads "stored   NAME: 3 times in image 1, once in
    // image 2; unpack keeps the last".
    void repeated(const RepeatedName& name) override {
        line("stored   " + shownName(name.name) + ": " + times(name.times1, 1) + ", " +
             times(name.times2, 2) + "; unpack keeps the last");
    }
    void met(const MeetingDifference& meeting) override {
        line("one path " + side(meeting.first, 1) + ", " + side(meeting.second, 2) +
             ": unpack writes such entries to one file in turn");
    }
    // Not part of DiffVisitor: diff() calls it after diffImages has returned the summary, so the
    // totals come below the findings.
    void finish(const DiffSummary& summary) {
        if (summary.meetingsUnchecked) {
            line(
                "note     an image makes more than 2,000,000 folders and files: entries that "
                "meet at one path were looked for only before that");
        }
        if (summary.reordered) {
            line("order    the entries both hold come in another order");
        }
        line(std::to_string(summary.added) + " added, " + std::to_string(summary.removed) +
             " removed, " + std::to_string(summary.changed) + " changed, " +
             std::to_string(summary.same) + " the same");
    }

private:
    // An empty entry means that this image has no further entry to set against the other's at the
    // shared path.
    static std::string side(const std::optional<DiffEntry>& entry, int image) {
        const std::string in = "image " + std::to_string(image) + " ";
        return entry ? in + shownName(entry->name) + " (" + bytes(entry->dataLength) + ")"
                     : in + "nothing more there";
    }
    void line(const std::string& text) {
        m_out << text << '\n';
        // Checked without a flush, so that a closed pipe or full disk stops a long comparison
        // early without a flush per line. Text still buffered is covered by the flush in diff().
        checkOutput(m_out);
    }

    std::ostream& m_out;
};

// A JSON value on one line; a name that is not UTF-8 must not stop the output.
std::string dumped(const Json& json) {
    // The indent of -1 keeps the value on one line. With the replace handler, invalid UTF-8
    // becomes the replacement character, where the default handler would throw.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The object gets either "name" or "nameHex", never both, so a reader of the document has to
// expect either key.
Json nameJson(const std::string& stored) {
    Json json = Json::object();
    if (auto name = gbkToUtf8(stored)) {
        json["name"] = std::move(*name);  // backslashes between folders, as stored
    } else {
        json["nameHex"] = hexBytes(stored);
    }
    return json;
}

Json endingJson(const ImageEnding& ending) {
    // Indexed by the numeric value of ending.end, so the order must stay that of the enum's
    // values.
    static constexpr const char* kKinds[] = {"endMarker", "badNameLength", "missingEndMarker",
                                             "truncated", "readFailed"};
    Json json = Json::object();
    json["kind"] = kKinds[static_cast<int>(ending.end)];
    json["offset"] = ending.endOffset;
    json["entriesAfterEndMarker"] = ending.filesAfterEndMarker;
    // A negative value means there is no such cut, and the key is then left out; 0 is a real value
    // and is written.
    if (ending.cutAfterEndMarker >= 0) {
        json["cutAfterEndMarker"] = ending.cutAfterEndMarker;
    }
    json["text"] = ending.described;
    return json;
}

// The document, written as the findings come (in DiffVisitor's order), so that no list of
// them gathers in memory: each array opens with its first record, or empty when the next
// key is due.
class JsonPrinter : public DiffVisitor {
public:
    JsonPrinter(std::ostream& out, const std::string& first, const std::string& second)
        : m_out(out) {
        // Ends without a comma or newline: whatever follows at the top level begins with its own
        // ",\n".
        m_out << "{\n  \"image1\": " << dumped(first) << ",\n  \"image2\": " << dumped(second);
    }

    void header(const HeaderDifference& field) override {
        record(Section::Header,
               {{"field", field.field}, {"image1", field.first}, {"image2", field.second}});
    }
    // Endings are plain keys, "end1" and "end2", not an array. The second call finds the section
    // already reached and only adds its key.
    void ending(int image, const ImageEnding& ending) override {
        reach(Section::Endings);
        m_out << ",\n  \"end" << image << "\": " << dumped(endingJson(ending));
        checkOutput(m_out);
    }
    void removed(const DiffEntry& entry) override {
        Json item = nameJson(entry.name);
        item["length"] = entry.dataLength;
        record(Section::Removed, item);
    }
    void added(const DiffEntry& entry) override {
        Json item = nameJson(entry.name);
        item["length"] = entry.dataLength;
        record(Section::Added, item);
    }
    void changed(const ChangedEntry& entry) override {
        Json item = nameJson(entry.first.name);
        item["length1"] = entry.first.dataLength;
        item["length2"] = entry.second.dataLength;
        record(Section::Changed, item);
    }
    void repeated(const RepeatedName& name) override {
        Json item = nameJson(name.name);
        item["times1"] = name.times1;
        item["times2"] = name.times2;
        record(Section::Repeated, item);
    }
    void met(const MeetingDifference& meeting) override {
        Json item = Json::object();
        for (const auto& [key, entry] :
             {std::pair{"image1", &meeting.first}, std::pair{"image2", &meeting.second}}) {
            if (*entry) {
                Json side = nameJson((*entry)->name);
                side["length"] = (*entry)->dataLength;
                item[key] = std::move(side);
            } else {
                // The key stays with a null value, so both images appear in each record.
                item[key] = nullptr;
            }
        }
        record(Section::Met, item);
    }
    void finish(const DiffSummary& summary) {
        // Closes the open array and writes those not yet reached as empty ones, so the document
        // has the same arrays even when nothing differs.
        reach(Section::End);
        m_out << ",\n  \"same\": " << summary.same
              << ",\n  \"meetingsUnchecked\": " << (summary.meetingsUnchecked ? "true" : "false")
              << ",\n  \"reordered\": " << (summary.reordered ? "true" : "false")
              << ",\n  \"differ\": " << (summary.differ() ? "true" : "false") << "\n}\n";
    }

private:
    // The order here is the order of the document and must follow the order in which diffImages
    // reports. kArrays runs parallel to it, with an empty string for a section that is no array.
    enum class Section { Start, Header, Endings, Removed, Added, Changed, Repeated, Met, End };
    static constexpr const char* kArrays[] = {"",        "header",   "",        "removed", "added",
                                              "changed", "repeated", "oneFile", ""};

    static bool isArray(Section section) { return *kArrays[static_cast<int>(section)] != '\0'; }

    // Closes the current section and opens every one up to `section`.
    void reach(Section section) {
        // Moves forward only and stops on equality, so a section must never be asked for after a
        // later one. For example, going from Removed with one record to Repeated closes "removed",
        // writes "changed" as an empty array and opens "repeated".
        while (m_section != section) {
            if (isArray(m_section)) {
                m_out << (m_empty ? "]" : "\n  ]");
            }
            m_section = static_cast<Section>(static_cast<int>(m_section) + 1);
            if (isArray(m_section)) {
                m_out << ",\n  \"" << kArrays[static_cast<int>(m_section)] << "\": [";
                m_empty = true;
            }
        }
    }
    void record(Section section, const Json& item) {
        reach(section);
        // The comma goes before a record, not after it, because whether another will follow is not
        // yet known.
        m_out << (m_empty ? "\n    " : ",\n    ") << dumped(item);
        m_empty = false;
        checkOutput(m_out);
    }

    std::ostream& m_out;
    Section m_section = Section::Start;
    // Whether the open array has no record yet; it decides both the comma and the form of the
    // closing bracket.
    bool m_empty = true;
};

// Both images are opened before a printer exists, so a failure to open leaves standard output
// empty.
int diff(const std::string& first, const std::string& second, bool asJson, VerbContext& context) {
    std::optional<sys::File> imageA = openImageForReading(first, context.err);
    if (!imageA) {
        return kExitTrouble;
    }
    std::optional<sys::File> imageB = openImageForReading(second, context.err);
    if (!imageB) {
        return kExitTrouble;
    }
    bool differ = false;
    const Outcome outcome = outcomeOf([&] {
        DiffSummary summary;
        if (asJson) {
            JsonPrinter printer(context.out, first, second);
            summary = diffImages(*imageA, *imageB, printer);
            printer.finish(summary);
        } else {
            TextPrinter printer(context.out);
            summary = diffImages(*imageA, *imageB, printer);
            printer.finish(summary);
        }
        // Flushes before the verdict is taken, so that output lost in the last buffer gives status
        // 2 rather than 0 or 1.
        checkOutput(context.out, true);
        differ = summary.differ();
    });
    if (!outcome.isDone()) {
        printOutcome(context.err, outcome, Escaping::Shown);
        return kExitTrouble;
    }
    return differ ? kExitDifferent : kExitSame;
}

}  // namespace

void addDiffVerb(CLI::App& app, VerbContext& context) {
    struct Options {
        std::string first;
        std::string second;
        bool json = false;
    };
    // Shared with the callback because CLI11 fills these fields during parsing, after this
    // function has returned.
    auto options = std::make_shared<Options>();
    CLI::App* verb = app.add_subcommand(
        "diff", "Show which entries IMAGE2 adds, removes or changes against IMAGE1.");
    verb->add_option("IMAGE1", options->first, "the image before")->required();
    verb->add_option("IMAGE2", options->second, "the image after")->required();
    verb->add_flag("--json", options->json, "print one JSON document");
    verb->footer(
        "Entries are matched by name and compared by their data, byte for byte; of a name\n"
        "stored more than once, the last entry is compared (the file unpack keeps), and the\n"
        "name gets a line saying how often each image stores it. An image cut short or with\n"
        "entries after its end marker gets a line too. Header fields that differ are shown,\n"
        "and so is a change of order alone; neither counts as a difference of the entries.\n"
        "Example: hxfkit diff old.hxf new.hxf\n"
        "Exit status: 0 when unpacking both would write the same files with the same data;\n"
        "1 when they differ, a name is stored another number of times, or the images end\n"
        "differently (cut, or entries after the end marker); 2 when an image cannot be read,\n"
        "the output cannot be written, or for a usage error.");
    // Runs inside app.parse(). The context is held by reference and must outlive that call.
    verb->callback([options, &context] {
        context.status = diff(options->first, options->second, options->json, context);
    });
}

}  // namespace hxf
