// decode-picture IN OUT: the first frame of picture IN, as the picture reader of this build
// gives it, written to OUT as its width and height (32 bits each, least significant byte
// first) and then its pixels' red, green and blue bytes, row by row. The two builds' outputs
// show how far their decoders differ before anything else touches the pixels.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "pictures/PictureReader.h"
#include "sys/Console.h"
#include "sys/File.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = sys::programArguments(argc, argv);
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: decode-picture IN OUT\n");
        return 2;
    }
    try {
        sys::File file = sys::File::openRead(arguments[1], sys::Input::RegularOnly);
        pictures::PictureReader reader(file);
        const pictures::Picture picture = reader.next();
        std::vector<std::uint8_t> bytes;
        for (const int side : {picture.width(), picture.height()}) {
            for (int k = 0; k < 4; ++k) {
                bytes.push_back(static_cast<std::uint8_t>(static_cast<unsigned>(side) >> (8 * k)));
            }
        }
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const std::uint32_t word = picture.row(y)[x];
                bytes.insert(bytes.end(), {pictures::redOf(word), pictures::greenOf(word),
                                           pictures::blueOf(word)});
            }
        }
        common::test::writeBytes(common::test::pathOf(arguments[2]), bytes);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "decode-picture: %s: %s\n", arguments[1].c_str(), error.what());
        return 1;
    }
}
