// The resampler on pictures made here: block means, ratios worked by hand, flat colours, and
// where Fit and Fill put a picture in the frame.
#include "pictures/Resample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace pictures {
namespace {

using PixelAt = std::function<std::uint32_t(int x, int y)>;

// Pixels in rows longer than the picture, the words past its width white, so that a read past
// a row's end shows.
class PaddedPicture {
public:
    PaddedPicture(int width, int height, const PixelAt& pixel)
        : m_width(width),
          m_height(height),
          m_stride(width + 3),
          m_words(static_cast<std::size_t>(m_stride) * static_cast<std::size_t>(height),
                  0xffffffffu) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                m_words[static_cast<std::size_t>(y * m_stride + x)] = pixel(x, y);
            }
        }
    }
    PictureView view() const { return {m_width, m_height, m_words.data(), m_stride}; }

private:
    int m_width;
    int m_height;
    int m_stride;
    std::vector<std::uint32_t> m_words;
};

// A different-looking value for every (x, y, channel), the same on every run.
std::uint8_t noise(int x, int y, int channel) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                      static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(channel) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<std::uint8_t>(h);
}

std::uint32_t noisePixel(int x, int y) {
    return rgbWord(noise(x, y, 0), noise(x, y, 1), noise(x, y, 2));
}

// Column x in red and green, row y in blue (for pictures of at most 256 rows).
std::uint32_t placePixel(int x, int y) {
    return rgbWord(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8),
                   static_cast<std::uint8_t>(y));
}

std::uint8_t channelOf(std::uint32_t pixel, int channel) {
    return static_cast<std::uint8_t>(pixel >> (16 - 8 * channel));
}

void expectPixelsEqual(const PictureView& actual, const PictureView& expected, int left = 0,
                       int top = 0) {
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            ASSERT_EQ(actual.row(top + y)[left + x], expected.row(y)[x])
                << "at " << left + x << "," << top + y;
        }
    }
}

TEST(Resample, WholeRatioReductionsAreTheBlockMeansRoundedHalfUp) {
    struct Case {
        int width, height, outWidth, outHeight;
    };
    const Case cases[] = {
        {12, 8, 6, 4},   // 2:1 both ways
        {12, 9, 4, 3},   // 3:1 both ways
        {12, 9, 6, 3},   // 2:1 across, 3:1 down
        {12, 8, 4, 4},   // 3:1 across, 2:1 down
        {2, 2, 1, 1},    // one block
        {30, 1, 10, 1},  // one row
        // Runs longer than the 256 pixels summed at a time.
        {600, 2, 1, 1},
        {1030, 3, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " to " << c.outWidth << "x" << c.outHeight);
        const PaddedPicture source(c.width, c.height, noisePixel);
        const Picture out = resampled(source.view(), c.outWidth, c.outHeight);
        ASSERT_EQ(out.width(), c.outWidth);
        ASSERT_EQ(out.height(), c.outHeight);
        const int across = c.width / c.outWidth;
        const int down = c.height / c.outHeight;
        const int count = across * down;
        for (int y = 0; y < c.outHeight; ++y) {
            for (int x = 0; x < c.outWidth; ++x) {
                for (int channel = 0; channel < 3; ++channel) {
                    int sum = 0;
                    for (int v = 0; v < down; ++v) {
                        for (int u = 0; u < across; ++u) {
                            sum += noise(x * across + u, y * down + v, channel);
                        }
                    }
                    ASSERT_EQ(channelOf(out.row(y)[x], channel), (sum + count / 2) / count)
                        << x << "," << y << " channel " << channel;
                }
                ASSERT_EQ(out.row(y)[x] >> 24, 0xffu);
            }
        }
    }
}

TEST(Resample, AMeanOfExactlyOneHalfRoundsUp) {
    const std::uint32_t pair[] = {rgbWord(1, 0, 254), rgbWord(2, 255, 255)};
    const PictureView source{2, 1, pair, 2};
    EXPECT_EQ(resampled(source, 1, 1).row(0)[0], rgbWord(2, 128, 255));
}

// A row of values resampled to another length, worked by hand in units of 1/outLength of a
// source pixel.
struct RatioCase {
    const char* what;
    std::vector<std::uint8_t> values;
    std::vector<std::uint8_t> expected;
};

const RatioCase kRatioCases[] = {
    // Each of 3 covers 5/3: weights 3,2 | 1,3,1 | 2,3, over 5.
    // (0·3 + 255·2) / 5 = 102; (255 + 100·3 + 7) / 5 = 112.4; (7·2 + 50·3) / 5 = 32.8.
    {"5 to 3", {0, 255, 100, 7, 50}, {102, 112, 33}},
    // Each of 2 covers 3/2: weights 2,1 | 1,2, over 3.
    // (10·2 + 200) / 3 = 73.3; (200 + 31·2) / 3 = 87.3.
    {"3 to 2", {10, 200, 31}, {73, 87}},
    // Scaling up, each of 3 covers 2/3: weights 2 | 1,1 | 2, over 2; the middle one straddles.
    {"2 to 3", {0, 255}, {0, 128, 255}},
    // Scaling up, each of 4 covers 3/4: weights 3 | 1,2 | 2,1 | 3, over 3; the middle two
    // straddle. 90; (90 + 30·2) / 3 = 50; (30·2 + 240) / 3 = 100; 240.
    {"3 to 4", {90, 30, 240}, {90, 50, 100, 240}},
};

