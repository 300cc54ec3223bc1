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
constexpr int kExitTrouble = 2;

std::string entryName(const DiffEntry& entry) {
    std::string name = shownName(entry.name);
    if (entry.which > 0) {
        name += " (entry " + std::to_string(entry.which + 1) + " of this name)";
    }
    return name;
}

std::string bytes(std::uint32_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

void printText(const ImageDifference& difference, std::ostream& out) {
    for (const HeaderDifference& field : difference.header) {
        out << "header   " << field.field << ": " << field.first << " -> " << field.second << '\n';
    }
    for (const DiffEntry& entry : difference.removed) {
        out << "removed  " << entryName(entry) << "  (" << bytes(entry.dataLength) << ")\n";
    }
    for (const DiffEntry& entry : difference.added) {
        out << "added    " << entryName(entry) << "  (" << bytes(entry.dataLength) << ")\n";
    }
    for (const ChangedEntry& entry : difference.changed) {
        out << "changed  " << entryName(entry.first) << "  (" << bytes(entry.first.dataLength)
            << " -> " << bytes(entry.second.dataLength) << ")\n";
    }
    if (difference.reordered) {
        out << "order    the entries both hold come in another order\n";
    }
    out << difference.added.size() << " added, " << difference.removed.size() << " removed, "
        << difference.changed.size() << " changed, " << difference.same << " the same\n";
}

Json entryJson(const DiffEntry& entry) {
    Json json = Json::object();
    if (auto name = gbkToUtf8(entry.name)) {
        json["name"] = std::move(*name);  // backslashes between folders, as stored
    } else {
        json["nameHex"] = hexBytes(entry.name);
    }
    if (entry.which > 0) {
        json["which"] = entry.which;
    }
    return json;
}

void printJson(const std::string& first, const std::string& second,
               const ImageDifference& difference, std::ostream& out) {
    Json json = Json::object();
    json["image1"] = first;
    json["image2"] = second;
    json["header"] = Json::array();
    for (const HeaderDifference& field : difference.header) {
        json["header"].push_back(
            {{"field", field.field}, {"image1", field.first}, {"image2", field.second}});
    }
    for (const char* key : {"added", "removed", "changed"}) {
        json[key] = Json::array();
    }
    for (const DiffEntry& entry : difference.added) {
        Json item = entryJson(entry);
        item["length"] = entry.dataLength;
        json["added"].push_back(std::move(item));
    }
    for (const DiffEntry& entry : difference.removed) {
        Json item = entryJson(entry);
        item["length"] = entry.dataLength;
        json["removed"].push_back(std::move(item));
    }
    for (const ChangedEntry& entry : difference.changed) {
        Json item = entryJson(entry.first);
        item["length1"] = entry.first.dataLength;
        item["length2"] = entry.second.dataLength;
        json["changed"].push_back(std::move(item));
    }
    json["same"] = difference.same;
    json["reordered"] = difference.reordered;
    json["differ"] = difference.entriesDiffer();
    out << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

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
        const ImageDifference difference = diffImages(*imageA, *imageB);
        if (asJson) {
            printJson(first, second, difference, context.out);
        } else {
            printText(difference, context.out);
        }
        checkOutput(context.out, true);
        differ = difference.entriesDiffer();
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
    auto options = std::make_shared<Options>();
    CLI::App* verb = app.add_subcommand(
        "diff", "Show which entries IMAGE2 adds, removes or changes against IMAGE1.");
    verb->add_option("IMAGE1", options->first, "the image before")->required();
    verb->add_option("IMAGE2", options->second, "the image after")->required();
    verb->add_flag("--json", options->json, "print one JSON document");
    verb->footer(
        "Entries are matched by name (a name stored twice: first with first, second with\n"
        "second) and compared by their data, byte for byte. Header fields that differ are\n"
        "shown too, and so is a change of order alone; neither counts as a difference of\n"
        "the entries.\n"
        "Example: hxfkit diff old.hxf new.hxf\n"
        "Exit status: 0 when both hold the same entries with the same data; 1 when they\n"
        "differ; 2 when an image cannot be read or for a usage error.");
    verb->callback([options, &context] {
        context.status = diff(options->first, options->second, options->json, context);
    });
}

}  // namespace hxf
