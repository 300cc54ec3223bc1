/*
 * Looks up the home folder only when the program's own folder is not writable.
 */
#include "ProgramFolder.h"

#include "sys/FileStatus.h"
#include "sys/RunningProgram.h"

namespace hxf {

std::string dialogFolder(const std::string& programFolder) {
    if (sys::mayWriteIn(programFolder)) {
        return programFolder;
    }
    return sys::homeFolder();
}

}  // namespace hxf