// 517 pixels to 2: each covers 258.5, in halves of a pixel: 258 whole pixels of weight 2 and
// the middle one of weight 1, over 517. Values chosen so that the middle one tips the rounding:
// two 1s on the left, 255 in the middle and one 1 on the right give (2·2 + 255) / 517 = 0.501
// and (255 + 2) / 517 = 0.497.
RatioCase longRuns() {
    std::vector<std::uint8_t> values(517, 0);
    values[10] = 1;
    values[200] = 1;
    values[258] = 255;
    values[400] = 1;
    return {"517 to 2", values, {1, 0}};
}

TEST(Resample, NonWholeRatiosWeighPartPixelsByTheirPart) {
    std::vector<RatioCase> cases(std::begin(kRatioCases), std::end(kRatioCases));
    cases.push_back(longRuns());
    for (const RatioCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int length = static_cast<int>(c.values.size());
        const int outLength = static_cast<int>(c.expected.size());
        // The values once in red along a row, once in green down a column; the other channels
        // hold a flat colour, which must stay.
        const PaddedPicture row(length, 1, [&](int x, int) {
            return rgbWord(c.values.at(static_cast<std::size_t>(x)), 9, 9);
        });
        const PaddedPicture column(1, length, [&](int, int y) {
            return rgbWord(9, c.values.at(static_cast<std::size_t>(y)), 9);
        });
        const Picture across = resampled(row.view(), outLength, 1);
        const Picture down = resampled(column.view(), 1, outLength);
        for (int k = 0; k < outLength; ++k) {
            const std::uint8_t expected = c.expected.at(static_cast<std::size_t>(k));
            EXPECT_EQ(across.row(0)[k], rgbWord(expected, 9, 9)) << "across " << k;
            EXPECT_EQ(down.row(k)[0], rgbWord(9, expected, 9)) << "down " << k;
        }
    }
}

TEST(Resample, AFlatColourStaysExactlyThatColourAtAnyRatio) {
    struct Case {
        int width, height, outWidth, outHeight;
    };
    const Case cases[] = {
        {7, 5, 3, 2},
        {5, 3, 7, 11},
        {1, 1, 320, 240},
        {641, 479, 320, 240},
        {999, 17, 1, 1},
        {4001, 3, 320, 2},
        {3, 4001, 1, 240},
        // A sum of weights above 2^23 for every pixel: the mean is taken by division.
        {4099, 2053, 320, 240},
    };
    const std::uint32_t colours[] = {rgbWord(0, 0, 0), rgbWord(255, 255, 255), rgbWord(1, 128, 254),
                                     rgbWord(37, 201, 99)};
    for (const Case& c : cases) {
        for (const std::uint32_t colour : colours) {
            SCOPED_TRACE(testing::Message()
                         << c.width << "x" << c.height << " to " << c.outWidth << "x" << c.outHeight
                         << " colour " << std::hex << colour);
            const std::vector<std::uint32_t> flat(
                static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height), colour);
            const Picture out =
                resampled({c.width, c.height, flat.data(), c.width}, c.outWidth, c.outHeight);
            for (int y = 0; y < c.outHeight; ++y) {
                for (int x = 0; x < c.outWidth; ++x) {
                    ASSERT_EQ(out.row(y)[x], colour) << x << "," << y;
                }
            }
        }
    }
}

TEST(Resample, ScalingUpByAWholeFactorRepeatsEachPixel) {
    const PaddedPicture source(32, 24, noisePixel);
    const Picture frame = fitToFrame(source.view(), FitMode::Fit);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(frame.row(y)[x], noisePixel(x / 10, y / 10)) << x << "," << y;
        }
    }
}

TEST(Resample, APictureOfTheSizeAskedIsCopied) {
    const PaddedPicture odd(7, 5, noisePixel);
    const PaddedPicture frameSized(320, 240, noisePixel);
    expectPixelsEqual(resampled(odd.view(), 7, 5).view(), odd.view());
    for (const FitMode mode : {FitMode::Fit, FitMode::Fill}) {
        const Picture frame = fitToFrame(frameSized.view(), mode);
        ASSERT_EQ(frame.width(), 320);
        ASSERT_EQ(frame.height(), 240);
        expectPixelsEqual(frame.view(), frameSized.view());
    }
}

