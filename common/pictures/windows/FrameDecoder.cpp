// The decoders of Windows Imaging Component, over the file through the system layer. Each
// frame is converted to words 0xAARRGGBB and copied a strip of rows at a time straight into
// the picture; a GIF's frames, which WIC gives as the images stored, are composed here as
// Qt composes them on Linux.
#include "pictures/FrameDecoder.h"

#include <wincodec.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>
#include <new>

#include "bytes/ByteOrder.h"
#include "names/AsciiCase.h"
#include "pictures/ByteSource.h"
#include "pictures/GifComposer.h"
#include "pictures/GifLayout.h"
#include "pictures/PictureError.h"
#include "pictures/PictureReader.h"
#include "pictures/Resample.h"
#include "pictures/Signature.h"
#include "pictures/windows/Containers.h"
#include "pictures/windows/FileStream.h"
#include "sys/windows/Com.h"

namespace pictures {

namespace {

using sys::ComRef;

// Rows copied at a time: the converter's own buffers stay small, whatever the width.
constexpr UINT kStripRows = 64;

// The decoder's own name for its format, for a container this program does not know.
std::string extensionOf(IWICBitmapDecoder& decoder) {
    ComRef<IWICBitmapDecoderInfo> info;
    if (FAILED(decoder.GetDecoderInfo(info.out()))) {
        return {};
    }
    return firstExtensionOf(*info.get());
}

class WicFrameDecoder final : public FrameDecoder {
public:
    WicFrameDecoder(sys::File& file, std::optional<CheckedFormat> signature)
        : m_file(file), m_signature(signature) {
        sys::enterApartment();
        if (signature) {
            m_formatName = formatName(*signature);
        }
        *m_stream.out() = FileStream::create(file);
        const HRESULT result =
            CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IWICImagingFactory, reinterpret_cast<void**>(m_factory.out()));
        if (FAILED(result)) {
            throw PictureError(PictureError::Kind::Unreadable,
                               failureText("starting the image codecs", result));
        }
    }

    std::string unsignedFormat() override {
        seekToStart();
        const HRESULT result = m_factory->CreateDecoderFromStream(
            m_stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, m_decoder.out());
        rethrowReadFailure();
        if (result == E_OUTOFMEMORY) {
            throw std::bad_alloc();
        }
        GUID container{};
        if (FAILED(result) || FAILED(m_decoder->GetContainerFormat(&container)) ||
            hasSignature(container)) {
            // No codec takes it, or one guesses a format that has a signature: none.
            m_decoder.out();
            return {};
        }
        std::string name = containerName(container);
        if (name.empty()) {
            name = extensionOf(*m_decoder.get());
        }
        if (name.empty()) {
            m_decoder.out();
            return {};
        }
        m_formatName = names::asciiUppered(name);
        return name;
    }

    std::optional<PictureSize> size() override {
        if (m_signature == CheckedFormat::Gif) {
            const GifLayout& layout = gifLayout();
            return PictureSize{layout.screenWidth, layout.screenHeight};
        }
        if (m_signature == CheckedFormat::Png) {
            return pngSize();
        }
        ComRef<IWICBitmapFrameDecode> frame;
        UINT width = 0;
        UINT height = 0;
        // A decoder that cannot tell it says why when the frame is decoded.
        const bool told = SUCCEEDED(decoder().GetFrame(0, frame.out())) &&
                          SUCCEEDED(frame->GetSize(&width, &height));
        rethrowReadFailure();
        if (!told) {
            return std::nullopt;
        }
        return PictureSize{width, height};
    }

    // The frames of an animation; for a GIF, its images as its bytes hold them, counted by
    // the walk that composes them.
    int frameCount() override {
        if (m_signature == CheckedFormat::Gif) {
            return static_cast<int>(std::min<std::uint64_t>(gifLayout().imageCount, INT_MAX));
        }
        UINT count = 0;
        check(decoder().GetFrameCount(&count), "counting the frames");
        return static_cast<int>(std::min<UINT>(count, INT_MAX));
    }

    Picture next(const std::string& formatName) override {
        m_formatName = formatName;
        if (m_signature == CheckedFormat::Gif) {
            return nextGifFrame();
        }
        Picture picture = decoded(m_read);
        ++m_read;
        putOverBlack(picture);
        return picture;
    }

private:
    void seekToStart() {
        check(m_stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), "reading the file");
    }

    // The file's read that failed under a codec, which only said that it failed.
    void rethrowReadFailure() {
        try {
            m_stream->rethrowFailure();
        } catch (const sys::Error& error) {
            throw PictureError(PictureError::Kind::Unreadable, sys::plainReasonOf(error));
        }
    }

    void check(HRESULT result, const std::string& step) {
        rethrowReadFailure();
        if (result == E_OUTOFMEMORY) {
            throw std::bad_alloc();
        }
        if (FAILED(result)) {
            throw PictureError(PictureError::Kind::Damaged, "the " + m_formatName +
                                                                " data is damaged or cut short (" +
                                                                failureText(step, result) + ")");
        }
    }

