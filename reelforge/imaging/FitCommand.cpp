#include "FitCommand.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>

#include "Ani1Writer.h"
#include "AnimationFile.h"
#include "Dither.h"
#include "EInOutError.h"
#include "Messages.h"
#include "NaturalOrder.h"
#include "OutputGuard.h"
#include "PictureFile.h"
#include "SaveFile.h"

namespace reelforge {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> picturesIn(const std::string& folder) {
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) {
        throw EInOutError(errno, folder);
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    if (errno != 0) {
        throw EInOutError(errno, folder);
    }
    std::sort(names.begin(), names.end(), naturalLess);
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    std::vector<std::string> pictures;
    for (const std::string& name : names) {
        if (PictureFile(prefix + name).readable()) {
            pictures.push_back(prefix + name);
        }
    }
    return pictures;
}

Picture pictureOf(const QImage& image) {
    return Picture{image.width(), image.height(),
                   reinterpret_cast<const std::uint32_t*>(image.constBits()),
                   static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4)};
}

int convertAll(const std::string& output, const std::vector<std::string>& files,
               const FitOptions& options, std::ostream& out) {
    SaveFile save(output);
    // The frame count comes first in the file: count every picture before any is decoded.
    std::uint64_t frames = 0;
    for (const std::string& file : files) {
        const int count = PictureFile(file).pictureCount();
        if (count == 0) {
            printLine(out, loadFailureLine(escapedName(file)));
            return 1;
        }
        frames += static_cast<std::uint64_t>(count);
    }
    if (frames > std::numeric_limits<std::uint32_t>::max()) {
        printLine(out, "Too many frames for one animation: " + std::to_string(frames));
        return 1;
    }
    Ani1Writer writer(save);
    writer.writeHeader(static_cast<std::uint32_t>(frames));
    std::vector<std::uint16_t> words(options.dither ? kPixelCount : 0);
    for (const std::string& file : files) {
        PictureFile picture(file);
        const int count = picture.pictureCount();
        for (int i = 0; i < count; ++i) {
            const QImage image = picture.next();
            if (image.isNull()) {
                printLine(out, loadFailureLine(escapedName(file)));
                return 1;
            }
            const QImage frame = fitFrame(image, options.mode);
            if (options.dither) {
                const std::span<std::uint16_t, kPixelCount> pixels(words);
                ditherToPixelWords(pictureOf(frame), pixels);
                writer.writeFrame(std::span<const std::uint16_t, kPixelCount>(pixels));
            } else {
                writer.writeFrame(pictureOf(frame));
            }
        }
    }
    save.commit();
    return 0;
}

}  // namespace

std::vector<std::string> expandInputs(const std::vector<std::string>& inputs) {
    std::vector<std::string> files;
    for (const std::string& input : inputs) {
        if (isFolder(input)) {
            const std::vector<std::string> pictures = picturesIn(input);
            files.insert(files.end(), pictures.begin(), pictures.end());
        } else {
            files.push_back(input);
        }
    }
    return files;
}

int fitPictures(const std::string& output, const std::vector<std::string>& inputs,
                const FitOptions& options, std::ostream& out) {
    return withErrorLine(out, [&] {
        const std::vector<std::string> files = expandInputs(inputs);
        if (const std::optional<Refusal> refusal = outputRefusal(output, files)) {
            printLine(out, refusalLine(output, *refusal));
            return 1;
        }
        if (files.empty()) {
            printLine(
                out, "No picture in the folders given: nothing to write to " + escapedName(output));
            return 1;
        }
        return convertAll(output, files, options, out);
    });
}

}  // namespace reelforge
