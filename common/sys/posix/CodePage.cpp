#include "../CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "../PrivateUse.h"

namespace sys {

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
            if (iconv(m_cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) {
                continue;
            }
            if (errno != E2BIG) {
                return std::nullopt;  // EILSEQ or EINVAL: not valid in the source encoding
            }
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

// ASCII reads the same in GBK and in UTF-8, and most names are ASCII.
bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<std::string> convertGbkToUtf8(std::string_view gbk) {
    if (isAscii(gbk)) {
        return std::string(gbk);
    }
    thread_local Converter converter("UTF-8", "GBK");
    std::optional<std::string> utf8 = converter.convert(gbk);
    if (utf8 && containsPrivateUse(*utf8)) {
        return std::nullopt;
    }
    return utf8;
}

std::optional<std::string> convertUtf8ToGbk(std::string_view utf8) {
    if (isAscii(utf8)) {
        return std::string(utf8);
    }
    if (containsPrivateUse(utf8)) {
        return std::nullopt;
    }
    thread_local Converter converter("GBK", "UTF-8");
    return converter.convert(utf8);
}

}  // namespace sys
