// How much memory the Win32 window's log takes a line: lines fed through the window with no
// job, the process's private bytes read after FIRST and after SECOND lines (make bench runs
// it under wine, hxfkit/bench/log-slope.sh).
//   hxfkit_log_slope FIRST SECOND
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Unit1.h"
#include "sys/RunningProgram.h"

namespace {

// The address space in use, what a 32-bit window runs out of.
double usedMiB(std::uint64_t atStart) {
    return double(atStart - sys::addressSpaceLeft()) / 1048576.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hxfkit_log_slope FIRST SECOND\n");
        return 2;
    }
    const long first = std::atol(argv[1]);
    const long second = std::atol(argv[2]);
    hxf::win32::TForm1 form(sys::runningProgramPath());
    form.show();
    // A line as unpack writes them: the full path of a file.
    const std::string line = "C:\\Users\\user\\Downloads\\firmware\\out_hxf\\res\\theme\\icon-";
    const std::uint64_t atStart = sys::addressSpaceLeft();
    double atFirst = 0;
    for (long i = 1; i <= second; ++i) {
        form.insertLogLine(line + std::to_string(i) + ".bmp", false);
        if (i == first) {
            atFirst = usedMiB(atStart);
        }
    }
    const double atSecond = usedMiB(atStart);
    std::printf(
        "address space taken by the log: %ld lines %.1f MiB, %ld lines %.1f MiB: "
        "%.0f bytes a line\n",
        first, atFirst, second, atSecond,
        (atSecond - atFirst) * 1048576.0 / double(second - first));
    return 0;
}
