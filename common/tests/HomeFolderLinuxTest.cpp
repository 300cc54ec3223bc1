// The user's home folder: HOME when it is set, the password database's entry otherwise.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "sys/RunningProgram.h"

namespace sys {
namespace {

// Sets HOME (or unsets it, for nothing) while it lives.
class HomeVariable {
public:
    explicit HomeVariable(const std::optional<std::string>& value) {
        if (const char* old = std::getenv("HOME")) {
            m_old = old;
        }
        value ? ::setenv("HOME", value->c_str(), 1) : ::unsetenv("HOME");
    }
    ~HomeVariable() { m_old ? ::setenv("HOME", m_old->c_str(), 1) : ::unsetenv("HOME"); }
    HomeVariable(const HomeVariable&) = delete;
    HomeVariable& operator=(const HomeVariable&) = delete;

private:
    std::optional<std::string> m_old;
};

TEST(HomeFolderPosix, IsHomeWhenSetAndThePasswordEntryOtherwise) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const std::string fromDatabase = entry->pw_dir;
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"/somewhere/else", "/somewhere/else"},
        {"", fromDatabase},
        {std::nullopt, fromDatabase},
    };
    for (const auto& [home, expected] : cases) {
        const HomeVariable set(home);
        EXPECT_EQ(homeFolder(), expected) << home.value_or("(unset)");
    }
}

}  // namespace
}  // namespace sys
