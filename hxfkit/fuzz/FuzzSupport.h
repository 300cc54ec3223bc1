// What the fuzz targets share: a scratch folder per input and a front end that drops lines.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "hxf/jobs/FrontEnd.h"

namespace hxf::fuzz {

inline FrontEnd quietFrontEnd() {
    return FrontEnd{[](const std::function<void()>& fn) { fn(); },
                    [](const std::string&) {},
                    [](const std::string&, const std::string&, const std::string&) {},
                    {},
                    {}};
}

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "hxfkit-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        m_path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Stops the fuzzer with a message, so the input is kept as a crash.
[[noreturn]] inline void violated(const std::string& what) {
    std::fprintf(stderr, "property violated: %s\n", what.c_str());
    std::abort();
}

}  // namespace hxf::fuzz
