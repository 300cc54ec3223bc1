// The mean of 8-bit values summed with integer weights, rounded half up: a sum of weights
// `total` over values 0..255 is at most 255 × total, and the mean is a value 0..255 again.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

namespace pictures {

class RoundedMean {
public:
    // Needs 1 ≤ total ≤ 2^52.
    explicit RoundedMean(std::uint64_t total) : m_total(total), m_half(total / 2) {
        assert(total >= 1 && total <= std::uint64_t{1} << 52);
        // floor(n / total) is (n × ceil(2^s / total)) >> s for every n with n × total ≤ 2^s;
        // n stays below 256 × total, so 2^s ≥ 256 × total² is enough. The product fits in 64
        // bits while s ≤ 55, so totals up to 2^23 take the multiply and larger ones divide.
        const int shift = 8 + 2 * static_cast<int>(std::bit_width(total));
        if (shift <= 55) {
            m_shift = shift;
            m_multiplier = ((std::uint64_t{1} << shift) + total - 1) / total;
        }
    }

    // Needs sum ≤ 255 × total.
    std::uint32_t operator()(std::uint64_t sum) const {
        const std::uint64_t n = sum + m_half;
        return static_cast<std::uint32_t>(m_multiplier != 0 ? (n * m_multiplier) >> m_shift
                                                            : n / m_total);
    }

private:
    std::uint64_t m_total;
    std::uint64_t m_half;
    std::uint64_t m_multiplier = 0;
    int m_shift = 0;
};

}  // namespace pictures
