/*
 * Runs fitPictures on pictures made in a temporary folder and checks the animation it writes, its
 * exit status and its two message streams. The pictures come from Qt's encoders, from external
 * tools where installed, or from bytes put together by hand where a file must be cut or falsified.
 * The fixture's fit() clears both streams and writes to one fixed path, where frameCountOf and
 * wordAt then read the result. Where an old output must survive a failure, three known bytes are
 * put at that path first. The write fault and the stop request outlive a run, so the tests that
 * set them clear them again.
 */
#include "FitCommand.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <sstream>

#include "Ani1.h"
#include "ChildProcess.h"
#include "Interruption.h"
#include "SaveFile.h"
#include "TestFiles.h"
#include "pictures/Picture.h"
#include "pictures/ReadableFormats.h"
#include "pictures/Resample.h"

namespace reelforge {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

// The bytes one frame takes in the file: 16 before its pixels, then 320 × 240 pixels of 2 bytes,
// 16 + 153,600.
constexpr std::size_t kRecord = 153'616;

// Reads the count from bytes 20 to 23 of the 32-byte file header, lowest byte first. The file must
// hold at least 24 bytes; there is no check, so tests read it only after a run that should have
// written one.
std::uint32_t frameCountOf(const Bytes& file) {
    return std::uint32_t{file[20]} | std::uint32_t{file[21]} << 8 | std::uint32_t{file[22]} << 16 |
           std::uint32_t{file[23]} << 24;
}

// The pixel word at (x, y) of frame `frame`.
std::uint16_t wordAt(const Bytes& file, std::size_t frame, int x, int y) {
    // Skips the file header, the frames before this one and the 16 bytes ahead of the pixels, then
    // counts rows of 320. For frame 1 at (100, 100) that is 32 + 153,616 + 16 + 2 × 32,100 =
    // 217,864. Frames count from 0, and the low byte of a word comes first.
    const std::size_t at = 32 + frame * kRecord + 16 + 2 * static_cast<std::size_t>(y * 320 + x);
    return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

// Packs a colour with the program's own pixelWord. Tests that compare with it therefore check
// order, position and scaling; the packing itself is checked where literal words such as 0xF800
// are expected.
std::uint16_t wordOf(QRgb colour) {
    return pixelWord(static_cast<std::uint8_t>(qRed(colour)),
                     static_cast<std::uint8_t>(qGreen(colour)),
                     static_cast<std::uint8_t>(qBlue(colour)));
}

// The fill sets every pixel, which matters because a new QImage starts with undefined contents.
// With an alpha format the colour's alpha is stored too.
QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// Left half one colour, right half another.
QImage halves(int width, int height, QColor left, QColor right) {
    QImage image = filled(width, height, left);
    // The width is taken as width - width / 2 so that an odd column would go to the right half and
    // none stay unpainted. The painter is a temporary: it ends with this statement, before the
    // image is returned.
    QPainter(&image).fillRect(width / 2, 0, width - width / 2, height, right);
    return image;
}

// Looks in three fixed folders and not in the PATH variable. An empty result means that the tool
// is not there, and the callers skip their test on it.
std::string findOnPath(const std::string& name) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        if (fs::exists(fs::path(dir) / name)) {
            return (fs::path(dir) / name).string();
        }
    }
    return {};
}

// The smallest GIF: one 1 × 1 picture of the first of two colours, then the trailer byte.
const Bytes kGif{'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0,   0,
                 0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 1,    0,    0x3B};

// The first bytes of an MP4 file.
const Bytes kMp4{0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'm', 'p', '4', '2', 0, 0, 0, 0};

