// The workbench's own texts, in both of its languages, in one place: the image's verdict,
// the names of verify's checks, the kinds of data and the line of an image changed on disk.
// The views choose the language by the UI's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hxf::workbench {

enum class Language { English, Chinese };

namespace text {

// "Sound: all 11 checks passed"
std::string allPassed(Language language, std::size_t checks);
// "Sound, with N warnings: duplicates, named data"
std::string soundWithWarnings(Language language, const std::vector<std::string>& warned);
// "Not sound: N of 11 checks failed: image size, entries"
std::string notSound(Language language, std::size_t checks, const std::vector<std::string>& failed);
// Said with every verdict: verify looks at the structure, not at which player it is for.
std::string_view structureOnly(Language language);

// One of verify's check names ("header magic", ...) in `language`; an unknown one as it is.
std::string checkName(Language language, std::string_view name);

// "fw.hxf was changed on disk by another program"; `file` is the image's file name.
std::string changedOnDisk(Language language, std::string_view file);

}  // namespace text

}  // namespace hxf::workbench