    // The decoder of the format the signature told, or the one unsignedFormat() found.
    IWICBitmapDecoder& decoder() {
        if (m_decoder.get() != nullptr) {
            return *m_decoder.get();
        }
        if (!m_signature) {
            throw PictureError(PictureError::Kind::NotAPicture, "not a picture");
        }
        const HRESULT found =
            m_factory->CreateDecoder(containerOf(*m_signature), nullptr, m_decoder.out());
        if (found == WINCODEC_ERR_COMPONENTNOTFOUND) {
            throw PictureError(
                PictureError::Kind::NotAPicture,
                "a " + m_formatName + " picture, a format the system's codecs here do not read");
        }
        check(found, "finding the " + m_formatName + " decoder");
        seekToStart();
        const HRESULT read = m_decoder->Initialize(m_stream.get(), WICDecodeMetadataCacheOnDemand);
        if (FAILED(read)) {
            m_decoder.out();  // not kept half open: a later call fails the same way
        }
        check(read, "reading the " + m_formatName + " header");
        return *m_decoder.get();
    }

    // A PNG's size from its IHDR chunk, whose signature and place the cut check has seen:
    // some PNG decoders decode every pixel as soon as they are opened, before the size could
    // be refused.
    std::optional<PictureSize> pngSize() {
        std::array<std::uint8_t, 8> size{};
        try {
            if (!FileBytes(m_file).readExact(16, size)) {
                return std::nullopt;
            }
        } catch (const sys::Error& error) {
            throw PictureError(PictureError::Kind::Unreadable, sys::plainReasonOf(error));
        }
        return PictureSize{endian::readBe32(size.data()), endian::readBe32(size.data() + 4)};
    }

    const GifLayout& gifLayout() {
        if (!m_gif) {
            try {
                m_gif = gifLayoutOf(FileBytes(m_file), kMostFramesRead);
            } catch (const sys::Error& error) {
                throw PictureError(PictureError::Kind::Unreadable, sys::plainReasonOf(error));
            }
        }
        return *m_gif;
    }

    // The GIF's next image drawn over what the ones before left.
    Picture nextGifFrame() {
        const GifLayout& layout = gifLayout();
        if (!m_composer) {
            m_composer = std::make_unique<GifComposer>(layout);
        }
        const std::size_t index = m_composer->drawn();
        if (index >= layout.images.size()) {
            throw PictureError(PictureError::Kind::Damaged,
                               "the GIF data is damaged or cut short (it has no image " +
                                   std::to_string(index + 1) + ")");
        }
        const GifImage& image = layout.images[index];
        if (image.hasColours) {
            m_composer->drawNext(decoded(m_read).view());
        } else {
            // Pixels without colours are transparent, as Qt shows them; the codecs are not
            // asked, since some fail on them outright.
            Picture none(static_cast<int>(image.width), static_cast<int>(image.height));
            std::fill(none.words().begin(), none.words().end(), 0u);
            m_composer->drawNext(none.view());
        }
        ++m_read;
        return m_composer->frame();
    }

    // Frame `index`'s pixels as words 0xAARRGGBB, as stored.
    Picture decoded(UINT index) {
        ComRef<IWICBitmapFrameDecode> frame;
        check(decoder().GetFrame(index, frame.out()), "reading frame " + std::to_string(index + 1));
        UINT width = 0;
        UINT height = 0;
        check(frame->GetSize(&width, &height), "reading the picture size");
        refuseSize(width, height);
        ComRef<IWICFormatConverter> converter;
        check(m_factory->CreateFormatConverter(converter.out()), "reading the pixel layout");
        // 32bppBGRA in memory is B, G, R, A: the word 0xAARRGGBB on a little-endian machine.
        check(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA,
                                    WICBitmapDitherTypeNone, nullptr, 0.0,
                                    WICBitmapPaletteTypeCustom),
              "reading the pixel layout");
        Picture picture(static_cast<int>(width), static_cast<int>(height));
        const UINT stride = 4 * width;
        for (UINT y = 0; y < height; y += kStripRows) {
            const UINT rows = std::min(kStripRows, height - y);
            const WICRect strip{0, static_cast<INT>(y), static_cast<INT>(width),
                                static_cast<INT>(rows)};
            check(converter->CopyPixels(&strip, stride, stride * rows,
                                        reinterpret_cast<BYTE*>(picture.row(static_cast<int>(y)))),
                  "decoding the pixels");
        }
        return picture;
    }

    // A frame after the first, whose size the reader did not see, is held to the same limit.
    void refuseSize(UINT width, UINT height) const {
        const std::string size = std::to_string(width) + " × " + std::to_string(height);
        if (width == 0 || height == 0) {
            throw PictureError(PictureError::Kind::Damaged,
                               "the " + m_formatName +
                                   " data is damaged or cut short (a frame of " + size +
                                   " pixels)");
        }
        if (width > static_cast<UINT>(kLargestResampledSide) ||
            height > static_cast<UINT>(kLargestResampledSide) ||
            std::uint64_t{width} * height > kMostPixels) {
            throw PictureError(PictureError::Kind::TooLarge,
                               "a " + m_formatName + " frame of " + size +
                                   " pixels is more than --fit reads (" +
                                   std::to_string(kMostPixels >> 20) + " Mpixel)");
        }
    }

    sys::File& m_file;
    std::optional<CheckedFormat> m_signature;
    std::string m_formatName;
    ComRef<FileStream> m_stream;
    ComRef<IWICImagingFactory> m_factory;
    ComRef<IWICBitmapDecoder> m_decoder;
    std::optional<GifLayout> m_gif;
    std::unique_ptr<GifComposer> m_composer;
    UINT m_read = 0;
};

}  // namespace

std::unique_ptr<FrameDecoder> FrameDecoder::open(sys::File& file,
                                                 std::optional<CheckedFormat> signature) {
    return std::make_unique<WicFrameDecoder>(file, signature);
}

}  // namespace pictures