// A 2 × 2 RGB TIFF, uncompressed, its IFD first and its one strip of 12 bytes last.
Bytes tiff(std::uint32_t width = 2, std::uint32_t height = 2) {
    // The size given goes into the tags alone; the strip stays at 12 bytes. So tiff(60000, 60000)
    // claims 3,600,000,000 pixels in a file of 128 + 12 = 140 bytes.
    Bytes b{'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto le16 = [&b](std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // Low half first, in keeping with the "II" at the start, which declares the file
    // little-endian.
    const auto le32 = [&](std::uint32_t v) {
        le16(v & 0xFFFF);
        le16(v >> 16);
    };
    // Tag, type (3: 16 bits, 4: 32 bits), count, value. The IFD holds 9 entries: it ends at
    // 8 + 2 + 9 × 12 + 4 = 122, the bits per sample follow at 122, the strip at 128.
    const std::uint32_t entries[][4] = {{256, 3, 1, width}, {257, 3, 1, height}, {258, 3, 3, 122},
                                        {259, 3, 1, 1},     {262, 3, 1, 2},      {273, 4, 1, 128},
                                        {277, 3, 1, 3},     {278, 3, 1, 2},      {279, 4, 1, 12}};
    le16(9);
    for (const auto& entry : entries) {
        le16(entry[0]);
        le16(entry[1]);
        le32(entry[2]);
        // The value field is four bytes wide even for 16-bit values, which belong in its first
        // two; writing it low byte first puts them there. The three bits-per-sample values need
        // six bytes and do not fit, so that entry holds their offset, 122.
        le32(entry[3]);
    }
    // The offset of the next IFD: zero ends the chain, so the file has a single page.
    le32(0);
    // Three samples of 8 bits, six bytes from 122 to 127. They bring the strip to 128, the offset
    // its entry gives; another entry in the table would shift both offsets.
    le16(8);
    le16(8);
    le16(8);
    for (int k = 0; k < 12; ++k) {
        b.push_back(k < 6 ? 0xFF : 0x00);  // a white row over a black one
    }
    return b;
}

// A true-colour TGA of 2 × 2 pixels, bottom row first, with the footer of version 2.0 that
// Qt's reader looks for.
Bytes tga() {
    // An 18-byte header: uncompressed true colour, 2 × 2 pixels of 24 bits, and a last byte of
    // zero, which means that the bottom row is stored first.
    Bytes b{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    for (int k = 0; k < 12; ++k) {
        b.push_back(k < 6 ? 0x00 : 0xFF);  // a black row under a white one
    }
    // The length is passed because the text holds zero bytes: without it the string would end at
    // the first one and be empty. Two offsets of 4 bytes and 18 bytes of signature make 26.
    const std::string footer("\0\0\0\0\0\0\0\0TRUEVISION-XFILE.\0", 26);
    b.insert(b.end(), footer.begin(), footer.end());
    return b;
}

// The count must not exceed the size, since the end iterator is not checked. Callers pass a half
// or the size less a few bytes.
Bytes firstBytes(const Bytes& bytes, std::size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// Takes its first argument by value, so appending leaves the caller's bytes, such as the shared
// kGif, unchanged.
Bytes followedBy(Bytes bytes, const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

// The list of formats is asked of readableFormats and not written out, so the expected messages
// follow the formats the build reports.
std::string formatsAdvice() {
    return "; --fit reads " + pictures::readableFormats() + " pictures and folders of them";
}

class FitCommandTest : public testing::Test {
protected:
    // Saves in the format named, whatever the extension says; tests use this to give a BMP a .png
    // name. A name such as "frames/1.png" needs its folder made beforehand. A failed save is
    // reported but does not stop the test.
    std::string picture(const std::string& name, const QImage& image, const char* format) {
        const std::string path = m_dir.file(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << name;
        return path;
    }

    // Both streams are emptied first, so a test may call this repeatedly and compare whole texts.
    // The output file is not removed: what an earlier run or the test left at out() is there when
    // the run starts.
    int fit(const std::vector<std::string>& inputs, FitOptions options = {}) {
        m_out.str("");
        m_errors.str("");
        return fitPictures(out(), inputs, options, m_out, m_errors);
    }

    std::string out() const { return m_dir.file("out.ani"); }

    // The bytes of a picture saved by Qt in `format`.
    Bytes encoded(const QImage& image, const char* format) {
        // Goes through the file "encoded" in m_dir, which each call overwrites and none removes. A
        // test that lists the names in m_dir would find it there.
        return test::readBytes(picture("encoded", image, format));
    }

    // The output and the named inputs share this folder, so its listing also shows whether a run
    // left anything unfinished behind.
    test::TempDir m_dir;
    std::ostringstream m_out;
    std::ostringstream m_errors;
};

TEST_F(FitCommandTest, FolderPicturesComeInNumberOrderAndOtherFilesAreLeftOut) {
    const std::string folder = m_dir.file("frames");
    fs::create_directory(folder);
    // A folder with a picture's extension and, next, a text with one: neither may become a frame,
    // or the count of 12 would be wrong.
    fs::create_directory(folder + "/sub.png");
    test::writeBytes(folder + "/notes.png", {'n', 'o', 't', 'e'});
    std::vector<QRgb> colours;
    for (int i = 1; i <= 12; ++i) {
        // Numbers 3, 6, 9 and 12 are BMP data under a .png name, and number 7 is a PNG under .dat.
        // Twelve pictures are enough for byte order, which puts f_10 before f_2, to differ from
        // number order.
        colours.push_back(qRgb(i * 20, 255 - i * 20, i * 8));
        // A name's extension does not matter; its content does.
        const char* format = i % 3 == 0 ? "BMP" : "PNG";
        picture("frames/f_" + std::to_string(i) + (i == 7 ? ".dat" : ".png"),
                filled(320, 240, colours.back()), format);
    }
    ASSERT_EQ(fit({folder}), 0) << m_out.str();
    // The summary names the folder's first and last picture, so that the order can be checked.
    EXPECT_EQ(m_out.str(), "Wrote 12 frames, 1,843,424 bytes, to " + out() + "; from " + folder +
                               ": f_1.png to f_12.png\n");
    const Bytes file = test::readBytes(out());
    ASSERT_EQ(file.size(), 32 + 12 * kRecord);
    EXPECT_EQ(frameCountOf(file), 12u);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Every picture has its own colour and is already 320 × 240, so one pixel tells which
        // picture the frame came from.
        EXPECT_EQ(wordAt(file, i, 100, 100), wordOf(colours[i])) << "frame " << i + 1;
    }
}

TEST_F(FitCommandTest, FolderPicturesComeInTheFileManagersOrderWhateverTheirCase) {
    const std::string folder = m_dir.file("frames");
    fs::create_directory(folder);
    // Neither the bytes' order (F_3, f_10, f_2) nor the numbers' with case kept (F_3 first).
    const std::vector<std::pair<std::string, QRgb>> frames{
        {"f_2.png", qRgb(200, 0, 0)}, {"F_3.png", qRgb(0, 200, 0)}, {"f_10.png", qRgb(0, 0, 200)}};
    // The pictures are written in the order expected of the frames, each in a primary colour of
    // its own, so a misplaced one gives a clearly different word.
    for (const auto& [name, colour] : frames) {
        picture("frames/" + name, filled(320, 240, colour), "PNG");
    }
    ASSERT_EQ(fit({folder}), 0) << m_errors.str();
    const Bytes file = test::readBytes(out());
    ASSERT_EQ(frameCountOf(file), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(wordAt(file, i, 160, 120), wordOf(frames[i].second)) << frames[i].first;
    }
}

TEST_F(FitCommandTest, PicturesAreScaledToFitOrToFillAndCentredOnBlack) {
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    // Words hold red in the top 5 bits, green in the middle 6 and blue in the low 5. They are
    // written out here so that the test does not lean on pixelWord.
    const std::uint16_t black = 0;
    const std::uint16_t r = 0xF800;
    const std::uint16_t b = 0x001F;
    struct Probe {
        int x, y;
        std::uint16_t word;
    };
    struct Case {
        const char* what;
        QImage image;
        FitMode mode;
        std::vector<Probe> probes;
    };
    // Probes keep a few pixels away from edges and from the seam, where scaling may blend colours.
    // The 640 × 240 picture fitted covers rows 60 to 179, so rows 65 and 175 are picture and 30
    // and 185 are black. Filled, it keeps its size and loses 160 columns a side, which moves the
    // seam to column 160, between the probes at 150 and 170.
    const Case cases[] = {
        // 2:1 fits as 320 × 120 with 60 black rows above and below.
        {"wide, fit",
         halves(640, 240, red, blue),
         FitMode::Fit,
         {{80, 30, black}, {80, 65, r}, {240, 120, b}, {240, 175, b}, {240, 185, black}}},
        // Filling crops the middle 320 columns: a quarter each side is cut off.
        {"wide, fill",
         halves(640, 240, red, blue),
         FitMode::Fill,
         {{5, 0, r}, {150, 239, r}, {170, 0, b}, {315, 239, b}}},
        // 1:2 fits as 120 × 240 with 100 black columns either side.
        {"tall, fit",
         halves(240, 480, red, blue),
         FitMode::Fit,
         {{95, 120, black}, {105, 120, r}, {215, 120, b}, {225, 120, black}}},
        // A smaller picture of the same shape is scaled up to the whole frame.
        {"small",
         halves(32, 24, red, blue),
         FitMode::Fit,
         {{0, 0, r}, {150, 239, r}, {170, 0, b}, {319, 239, b}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = picture("in.png", c.image, "PNG");
        ASSERT_EQ(fit({input}, {c.mode, false}), 0) << m_out.str();
        const Bytes file = test::readBytes(out());
        // Checked by ASSERT because wordAt reads without a bounds check: a shorter file would send
        // the probes past its end.
        ASSERT_EQ(file.size(), 32 + kRecord);
        for (const Probe& p : c.probes) {
            EXPECT_EQ(wordAt(file, 0, p.x, p.y), p.word) << p.x << "," << p.y;
        }
    }
}

TEST_F(FitCommandTest, AFrameSizedPictureKeepsEveryPixelAsThePlainConversionWould) {
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            // The channels change from pixel to pixel at different rates, so a shift by one pixel,
            // a swapped channel or any smoothing shows.
            image.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (x * 3 + y * 5) & 0xFF, (y * 11) & 0xFF));
        }
    }
    ASSERT_EQ(fit({picture("exact.png", image, "PNG")}), 0);
    const Bytes file = test::readBytes(out());
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            // ASSERT stops at the first wrong pixel; with EXPECT a shifted picture could print up
            // to 76,800 failures.
            ASSERT_EQ(wordAt(file, 0, x, y), wordOf(image.pixel(x, y))) << x << "," << y;
        }
    }
}