TEST(Resample, FitCentresThePictureOnBlackWithAnOddPixelOfMarginRightOrBelow) {
    struct Case {
        int width, height;
        // Where the picture lands in the frame.
        int left, top, shownWidth, shownHeight;
    };
    const Case cases[] = {
        {640, 240, 0, 60, 320, 120},   // 60 rows above and below
        {321, 240, 0, 0, 320, 239},    // 239.25 rows rounded down, the one spare row below
        {100, 100, 40, 0, 240, 240},   // 40 columns either side
        {1, 1000, 159, 0, 1, 240},     // 0.24 columns made 1; 159 on the left, 160 on the right
        {1000, 1, 0, 119, 320, 1},     // 0.32 rows made 1; 119 above, 120 below
        {4000, 3000, 0, 0, 320, 240},  // the frame's own shape fills it
        {427, 240, 0, 30, 320, 180},   // 179.86 rows rounded up; 30 above and below
    };
    const std::uint32_t colour = rgbWord(18, 52, 86);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const std::vector<std::uint32_t> flat(
            static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height), colour);
        const Picture frame = fitToFrame({c.width, c.height, flat.data(), c.width}, FitMode::Fit);
        ASSERT_EQ(frame.width(), 320);
        ASSERT_EQ(frame.height(), 240);
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const bool shown = x >= c.left && x < c.left + c.shownWidth && y >= c.top &&
                                   y < c.top + c.shownHeight;
                ASSERT_EQ(frame.row(y)[x], shown ? colour : rgbWord(0, 0, 0)) << x << "," << y;
            }
        }
    }
}

TEST(Resample, FitPlacesThePictureAsResampledToItsScaledSize) {
    const PaddedPicture source(640, 240, noisePixel);
    const Picture frame = fitToFrame(source.view(), FitMode::Fit);
    expectPixelsEqual(frame.view(), resampled(source.view(), 320, 120).view(), 0, 60);
}

TEST(Resample, FillCropsEvenlyWithAnOddPixelCutFromTheRightOrTheBottom) {
    // Pictures already as tall (or as wide) as the frame, so each pixel shown is a source pixel
    // and the placement code says which one.
    struct Case {
        int width, height;
        // The source pixel shown at the frame's top left.
        int left, top;
    };
    const Case cases[] = {
        {640, 240, 160, 0},  // 160 columns cut each side
        {641, 240, 160, 0},  // 160 on the left, 161 on the right
        {320, 241, 0, 0},    // the one spare row cut below
        {320, 243, 0, 1},    // 1 row above, 2 below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const PaddedPicture source(c.width, c.height, placePixel);
        const Picture frame = fitToFrame(source.view(), FitMode::Fill);
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                ASSERT_EQ(frame.row(y)[x], placePixel(c.left + x, c.top + y)) << x << "," << y;
            }
        }
    }
}

TEST(Resample, FillOfATallPictureShowsTheMiddleRowsOfItsScaledForm) {
    // 240 × 320 scales to 320 × 426.67, rounded to 427: 187 rows cut, 93 above and 94 below.
    const PaddedPicture source(240, 320, noisePixel);
    const Picture frame = fitToFrame(source.view(), FitMode::Fill);
    const Picture scaled = resampled(source.view(), 320, 427);
    const PictureView middle{320, 240, scaled.row(93), 320};
    expectPixelsEqual(frame.view(), middle);
}

TEST(Resample, FillOfAVeryWidePictureShowsTheColumnsAtItsMiddle) {
    // 20000 × 2 scales by 120 to 2,400,000 × 240; the frame shows scaled columns 1,199,840 on,
    // the 80th of source column 9998 on: 40 columns of 9998, 120 each of 9999 and 10000, and
    // 40 of 10001. Each source row makes 120 rows.
    const PaddedPicture source(20000, 2, placePixel);
    const Picture frame = fitToFrame(source.view(), FitMode::Fill);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const int column = x < 40 ? 9998 : x < 160 ? 9999 : x < 280 ? 10000 : 10001;
            ASSERT_EQ(frame.row(y)[x], placePixel(column, y / 120)) << x << "," << y;
        }
    }
}

TEST(Resample, PicturesAndSizesWithoutPixelsOrTooLargeAreRefused) {
    const std::uint32_t pixel = rgbWord(1, 2, 3);
    const PictureView one{1, 1, &pixel, 1};
    EXPECT_THROW(resampled({0, 5, &pixel, 1}, 3, 3), std::invalid_argument);
    EXPECT_THROW(resampled(one, 0, 3), std::invalid_argument);
    EXPECT_THROW(resampled(one, 3, -1), std::invalid_argument);
    EXPECT_THROW(fitToFrame({5, 0, &pixel, 5}, FitMode::Fit), std::invalid_argument);
    // Refused on its size, before a pixel is read.
    EXPECT_THROW(fitToFrame({kLargestResampledSide + 1, 1, &pixel, 1}, FitMode::Fill),
                 std::length_error);
    EXPECT_THROW(resampled(one, 1, kLargestResampledSide + 1), std::length_error);
}

}  // namespace
}  // namespace pictures
