// Inside the system layer only: each system's own conversion between GBK and UTF-8, given
// text that CodePage.cpp has not answered itself (not all ASCII, and for GBK, no private-use
// character). Nothing for bytes not valid in the source or a character the other lacks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sys {

std::optional<std::string> systemGbkToUtf8(std::string_view gbk);
std::optional<std::string> systemUtf8ToGbk(std::string_view utf8);

}  // namespace sys
