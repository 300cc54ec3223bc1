// Text between the GBK code page and UTF-8, as the system converts it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sys {

// Nothing when the bytes are not valid in the source encoding or hold a character the other
// one lacks, or a private-use character (whose mapping differs between systems). Neither checks
// that the text converts back to the same bytes.
std::optional<std::string> convertGbkToUtf8(std::string_view gbk);
std::optional<std::string> convertUtf8ToGbk(std::string_view utf8);

}  // namespace sys
