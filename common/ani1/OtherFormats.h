// What a file that is given as an ANI1 animation is instead, told by its first bytes: the
// formats a user may take for one (a firmware image, a picture, a Windows animated cursor,
// which is named .ani too). The few signatures these formats begin with are written here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ani1 {

enum class OtherFormat { HxfImage, Png, Bmp, Jpeg, Gif, AnimatedCursor };

// The number of leading bytes otherFormatOf looks at (an HXF image's header).
inline constexpr std::size_t kOtherFormatHeadSize = 64;

// The HXF image header's magic at its start and its title at byte 32, as the image tool
// writes them; either one tells an image, so that one with a damaged field is still named.
inline constexpr std::string_view kHxfMagic = "WADF0100200801291107";
inline constexpr std::string_view kHxfTitle = "Chinachip PMP firmware V1.0";
inline constexpr std::size_t kHxfTitleOffset = 32;
static_assert(kHxfTitleOffset + kHxfTitle.size() <= kOtherFormatHeadSize);

// Nothing when the bytes begin as none of these (an ANI1 animation among them). Fewer
// bytes than kOtherFormatHeadSize are fine.
std::optional<OtherFormat> otherFormatOf(std::span<const std::uint8_t> head);
// "BM" and an info header size in use (OS/2 1.x, Windows 3.x, the Adobe variants, OS/2 2.x,
// V4, V5): two letters alone begin too many other files.
bool beginsAsBmp(std::span<const std::uint8_t> head);
// "an HXF firmware image", "a PNG picture", …, "a Windows animated cursor"
std::string_view describe(OtherFormat format);
// True for the pictures (PNG, BMP, JPEG, GIF).
bool isPicture(OtherFormat format);

}  // namespace ani1
