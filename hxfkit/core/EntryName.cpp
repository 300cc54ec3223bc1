/*
 * Translates entry names between their stored form, GBK bytes with backslashes, and UTF-8 text,
 * and offers small path and comparison helpers. Decoding falls back to the raw bytes when they do
 * not convert; encoding passes text that is not UTF-8 through as raw bytes. Both directions check
 * a conversion by converting back. Decoded parts are plain text: staysInside tells whether they
 * climb out of their folder, and decodeEntryName does not ask it.
 */
#include "EntryName.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace hxf {

namespace {

// One converter per direction and thread: iconv descriptors are not shared across threads.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(m_cd);
        }
    }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::optional<std::string> convert(std::string_view input) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            return std::nullopt;
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
        std::string output(input.size() * 2 + 8, '\0');
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char* out = output.data();
        std::size_t outLeft = output.size();
        while (inLeft > 0) {
            // A result other than -1 means that the input is used up, which ends the loop. It may
            // count characters that were replaced; the callers catch those by converting back.
            if (iconv(m_cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) {
                continue;
            }
            if (errno != E2BIG) {
                return std::nullopt;  // EILSEQ or EINVAL: not valid in the source encoding
            }
            // iconv has moved in and out past what it finished, so the loop goes on from there.
            // out is set anew because resize may move the buffer.
            const std::size_t used = output.size() - outLeft;
            output.resize(output.size() * 2);
            out = output.data() + used;
            outLeft = output.size() - used;
        }
        output.resize(output.size() - outLeft);
        return output;
    }

private:
    iconv_t m_cd;
};

Converter& fromGbk() {
    thread_local Converter converter("UTF-8", "GBK");
    return converter;
}

Converter& toGbk() {
    thread_local Converter converter("GBK", "UTF-8");
    return converter;
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Keeps empty parts: n separators give n + 1 parts, so "\a" gives "" and "a", and an empty text
// gives one empty part. staysInside relies on the leading empty part to know an absolute name.
std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

}  // namespace

std::optional<std::string> gbkToUtf8(std::string_view gbk) {
    if (isAscii(gbk)) {
        return std::string(gbk);
    }
    auto utf8 = fromGbk().convert(gbk);
    if (!utf8 || toGbk().convert(*utf8) != gbk) {
        return std::nullopt;  // only names that come back unchanged count as GBK
    }
    return utf8;
}

std::optional<std::string> utf8ToGbk(std::string_view utf8) {
    if (isAscii(utf8)) {
        return std::string(utf8);
    }
    auto gbk = toGbk().convert(utf8);
    if (!gbk || fromGbk().convert(*gbk) != utf8) {
        return std::nullopt;
    }
    return gbk;
}

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length;
        std::uint32_t min;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            min = 0x10000;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        // The mask drops the length bits of the first byte: E4 BD A0 starts with 4, then gives
        // 0x13D, then 0x4F60.
        std::uint32_t code = c & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (next & 0x3Fu);
        }
        // min refuses overlong forms, such as C0 AF for '/' (0x2F, below 0x80); the other tests
        // refuse surrogates and values past the end of Unicode.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::vector<std::string> decodeEntryName(std::string_view stored) {
    // Converted before the split: the second byte of a GBK character can be 0x5C, the backslash,
    // and splitting the raw bytes would cut such a character in two.
    if (auto utf8 = gbkToUtf8(stored)) {
        return splitAt(*utf8, '\\');
    }
    return splitAt(stored, '\\');
}

std::optional<std::string> encodeEntryName(std::string_view relativePath) {
    std::string stored;
    if (isValidUtf8(relativePath)) {
        auto gbk = utf8ToGbk(relativePath);
        if (!gbk) {
            return std::nullopt;
        }
        stored = std::move(*gbk);
    } else {
        stored = relativePath;
    }
    // '/' never occurs inside a GBK character, so it can be replaced byte-wise.
    for (char& c : stored) {
        if (c == '/') {
            c = '\\';
        }
    }
    return stored;
}

bool staysInside(const std::vector<std::string>& parts) {
    if (parts.empty() || (!parts.front().empty() && parts.front().front() == '/') ||
        (parts.size() > 1 && parts.front().empty())) {
        return false;  // a leading slash or backslash: an absolute name
    }
    int depth = 0;
    for (const std::string& part : parts) {
        for (const std::string& step : splitAt(part, '/')) {
            if (step == "..") {
                // Tested at each "..", not at the end: a\..\..\a\b would end at depth 1 but leaves
                // the folder at its second "..".
                if (--depth < 0) {
                    return false;
                }
            } else if (!step.empty() && step != ".") {
                ++depth;
            }
        }
    }
    return true;
}

// a/b/c gives a/b, /c gives / and c gives "."; the result is never empty, which matters to
// joinPath, where an empty folder gives /name.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joinPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

// Folds A to Z only; bytes compare unsigned, so those from 0x80 sort after ASCII. Names that
// differ only in ASCII case are equivalent, and ab sorts before abc.
bool NameLess(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        auto fold = [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A'))
                                              : byte;
        };
        const unsigned char x = fold(a[i]);
        const unsigned char y = fold(b[i]);
        if (x != y) {
            return x < y;
        }
    }
    return a.size() < b.size();
}

// Splits at either slash and keeps empty parts, as splitAt does: a/b\c gives three parts, and a//b
// also three, the middle one empty.
std::vector<std::string> givenNameParts(std::string_view name) {
    std::vector<std::string> parts(1);
    for (const char c : name) {
        if (c == '/' || c == '\\') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

}  // namespace hxf