TEST_F(FitCommandTest, TransparentPixelsArePutOverBlack) {
    QImage image = filled(320, 240, QColor(0, 0, 0, 0), QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 100, 100, QColor(255, 255, 255));
    // Painted over clear pixels, the half-covering white keeps its alpha of 128. Over black it
    // gives 255 × 128 / 255 = 128 in each channel, the value expected below.
    painter.fillRect(200, 0, 100, 100, QColor(255, 255, 255, 128));
    // Painting has to end before the image is saved, while the painter is still in scope.
    painter.end();
    ASSERT_EQ(fit({picture("alpha.png", image, "PNG")}), 0);
    const Bytes file = test::readBytes(out());
    EXPECT_EQ(wordAt(file, 0, 50, 50), 0xFFFF);
    EXPECT_EQ(wordAt(file, 0, 150, 150), 0x0000);
    EXPECT_EQ(wordAt(file, 0, 250, 50), pixelWord(128, 128, 128));
}

TEST_F(FitCommandTest, TransparentPixelsArePutOverBlackBeforeTheyAreScaled) {
    // Clear white on the left, half-covering white on the right; halved to 320 × 240.
    QImage image = filled(640, 480, QColor(255, 255, 255, 0), QImage::Format_ARGB32);
    QPainter(&image).fillRect(320, 0, 320, 480, QColor(255, 255, 255, 128));
    ASSERT_EQ(fit({picture("alpha.png", image, "PNG")}), 0);
    const Bytes file = test::readBytes(out());
    // The picture is exactly halved, so column 159 covers input columns 318 and 319, and column
    // 160 covers 320 and 321: each lies wholly on one side of the seam. The left side is clear
    // white, not clear black, so its hidden colour would show here if it took part in the scaling.
    for (const int x : {0, 159}) {
        EXPECT_EQ(wordAt(file, 0, x, 120), 0x0000) << x;
    }
    for (const int x : {160, 319}) {
        EXPECT_EQ(wordAt(file, 0, x, 120), pixelWord(128, 128, 128)) << x;
    }
}

TEST_F(FitCommandTest, EachFrameIsTheResamplersFitOrFillOfItsPicture) {
    // 5:3 is neither the frame's shape nor a whole multiple of its size. Fitted it becomes 320 ×
    // 192 with black above and below, filled 400 × 240 with the sides cut off, so both modes
    // really resample.
    QImage image(500, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 500; ++x) {
            image.setPixel(x, y, qRgb((x * 7 + y * 3) & 0xFF, (x * x + y) & 0xFF, (y * y) & 0xFF));
        }
    }
    const std::string input = picture("in.png", image, "PNG");
    for (const FitMode mode : {FitMode::Fit, FitMode::Fill}) {
        SCOPED_TRACE(mode == FitMode::Fit ? "fit" : "fill");
        ASSERT_EQ(fit({input}, {mode, false}), 0) << m_out.str();
        const Bytes file = test::readBytes(out());
        // The resampler is called directly on the same pixels, so this shows that reading the file
        // and writing the frame change nothing; whether the resampler is right is not decided
        // here. The last field is the distance between rows in pixels, hence the bytes per line
        // divided by 4.
        const pictures::Picture expected = pictures::fitToFrame(
            {500, 300, reinterpret_cast<const std::uint32_t*>(image.constBits()),
             image.bytesPerLine() / 4},
            mode);
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                ASSERT_EQ(wordAt(file, 0, x, y), pixelWord(expected.row(y)[x])) << x << "," << y;
            }
        }
    }
}

