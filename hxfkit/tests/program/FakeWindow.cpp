// Stands in for hxfkit-window in the hand-off's tests: prints its process id, its own file
// and each of its arguments (argv[0] first), a line each, and ends with exit status 7.
#include <cstdio>
#include <filesystem>

#include <unistd.h>

int main(int argc, char** argv) {
    std::printf("%d\n%s\n", static_cast<int>(::getpid()),
                std::filesystem::read_symlink("/proc/self/exe").c_str());
    for (int i = 0; i < argc; ++i) {
        std::printf("%s\n", argv[i]);
    }
    return 7;
}
