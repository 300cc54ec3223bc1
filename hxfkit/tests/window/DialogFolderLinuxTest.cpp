// The folder the file dialogs start in.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ProgramFolder.h"
#include "TestSupport.h"
#include "sys/RunningProgram.h"

namespace hxf::test {
namespace {

namespace fs = std::filesystem;

// A folder the user may not write to: read-only bits, or for root (whom the bits do not
// stop) a read-only mount.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const fs::path& path) : m_path(path) {
        fs::create_directories(path);
        if (::geteuid() == 0) {
            m_mounted = ::mount("tmpfs", path.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
            m_error = m_mounted ? "" : std::strerror(errno);
        } else {
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec);
        }
    }
    ~ReadOnlyFolder() {
        if (m_mounted) {
            ::umount2(m_path.c_str(), MNT_DETACH);
        }
        fs::permissions(m_path, fs::perms::owner_all);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Why the folder could not be made read-only, or empty.
    const std::string& error() const { return m_error; }

private:
    fs::path m_path;
    bool m_mounted = false;
    std::string m_error;
};

TEST(DialogFolder, IsTheProgramsFolderWhenWritableAndTheHomeFolderOtherwise) {
    TempDir dir;
    fs::create_directories(dir / "bin");
    const ReadOnlyFolder readOnly(dir.path() / "installed");
    if (!readOnly.error().empty()) {
        GTEST_SKIP() << "cannot make a read-only folder here: " << readOnly.error();
    }
    const std::string home = sys::homeFolder();
    const std::pair<std::string, std::string> cases[] = {
        {dir / "bin", dir / "bin"},
        {dir / "installed", home},
        {dir / "missing", home},
        {"", home},
    };
    for (const auto& [folder, expected] : cases) {
        EXPECT_EQ(dialogFolder(folder), expected) << folder;
    }
}

}  // namespace
}  // namespace hxf::test