// Refused on its header, before its pixels are decoded.
TEST_F(FitCommandTest, APictureWiderThanAFrameIsMadeFromFailsAndSaysWhy) {
    // One pixel over the limit of 16,777,216 a side. With a single row the picture stays far below
    // the 64 Mpixel limit, so it is the side that gets it refused.
    const std::string wide = picture("wide.bmp", filled(16'777'217, 1, Qt::white), "BMP");
    const Bytes old{'o', 'l', 'd'};
    test::writeBytes(out(), old);
    EXPECT_EQ(fit({wide}), 1);
    EXPECT_EQ(m_out.str(), "Cannot use " + wide +
                               ": a BMP of 16777217 × 1 pixels is wider or taller than --fit "
                               "reads (16777216 pixels a side)\n");
    EXPECT_EQ(test::readBytes(out()), old);
}

TEST_F(FitCommandTest, AJpegIsTurnedAsItsOrientationTagSays) {
    // Stored as 240 × 320, red on top; the tag says to turn it a quarter clockwise, which puts
    // the red on the right of a 320 × 240 picture.
    QImage stored = filled(240, 320, QColor(0, 0, 255));
    // The rows 0 to 159 are red. Turned a quarter clockwise, the top becomes the right half of the
    // picture, so the probes are at x = 300 for red and x = 20 for blue.
    QPainter(&stored).fillRect(0, 0, 240, 160, QColor(255, 0, 0));
    const std::string plain = picture("plain.jpg", stored, "JPEG");
    Bytes jpeg = test::readBytes(plain);
    const Bytes exif{0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0,    0,    'M', 'M',
                     0x00, 0x2A, 0,    0,    0,   8,   0,   1,   0x01, 0x12, 0,   3,
                     0,    0,    0,    1,    0,   6,   0,   0,   0,    0,    0,   0};
    // A JPEG starts with a two-byte marker that must stay in front, so the segment goes in right
    // behind it.
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    test::writeBytes(m_dir.file("turned.jpg"), jpeg);
    ASSERT_EQ(fit({m_dir.file("turned.jpg")}), 0) << m_out.str();
    const Bytes file = test::readBytes(out());
    // JPEG is lossy, so the channels are held to bounds and not to exact words: of 31 levels,
    // above 25 counts as full and below 6 as none.
    const auto redOfWord = [](std::uint16_t w) { return w >> 11; };
    const auto blueOfWord = [](std::uint16_t w) { return w & 0x1F; };
    EXPECT_GT(redOfWord(wordAt(file, 0, 300, 120)), 25);
    EXPECT_LT(blueOfWord(wordAt(file, 0, 300, 120)), 6);
    EXPECT_GT(blueOfWord(wordAt(file, 0, 20, 120)), 25);
    EXPECT_LT(redOfWord(wordAt(file, 0, 20, 120)), 6);
}

// Every frame of an animation and every page of a document, in order between two stills.
TEST_F(FitCommandTest, EveryFrameOrPageOfAPictureBecomesAFrame) {
    const std::string convert = findOnPath("convert");
    if (convert.empty()) {
        GTEST_SKIP() << "ImageMagick's convert is not installed; it makes the pictures";
    }
    const std::string delays =
        "; frame delays of animated pictures were dropped: an ANI1 file holds no timing";
    const std::pair<std::string, std::string> cases[] = {
        {"three.gif", delays},
        {"three.mng", delays},
        {"three.webp", delays},
        {"three.tif", ""},  // pages have no delays to drop
    };
    const std::string still = picture("still.png", filled(320, 240, Qt::white), "PNG");
    for (const auto& [name, tail] : cases) {
        SCOPED_TRACE(name);
        const std::string animation = m_dir.file(name);
        // One call makes a file of three pictures, red, green and blue, in the format its
        // extension names. Its status is asserted, since without the file the run would fail for
        // another reason.
        ASSERT_EQ(
            test::runChild(convert, {"-size", "160x120", "xc:red", "xc:lime", "xc:blue", animation})
                .exitStatus,
            0);
        m_out.str("");
        // The same still stands before and after, so the white frames at both ends show that all
        // three pictures went in at their place: 1 + 3 + 1 = 5 frames.
        ASSERT_EQ(fit({still, animation, still}), 0) << m_out.str();
        EXPECT_EQ(m_out.str(), "Wrote 5 frames, 768,112 bytes, to " + out() + tail + "\n");
        EXPECT_EQ(m_errors.str(), "");
        const Bytes file = test::readBytes(out());
        ASSERT_EQ(frameCountOf(file), 5u);
        ASSERT_EQ(file.size(), 32 + 5 * kRecord);
        const std::uint16_t expected[] = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0xFFFF};
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(wordAt(file, i, 160, 120), expected[i]) << "frame " << i + 1;
        }
    }
}

