// The Windows form of the picture reader: the stream the system's codecs read the file
// through, a failed read coming back as the system layer's error, the formats the installed
// codecs read, and the signature told before any codec is asked.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <tuple>
#include <vector>

#include "PictureFiles.h"
#include "TempFolder.h"
#include "pictures/PictureFormat.h"
#include "pictures/PictureReader.h"
#include "pictures/ReadableFormats.h"
#include "pictures/windows/FileStream.h"
#include "sys/File.h"
#include "sys/windows/Com.h"

namespace pictures {
namespace {

using common::test::Bytes;

// The path of a file of six bytes in `folder`.
std::string sixBytes(const common::test::TempDir& folder) {
    const std::string path = folder.file("six");
    common::test::writeBytes(common::test::pathOf(path), {'a', 'b', 'c', 'd', 'e', 'f'});
    return path;
}

class FileStreamTest : public testing::Test {
protected:
    ~FileStreamTest() override { sys::File::clearReadFault(); }

    common::test::TempDir m_folder;
    std::string m_path = sixBytes(m_folder);
    sys::File m_file = sys::File::openRead(m_path);
};

LARGE_INTEGER offset(LONGLONG value) {
    LARGE_INTEGER offset{};
    offset.QuadPart = value;
    return offset;
}

TEST_F(FileStreamTest, ReadsFromWhereItWasSoughtToAndNoFurtherThanTheEnd) {
    sys::ComRef<FileStream> stream;
    *stream.out() = FileStream::create(m_file);
    char bytes[8] = {};
    ULONG read = 0;
    ASSERT_EQ(stream->Read(bytes, 2, &read), S_OK);
    EXPECT_EQ(std::string(bytes, read), "ab");
    ULARGE_INTEGER at{};
    const struct {
        LONGLONG move;
        DWORD origin;
        ULONGLONG at;
        const char* next;
    } seeks[] = {
        {1, STREAM_SEEK_CUR, 3, "def"},
        {-2, STREAM_SEEK_END, 4, "ef"},
        {0, STREAM_SEEK_SET, 0, "abcdef"},
        {10, STREAM_SEEK_SET, 10, ""},
    };
    for (const auto& seek : seeks) {
        ASSERT_EQ(stream->Seek(offset(seek.move), seek.origin, &at), S_OK) << seek.next;
        EXPECT_EQ(at.QuadPart, seek.at);
        ASSERT_EQ(stream->Read(bytes, sizeof bytes, &read), S_OK) << seek.next;
        EXPECT_EQ(std::string(bytes, read), seek.next);
    }
    EXPECT_EQ(stream->Seek(offset(-1), STREAM_SEEK_SET, &at), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek(offset(0), 7, &at), STG_E_INVALIDFUNCTION);
}

TEST_F(FileStreamTest, TellsItsSizeButNoNameAndTakesNoWrite) {
    sys::ComRef<FileStream> stream;
    *stream.out() = FileStream::create(m_file);
    STATSTG status{};
    ASSERT_EQ(stream->Stat(&status, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(status.cbSize.QuadPart, 6u);
    EXPECT_EQ(status.type, static_cast<DWORD>(STGTY_STREAM));
    // Without a name no codec can open the file itself.
    EXPECT_EQ(status.pwcsName, nullptr);
    ULONG written = 1;
    EXPECT_EQ(stream->Write("x", 1, &written), STG_E_ACCESSDENIED);
    EXPECT_EQ(written, 0u);
    ULARGE_INTEGER size{};
    EXPECT_EQ(stream->SetSize(size), STG_E_ACCESSDENIED);
    IStream* copy = stream.get();
    EXPECT_EQ(stream->Clone(&copy), E_NOTIMPL);
    EXPECT_EQ(copy, nullptr);
}

TEST_F(FileStreamTest, CountsItsReferences) {
    FileStream* stream = FileStream::create(m_file);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(stream->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    IStream* asStream = nullptr;
    ASSERT_EQ(stream->QueryInterface(IID_IStream, reinterpret_cast<void**>(&asStream)), S_OK);
    ISequentialStream* sequential = nullptr;
    ASSERT_EQ(stream->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&sequential)),
              S_OK);
    void* other = stream;
    EXPECT_EQ(stream->QueryInterface(IID_IPersist, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(stream->AddRef(), 5u);
    EXPECT_EQ(sequential->Release(), 4u);
    EXPECT_EQ(asStream->Release(), 3u);
    EXPECT_EQ(unknown->Release(), 2u);
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_EQ(stream->Release(), 0u);  // gone
}

TEST_F(FileStreamTest, KeepsAFailedReadForItsCallerToRethrow) {
    sys::ComRef<FileStream> stream;
    *stream.out() = FileStream::create(m_file);
    EXPECT_NO_THROW(stream->rethrowFailure());
    sys::File::failReadOf(m_path, 1, EIO);
    char bytes[4] = {};
    ULONG read = 9;
    EXPECT_EQ(stream->Read(bytes, sizeof bytes, &read), STG_E_READFAULT);
    EXPECT_EQ(read, 0u);
    try {
        stream->rethrowFailure();
        ADD_FAILURE() << "the failure was not kept";
    } catch (const sys::Error& error) {
        EXPECT_EQ(error.error(), EIO);
        EXPECT_EQ(error.path(), m_path);
    }
    EXPECT_NO_THROW(stream->rethrowFailure()) << "rethrown once";
    ASSERT_EQ(stream->Read(bytes, sizeof bytes, &read), S_OK);
    EXPECT_EQ(std::string(bytes, read), "abcd");
}

// Where a read that fails is met while a picture is read.
enum class Stage { Format, FrameCount, Frames, None };

Stage failedStage(const std::string& path, int nth) {
    sys::File file = sys::File::openRead(path, sys::Input::RegularOnly);
    PictureReader reader(file);
    sys::File::failReadOf(path, nth, EIO);
    Stage stage = Stage::Format;
    try {
        reader.format();
        stage = Stage::FrameCount;
        const int frames = reader.frameCount();
        stage = Stage::Frames;
        for (int k = 0; k < frames; ++k) {
            reader.next();
        }
        stage = Stage::None;
    } catch (const PictureError& error) {
        EXPECT_EQ(error.kind(), PictureError::Kind::Unreadable) << nth << ": " << error.what();
        EXPECT_EQ(error.what(), sys::plainReasonOf(sys::Error(EIO, "read", path))) << nth;
    }
    sys::File::clearReadFault();
    return stage;
}

TEST(PictureReaderWindows, EveryReadGoesThroughTheSystemLayerAndItsFailureComesBack) {
    const common::test::TempDir folder;
    const common::test::Pixels pixels = common::test::patternPixels(9, 300, 6);
    common::test::GifSpec gif{3, 2, {0xff0000, 0x00ff00}, 0, {}};
    gif.images = {{0, 0, 3, 2, 0, std::nullopt, false, {}, false, {0, 1, 0, 1, 0, 1}},
                  {1, 0, 1, 1, 0, std::nullopt, false, {}, false, {1}}};
    // Whether the codec reads the file while a frame is decoded, after every walk of the
    // reader's own is done (wine's PNG decoder may read it all when it opens it).
    const std::tuple<const char*, Bytes, bool> files[] = {
        {"tall.bmp", common::test::bmpBytes(pixels, 24), true},
        {"tall.png", common::test::pngBytes(pixels, false), false},
        {"two.gif", common::test::gifBytes(gif), true},
        {"pages.tif", common::test::tiffBytes({pixels, pixels}), true},
    };
    for (const auto& [name, bytes, readsWhileDecoding] : files) {
        const std::string path = folder.file(name);
        common::test::writeBytes(common::test::pathOf(path), bytes);
        // Every read from the first fails the picture, with the system's reason, until the
        // fault falls past the last read; reads fail among the codecs' own too.
        int codecReads = 0;
        int nth = 1;
        for (Stage stage = failedStage(path, nth); stage != Stage::None;
             stage = failedStage(path, ++nth)) {
            codecReads += stage == Stage::Frames ? 1 : 0;
            ASSERT_LT(nth, 1000) << name;
        }
        EXPECT_GT(nth, 2) << name;
        if (readsWhileDecoding) {
            EXPECT_GT(codecReads, 0) << name;
        }
    }
}

TEST(PictureReaderWindows, ListsTheFormatsOfTheInstalledDecoders) {
    const std::string formats = readableFormats();
    // Every Windows since Vista, and wine, has these.
    for (const char* name : {"BMP, ", "GIF, ", "ICO, ", "JPEG, ", "PNG", "TIFF"}) {
        EXPECT_NE(formats.find(name), std::string::npos) << name << " in " << formats;
    }
    // Each by a name of letters and spaces ("JPEG XR"), never an extension list.
    EXPECT_EQ(formats.find_first_of(".;"), std::string::npos) << formats;
    EXPECT_NE(formats.find(" and "), std::string::npos) << formats;
    EXPECT_EQ(formats.find(" and "), formats.rfind(" and ")) << formats;
}

TEST(PictureReaderWindows, TellsAFormatWithASignatureByItBeforeAnyCodec) {
    const Bytes bmp = common::test::bmpBytes(common::test::patternPixels(2, 2), 24);
    const std::string text = "GIF87 is not enough";
    const struct {
        const char* name;
        Bytes start;
        const char* format;
    } cases[] = {
        {"a BMP", bmp, "bmp"},
        // A GIF signature alone, which no codec decodes.
        {"a GIF's first bytes", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, "gif"},
        {"text", Bytes(text.begin(), text.end()), ""},
        // A BMP's header without its signature is no BMP, whatever a codec makes of it.
        {"a BMP without its signature",
         [&bmp] {
             Bytes changed = bmp;
             changed[0] = 'X';
             return changed;
         }(),
         ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pictureFormatOf(c.start), c.format) << c.name;
    }
}

}  // namespace
}  // namespace pictures
