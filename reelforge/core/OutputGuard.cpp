#include "OutputGuard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>

namespace reelforge {

namespace {

bool isPicture(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    QFile file;
    bool picture = false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        // Every format the reader knows, told by the content alone, not by the name.
        QImageReader reader(&file);
        picture = reader.canRead();
    }
    file.close();
    ::close(fd);
    return picture;
}

}  // namespace

std::optional<Refusal> outputRefusal(const std::string& output,
                                     const std::vector<std::string>& inputs) {
    struct stat target {};
    // Only a regular file can be replaced; a missing one, a device or a pipe loses nothing.
    if (::stat(output.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) {
        return std::nullopt;
    }
    for (const std::string& input : inputs) {
        struct stat info {};
        if (::stat(input.c_str(), &info) == 0 && info.st_dev == target.st_dev &&
            info.st_ino == target.st_ino) {
            return Refusal::Input;
        }
    }
    if (isPicture(output)) {
        return Refusal::Picture;
    }
    return std::nullopt;
}

}  // namespace reelforge