// The decoder here gives an animated PNG's still picture alone: a line says so.
TEST_F(FitCommandTest, AnAnimatedPngGivesItsFirstFrameAndALineSaysSo) {
    const std::string ffmpeg = findOnPath("ffmpeg");
    if (ffmpeg.empty()) {
        GTEST_SKIP() << "ffmpeg is not installed; it makes the animated PNG";
    }
    const std::string apng = m_dir.file("three.png");
    // 0.3 seconds at 10 pictures a second make the 3 frames that the message counts.
    ASSERT_EQ(test::runChild(ffmpeg,
                             {"-v", "error", "-f", "lavfi", "-i", "color=red:s=160x120:d=0.3:r=10",
                              "-plays", "0", "-f", "apng", apng})
                  .exitStatus,
              0);
    ASSERT_EQ(fit({apng}), 0) << m_out.str();
    EXPECT_EQ(m_out.str(), "Wrote 1 frame, 153,648 bytes, to " + out() + "\n");
    // The notice goes to the error stream and the status stays 0: taking the first frame alone is
    // not a failure, and the summary keeps its usual form.
    EXPECT_EQ(m_errors.str(), "Taking only the first frame of " + apng +
                                  ": it holds 3 frames, and the PNG decoder here reads the first "
                                  "alone\n");
    EXPECT_EQ(wordAt(test::readBytes(out()), 0, 160, 120), 0xF800);
}

TEST_F(FitCommandTest, DitheringKeepsTheAverageColourThatTruncationLoses) {
    // Grey 4 lies between the two darkest levels of every channel.
    const std::string grey = picture("grey.png", filled(320, 240, QColor(4, 4, 4)), "PNG");
    // Without dithering the red value 4 is cut to 5 bits, 4 >> 3 = 0, in every pixel, so the sum
    // must be exactly 0.
    ASSERT_EQ(fit({grey}), 0);
    const Bytes plain = test::readBytes(out());
    ASSERT_EQ(fit({grey}, {FitMode::Fit, true}), 0);
    const Bytes dithered = test::readBytes(out());
    double plainSum = 0;
    double ditheredSum = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            plainSum += pictures::redOf(widenPixelWord(wordAt(plain, 0, x, y)));
            ditheredSum += pictures::redOf(widenPixelWord(wordAt(dithered, 0, x, y)));
        }
    }
    EXPECT_EQ(plainSum, 0);
    // The next red level is about 8, so roughly half of the pixels have to take it for the mean to
    // be 4. The tolerance of 0.25 leaves room for the pattern and the borders.
    EXPECT_NEAR(ditheredSum / (320 * 240), 4.0, 0.25);
}

