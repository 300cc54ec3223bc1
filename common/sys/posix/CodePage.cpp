/*
 * Converts text between GBK and UTF-8 through iconv, with one function for each direction. Each
 * function keeps a converter per thread, opened at that thread's first call and closed when the
 * thread ends. A conversion the system does not offer and input that is not valid both give
 * nullopt.
 */
#include "../CodePageConversion.h"

#include <iconv.h>

#include <cerrno>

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
        // A two-byte GBK character takes at most three bytes in UTF-8, so this first size is a
        // roomy guess; the loop grows it if it still falls short.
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
            // Resizing may move the buffer, so the count written is taken first and `out` is
            // rebuilt from it. For 10 input bytes the buffer holds 28; with 27 used, doubling to
            // 56 leaves 29 free.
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

}  // namespace

std::optional<std::string> systemGbkToUtf8(std::string_view gbk) {
    thread_local Converter converter("UTF-8", "GBK");
    return converter.convert(gbk);
}

std::optional<std::string> systemUtf8ToGbk(std::string_view utf8) {
    thread_local Converter converter("GBK", "UTF-8");
    return converter.convert(utf8);
}

}  // namespace sys
