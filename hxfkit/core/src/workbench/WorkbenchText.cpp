/*
 * Builds the sentences that sum up a verification, plus a few notices, in English or Chinese.
 * Names of checks arrive in verify's English wording; listed joins them and passes each through
 * checkName, which translates it by table for Chinese. The functions keep no state, so they can be
 * called in any order.
 */
#include "hxf/workbench/WorkbenchText.h"

#include <utility>

namespace hxf::workbench::text {

namespace {

bool english(Language language) {
    return language == Language::English;
}

std::string listed(Language language, const std::vector<std::string>& names) {
    std::string line;
    for (const std::string& name : names) {
        // The separator goes before each name but the first, so an empty list gives an empty
        // string.
        if (!line.empty()) {
            line += english(language) ? ", " : "、";
        }
        line += checkName(language, name);
    }
    return line;
}

// verify's names of its checks, and the Chinese of each.
constexpr std::pair<std::string_view, std::string_view> kCheckNames[] = {
    {"header magic", "映像头标识"},
    {"header title", "映像头标题"},
    {"image size", "映像大小"},
    {"image checksum", "映像校验和"},
    {"entries", "条目"},
    {"end of image", "映像结尾"},
    {"entry names", "条目名称"},
    {"files", "文件"},
    {"duplicates", "重复"},
    {"animations", "动画"},
    {"named data", "按名称的数据"},
};

}  // namespace

std::string allPassed(Language language, std::size_t checks) {
    const std::string count = std::to_string(checks);
    return english(language) ? "Sound: all " + count + " checks passed"
                             : "映像完好:" + count + "项检查全部通过";
}

std::string soundWithWarnings(Language language, const std::vector<std::string>& warned) {
    const std::string count = std::to_string(warned.size());
    if (english(language)) {
        // One warning reads "Sound, with 1 warning: files", two read "Sound, with 2 warnings:
        // files, entries".
        return "Sound, with " + count + (warned.size() == 1 ? " warning: " : " warnings: ") +
               listed(language, warned);
    }
    return "映像完好,有" + count + "项警告:" + listed(language, warned);
}

std::string notSound(Language language, std::size_t checks,
                     const std::vector<std::string>& failed) {
    const std::string count = std::to_string(failed.size());
    const std::string total = std::to_string(checks);
    if (english(language)) {
        // Singular or plural follows the total, not the number failed: "1 of 11 checks failed".
        // The Chinese sentence names the total first.
        return "Not sound: " + count + " of " + total +
               (checks == 1 ? " check failed: " : " checks failed: ") + listed(language, failed);
    }
    return "映像有问题:" + total + "项检查中" + count + "项未通过:" + listed(language, failed);
}

std::string_view structureOnly(Language language) {
    return english(language) ? "Checks the image's structure only; make sure it is firmware for "
                               "your player"
                             : "只检查映像结构;请确认它是适合你的播放器的固件";
}

// English needs no lookup, as the names are English already. A name the table lacks is returned
// unchanged, so a check added to verify without a translation still shows. The match is exact, so
// the table must follow verify's spelling.
std::string checkName(Language language, std::string_view name) {
    if (!english(language)) {
        for (const auto& [own, chinese] : kCheckNames) {
            if (own == name) {
                return std::string(chinese);
            }
        }
    }
    return std::string(name);
}

std::string changedOnDisk(Language language, std::string_view file) {
    return english(language) ? std::string(file) + " was changed on disk by another program"
                             : std::string(file) + "已被其他程序更改";
}

}  // namespace hxf::workbench::text