TEST_F(FitCommandTest, FailuresLeaveTheOldOutputAsItWas) {
    const std::string kFormats =
        "; --fit reads " + pictures::readableFormats() + " pictures and folders of them";
    const Bytes old{'o', 'l', 'd'};
    const std::string good = picture("good.png", filled(320, 240, Qt::white), "PNG");
    test::writeBytes(m_dir.file("text.png"), {'h', 'i'});
    fs::create_directory(m_dir.file("empty"));
    struct Case {
        std::vector<std::string> inputs;
        std::string line;
    };
    // A good picture comes first in most of these, so the failure is met after an input that could
    // be used. The last case names the output among the inputs, as happens when the output is not
    // put first.
    const Case cases[] = {
        {{good, m_dir.file("none.png")},
         "Cannot use " + m_dir.file("none.png") + ": No such file or directory" + kFormats},
        {{good, m_dir.file("text.png")},
         "Cannot use " + m_dir.file("text.png") + ": not a picture" + kFormats},
        {{good, m_dir.file("none")},
         "Cannot use " + m_dir.file("none") + ": No such file or directory" + kFormats},
        {{m_dir.file("empty")}, "No picture in the folders given: nothing to write to " + out()},
        {{good, out()},
         "Not writing " + out() +
             ": it is one of the inputs and would be replaced; the output file comes first: "
             "reelforge OUT.ani A.bmp [B.bmp ...]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Written anew for every case, so that each starts with an old output and one case's
        // damage cannot pass on to the next.
        test::writeBytes(out(), old);
        EXPECT_EQ(fit(c.inputs), 1);
        EXPECT_EQ(m_out.str(), c.line + "\n");
        EXPECT_EQ(test::readBytes(out()), old);
    }
    // The listing is complete, so it also shows that no partly written file was left beside the
    // output.
    EXPECT_EQ(m_dir.names(), (Names{"empty", "good.png", "out.ani", "text.png"}));
}

TEST_F(FitCommandTest, OneLineSaysWhatWasWrittenAndItsFailureLeavesTheOutputInPlace) {
    const std::string still = picture("still.png", filled(320, 240, Qt::white), "PNG");
    ASSERT_EQ(fit({still}), 0);
    EXPECT_EQ(m_out.str(), "Wrote 1 frame, 153,648 bytes, to " + out() + "\n");

    // A stream that cannot be written, as standard output on a full disk.
    std::ostream broken(nullptr);
    // A stream without a buffer is in a failed state from the start, so everything written to it
    // fails. The error text goes to a stream of its own to stay readable.
    std::ostringstream err;
    EXPECT_EQ(fitPictures(out(), {still, still}, {}, broken, err), 1);
    EXPECT_EQ(err.str(), out() +
                             " was written, but its summary could not be printed: EInOutError: "
                             "standard output: Input/output error\n");
    // Two records and not one: the status of 1 concerns the summary alone, and the new animation
    // has replaced the one from the first run.
    EXPECT_EQ(test::readBytes(out()).size(), 32 + 2 * kRecord);
}

TEST_F(FitCommandTest, FramesThatWouldMakeTwoGibibytesAreRefusedBeforeAnyIsWritten) {
    const Bytes old{'o', 'l', 'd'};
    const std::string tiny = picture("tiny.png", filled(1, 1, Qt::white), "PNG");
    // A write past the header fails at once, so that a run the limit lets through ends on
    // that failure instead of writing 2 GiB.
    SaveFile::failWritesAfter(32);
    struct Case {
        std::uint64_t frames;
        std::string line;
    };
    // 32 + 13,979 × 153,616 = 2,147,398,096 bytes, below the 2,147,483,648 of 2 GiB; one frame
    // more makes 2,147,551,712. The second case has to get past the limit and meet the write
    // fault, which shows that the limit is not one too low.
    const Case cases[] = {
        {kMostFrames + 1,
         "Too many frames for one animation: 13980; an HXF image holds at most 13,979 (32 + "
         "153,616 bytes a frame, below 2 GiB)"},
        {kMostFrames, "EInOutError: " + out() + ": No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        test::writeBytes(out(), old);
        // The same path is repeated thousands of times, so a single picture of one pixel serves
        // for all frames.
        EXPECT_EQ(fit(std::vector<std::string>(c.frames, tiny)), 1);
        EXPECT_EQ(m_out.str(), c.line + "\n");
        EXPECT_EQ(test::readBytes(out()), old);
        EXPECT_EQ(m_dir.names(), (Names{"out.ani", "tiny.png"}));
    }
    // The fault belongs to the process and would break writes in later tests. The checks above are
    // EXPECTs, which do not leave the test early, so this line is reached after a failed check
    // too.
    SaveFile::clearWriteFault();
}

TEST_F(FitCommandTest, ATerminationSignalStopsTheRunAndKeepsTheOldOutput) {
    const Bytes old{'o', 'l', 'd'};
    test::writeBytes(out(), old);
    const std::string good = picture("good.png", filled(320, 240, Qt::white), "PNG");
    // The request is made before the run, with no signal sent, so the outcome does not depend on
    // timing. It is cleared straight after the run, ahead of the checks, because later runs in
    // this process would stop on it as well.
    requestStop(SIGTERM);
    const int status = fit({good, good});
    clearStop();
    // The usual shell convention for a run ended by a signal: 128 + 15 = 143 for SIGTERM.
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_EQ(m_out.str(),
              "Stopped by SIGTERM; files already complete are kept, nothing unfinished is left\n");
    EXPECT_EQ(test::readBytes(out()), old);
    EXPECT_EQ(m_dir.names(), (Names{"good.png", "out.ani"}));
}

TEST_F(FitCommandTest, ANamedInputThatIsNotReadWholeFailsAndSaysWhy) {
    const QImage photo = halves(640, 480, QColor(200, 30, 30), QColor(20, 40, 220));
    const Bytes jpeg = encoded(photo, "JPEG");
    const Bytes png = encoded(photo, "PNG");
    const Bytes bmp = encoded(photo, "BMP");
    const Bytes webp = encoded(photo, "WEBP");
    const Bytes ico = encoded(filled(32, 32, Qt::red), "ICO");
    // The first IDAT chunk of the PNG: its offset and its length.
    const std::string pngText(png.begin(), png.end());
    // The search finds the chunk's type, and the four bytes before it hold the length, so the
    // chunk starts 4 bytes earlier. The length is stored highest byte first.
    const std::size_t idat = pngText.find("IDAT") - 4;
    const std::uint32_t idatLength = std::uint32_t{png[idat]} << 24 |
                                     std::uint32_t{png[idat + 1]} << 16 |
                                     std::uint32_t{png[idat + 2]} << 8 | png[idat + 3];
    // The cut at half the file has to fall inside this chunk, whose data start 8 bytes in and
    // whose CRC ends at 12 plus the length. Otherwise the cut would fall on another chunk and the
    // expected message would not fit.
    ASSERT_GT(png.size() / 2, idat + 8);
    ASSERT_LT(png.size() / 2, idat + 12 + idatLength);
    Bytes badCrc = png;
    // Flips one bit in the first data byte. The lengths stay right and the file is complete, so
    // only the CRC can tell.
    badCrc[idat + 8] ^= 0x40;
    // 640 × 480 at 24 bits: rows of 1920 bytes from byte 54, cut 100 bytes into row 240.
    ASSERT_EQ(bmp.size(), 54u + 480 * 1920);
    // 239 whole rows and 100 bytes of the next, so row 240, counted from 1 in stored order, is the
    // first that is not complete.
    const Bytes cutBmp = firstBytes(bmp, 54 + 239 * 1920 + 100);
    const std::string videoAdvice = "; for frames of a video: mkdir frames && ffmpeg -i " +
                                    m_dir.file("clip.mp4") + " -vf fps=10 frames/%04d.png";
    struct Case {
        std::string name;
        Bytes bytes;
        std::string reason;
    };
    // Three cases blame the same chunk at the same byte, so they share this beginning and add
    // their own ending.
    const std::string pngCut =
        "the PNG data is cut short or damaged (chunk IDAT at byte " + std::to_string(idat) + ": ";
    // The lengths cut off are chosen for what they remove: the last 2 bytes of a JPEG are its end
    // marker, the last 12 of a PNG its whole IEND chunk, and the last one of a GIF its trailer.
    const Case cases[] = {
        {"cut.jpg", firstBytes(jpeg, jpeg.size() / 2), "the JPEG data ends before its end marker"},
        {"no-end.jpg", firstBytes(jpeg, jpeg.size() - 2),
         "the JPEG data ends before its end marker"},
        {"cut.png", firstBytes(png, png.size() / 2),
         pngCut + "its " + std::to_string(idatLength) +
             " bytes of data run past the end of the file)"},
        {"bad-crc.png", badCrc, pngCut + "its CRC is wrong)"},
        {"no-end.png", firstBytes(png, png.size() - 12),
         "the PNG data is cut short or damaged (it ends at byte " +
             std::to_string(png.size() - 12) + ", before an IEND chunk)"},
        {"cut.gif", firstBytes(kGif, kGif.size() - 4), "the GIF data ends before its trailer"},
        // Qt's reader takes a GIF without its trailer byte as whole.
        {"no-trailer.gif", firstBytes(kGif, kGif.size() - 1),
         "the GIF data ends before its trailer"},
        // Qt's reader takes a BMP cut short with its missing rows black.
        {"cut.bmp", cutBmp, "the BMP pixel data end before row 240"},
        {"cut.tif", firstBytes(tiff(), tiff().size() - 1),
         "a strip of the TIFF data lies outside the file"},
        {"cut.webp", firstBytes(webp, webp.size() / 2),
         "the WebP data ends before its RIFF length"},
        {"cut.ico", firstBytes(ico, ico.size() - 1),
         "the ICO data of image 1 of 1 lies outside the file"},
        {"clip.mp4", kMp4, "a video, not a picture"},
        {"empty.png", {}, "an empty file, not a picture"},
    };
    const Bytes old{'o', 'l', 'd'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeBytes(m_dir.file(c.name), c.bytes);
        test::writeBytes(out(), old);
        EXPECT_EQ(fit({m_dir.file(c.name)}), 1);
        // The whole text is compared: the reason, the formats that can be read and, for the video
        // alone, how to turn it into pictures.
        EXPECT_EQ(m_out.str(), "Cannot use " + m_dir.file(c.name) + ": " + c.reason +
                                   formatsAdvice() + (c.name == "clip.mp4" ? videoAdvice : "") +
                                   "\n");
        EXPECT_EQ(m_errors.str(), "");
        EXPECT_EQ(test::readBytes(out()), old);
    }
}

TEST_F(FitCommandTest, APictureOverTheSizeLimitIsRefusedBeforeAnyPixelIsDecoded) {
    const std::string huge = m_dir.file("huge.tif");
    // 60,000 a side is well within the side limit, so it is the number of pixels that is refused.
    // The strip holds only 12 bytes, so the size can have come from the header alone.
    test::writeBytes(huge, tiff(60000, 60000));
    EXPECT_EQ(fit({huge}), 1);
    EXPECT_EQ(m_out.str(), "Cannot use " + huge +
                               ": a TIFF of 60000 × 60000 pixels is more than --fit reads (64 "
                               "Mpixel)\n");
    EXPECT_EQ(m_errors.str(), "");
    EXPECT_FALSE(fs::exists(out()));
    // A PNG's size is read from its header too, though libpng decodes it.
    m_out.str("");
    // A real 2 × 2 PNG is taken and only the size in its header changed, so everything but the
    // size stays as the encoder wrote it.
    Bytes png = encoded(filled(2, 2, Qt::white), "PNG");
    const Bytes size{0, 0, 0x2F, 0, 0, 0, 0x2F, 0};  // 12032 × 12032
    // Width and height stand at byte 16, behind the 8-byte signature and the chunk's length and
    // type, 4 bytes each.
    std::copy(size.begin(), size.end(), png.begin() + 16);
    // The IHDR chunk's CRC, over its type and data, follows them.
    std::uint32_t crc = 0xFFFFFFFFu;
    // The standard CRC-32 a bit at a time, over bytes 12 to 28: 4 of type and 13 of data. With the
    // old CRC the file would count as damaged, and the size limit would not be what is tested.
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= png[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    crc ^= 0xFFFFFFFFu;
    for (int k = 0; k < 4; ++k) {
        // The CRC is stored highest byte first: k = 0 shifts by 24 and goes to byte 29, k = 3
        // shifts by 0 and goes to byte 32.
        png[29 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    }
    test::writeBytes(m_dir.file("huge.png"), png);
    EXPECT_EQ(fit({m_dir.file("huge.png")}), 1);
    EXPECT_EQ(m_out.str(), "Cannot use " + m_dir.file("huge.png") +
                               ": a PNG of 12032 × 12032 pixels is more than --fit reads (64 "
                               "Mpixel)\n");
}

// A format told by no signature is a picture only if its decoder reads it as one: a TGA cut
// short loses the footer it is known by, and is no other format's file.
TEST_F(FitCommandTest, AFormatWithoutASignatureIsAPictureOnlyIfItReadsAsOne) {
    const std::string whole = m_dir.file("whole.tga");
    test::writeBytes(whole, tga());
    ASSERT_EQ(fit({whole}), 0) << m_out.str();
    const Bytes file = test::readBytes(out());
    // Scaled to 240 × 240 in the middle of the frame, its white row on top.
    EXPECT_EQ(wordAt(file, 0, 160, 0), 0xFFFF);
    EXPECT_EQ(wordAt(file, 0, 160, 239), 0x0000);
    m_out.str("");
    const std::string cut = m_dir.file("cut.tga");
    // Ten bytes come off the 26-byte footer. The header and all the pixels are still there, so it
    // is only the missing footer that makes the file unknown.
    test::writeBytes(cut, firstBytes(tga(), tga().size() - 10));
    EXPECT_EQ(fit({cut}), 1);
    EXPECT_EQ(m_out.str(), "Cannot use " + cut + ": not a picture" + formatsAdvice() + "\n");
    EXPECT_EQ(m_errors.str(), "");
}

TEST_F(FitCommandTest, BytesAfterTheEndOfAPictureAreAccepted) {
    const QColor colour(40, 160, 90);
    // Text, zeros and 0xFF, the byte that opens a JPEG marker, so a reader that looks at the very
    // end of the file for its end mark would be misled.
    const Bytes tail{'t', 'r', 'a', 'i', 'l', 'i', 'n', 'g', 0, 0, 0xFF};
    const std::pair<std::string, Bytes> cases[] = {
        {"photo.jpg", followedBy(encoded(filled(320, 240, colour), "JPEG"), tail)},
        {"picture.png", followedBy(encoded(filled(320, 240, colour), "PNG"), tail)},
        {"one.gif", followedBy(kGif, tail)},
        {"picture.bmp", followedBy(encoded(filled(320, 240, colour), "BMP"), tail)},
        {"picture.webp", followedBy(encoded(filled(320, 240, colour), "WEBP"), tail)},
        {"small.tif", followedBy(tiff(), tail)},
        {"picture.tif", followedBy(encoded(filled(320, 240, colour), "TIFF"), tail)},
        {"icon.ico", followedBy(encoded(filled(32, 32, colour), "ICO"), tail)},
    };
    // The files vary in size, but each is a single picture, so the summary and the file length are
    // the same for all: 32 + 153,616 = 153,648 bytes.
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        test::writeBytes(m_dir.file(name), bytes);
        m_out.str("");
        ASSERT_EQ(fit({m_dir.file(name)}), 0) << m_out.str();
        EXPECT_EQ(m_out.str(), "Wrote 1 frame, 153,648 bytes, to " + out() + "\n");
        EXPECT_EQ(m_errors.str(), "");
        EXPECT_EQ(test::readBytes(out()).size(), 32 + kRecord);
    }
}

TEST_F(FitCommandTest, PngPicturesOfEveryKindGiveTheirColours) {
    const QColor colour(200, 100, 50);
    QImage indexed = filled(320, 240, colour).convertToFormat(QImage::Format_Indexed8);
    const QImage grey =
        filled(320, 240, QColor(90, 90, 90)).convertToFormat(QImage::Format_Grayscale8);
    struct Case {
        const char* what;
        QImage image;
        QRgb expected;
    };
    // Each kind stores the samples in another way, but the expected colour is the 8-bit one put
    // in: a palette has to be looked up, grey spread to three channels and 16-bit samples brought
    // back to 8.
    const Case cases[] = {
        {"palette", indexed, colour.rgb()},
        {"grey", grey, qRgb(90, 90, 90)},
        {"grey, 16 bits", grey.convertToFormat(QImage::Format_Grayscale16), qRgb(90, 90, 90)},
        {"RGBA, 16 bits", filled(320, 240, colour).convertToFormat(QImage::Format_RGBA64),
         colour.rgb()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(fit({picture("kind.png", c.image, "PNG")}), 0) << m_out.str();
        EXPECT_EQ(wordAt(test::readBytes(out()), 0, 160, 120), wordOf(c.expected));
    }
}

TEST_F(FitCommandTest, FilesOfAFolderThatAreNoPictureAreNamedOnStandardErrorAndLeftOut) {
    const std::string folder = m_dir.file("frames");
    fs::create_directory(folder);
    fs::create_directory(folder + "/sub");
    picture("frames/1.png", filled(320, 240, Qt::white), "PNG");
    test::writeBytes(folder + "/2.txt", {'n', 'o', 't', 'e'});
    test::writeBytes(folder + "/3.mp4", kMp4);
    // Hidden files are passed over without a word, whatever they hold.
    test::writeBytes(folder + "/.notes", {'n', 'o', 't', 'e'});
    // This one is a valid picture, and black. Were it taken, there would be two frames, and the
    // single frame expected is white.
    picture("frames/.hidden.png", filled(320, 240, Qt::black), "PNG");
    ASSERT_EQ(fit({folder}), 0) << m_out.str();
    // With one picture the range shrinks to its name, without "to". The files left out are not
    // mentioned here, and the status stays 0.
    EXPECT_EQ(m_out.str(),
              "Wrote 1 frame, 153,648 bytes, to " + out() + "; from " + folder + ": 1.png\n");
    // One line for each entry left out, in the folder's order. The folder "sub" is named as well
    // and not searched for pictures.
    EXPECT_EQ(m_errors.str(), "Leaving out " + folder + "/2.txt: not a picture" + formatsAdvice() +
                                  "\n" + "Leaving out " + folder +
                                  "/3.mp4: a video, not a picture" + formatsAdvice() +
                                  "; for frames of a video: mkdir frames && ffmpeg -i " + folder +
                                  "/3.mp4 -vf fps=10 frames/%04d.png\n" + "Leaving out " + folder +
                                  "/sub: a folder, not a picture" + formatsAdvice() + "\n");
    const Bytes file = test::readBytes(out());
    ASSERT_EQ(frameCountOf(file), 1u);
    EXPECT_EQ(wordAt(file, 0, 10, 10), 0xFFFF);
}

TEST_F(FitCommandTest, APictureOfAFolderThatIsNotReadWholeFailsTheRun) {
    const std::string folder = m_dir.file("frames");
    fs::create_directory(folder);
    picture("frames/1.png", filled(320, 240, Qt::white), "PNG");
    const Bytes jpeg = encoded(halves(640, 480, Qt::red, Qt::blue), "JPEG");
    // The start of the file still marks it as a JPEG, so it counts as a damaged picture and not as
    // a foreign file. Leaving it out would drop a frame from the middle of an animation, so the
    // whole run fails.
    test::writeBytes(folder + "/2.jpg", firstBytes(jpeg, jpeg.size() / 2));
    const Bytes old{'o', 'l', 'd'};
    test::writeBytes(out(), old);
    EXPECT_EQ(fit({folder}), 1);
    EXPECT_EQ(m_out.str(), "Cannot use " + folder +
                               "/2.jpg: the JPEG data ends before its end marker" +
                               formatsAdvice() + "\n");
    EXPECT_EQ(test::readBytes(out()), old);
}

TEST_F(FitCommandTest, TheFormatsReadAreQtsOwnByTheirUsualNames) {
    const std::string formats = pictures::readableFormats();
    for (const char* name : {"BMP", "GIF", "JPEG", "PNG"}) {
        EXPECT_NE(formats.find(name), std::string::npos) << formats;
    }
    // Qt's other names for the same formats are left out.
    for (const char* alias : {"JPG", "JFIF", "TIF,"}) {
        EXPECT_EQ(formats.find(alias), std::string::npos) << formats;
    }
    EXPECT_TRUE(formats.find(" and ") != std::string::npos) << formats;
}

}  // namespace
}  // namespace reelforge
