// The rounded mean against its definition, on both sides of the total where the multiply
// gives way to a division.
#include "pictures/RoundedMean.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pictures {
namespace {

TEST(RoundedMean, RoundsEveryMeanToTheNearestHalfUp) {
    const std::uint64_t totals[] = {1,
                                    2,
                                    3,
                                    6,
                                    255,
                                    1250,
                                    (std::uint64_t{1} << 23) - 1,
                                    std::uint64_t{1} << 23,
                                    (std::uint64_t{1} << 23) + 1,
                                    12'006'001,
                                    20'000'000,
                                    (std::uint64_t{1} << 52) - 3,
                                    std::uint64_t{1} << 52};
    for (const std::uint64_t total : totals) {
        SCOPED_TRACE(total);
        const RoundedMean mean(total);
        // Sums of total × value + remainder, the remainders either side of one half.
        const std::uint64_t remainders[] = {
            0, 1, total / 2 - (total > 1), total / 2, total / 2 + 1, total - 1};
        for (std::uint64_t value = 0; value <= 255; ++value) {
            for (const std::uint64_t remainder : remainders) {
                if (remainder >= total || (value == 255 && remainder > 0)) {
                    continue;
                }
                const std::uint64_t sum = value * total + remainder;
                const std::uint64_t expected = value + (2 * remainder >= total ? 1 : 0);
                ASSERT_EQ(mean(sum), expected) << "sum " << sum;
            }
        }
    }
}

}  // namespace
}  // namespace pictures
