// How the pixels along one axis of a resampled picture draw on the source, as integer weights.
//
// A source of S pixels is scaled to D pixels. Measured in units of 1/D of a source pixel,
// source pixel j covers [j·D, (j+1)·D) and scaled pixel k covers [k·S, (k+1)·S): every
// overlap is a whole number of units, so the weights are exact integers and each scaled pixel's
// weights add up to S. Both lengths are divided by their greatest common divisor, which keeps
// the numbers small (1920 → 320 gives weights of 1 and a total of 6) without changing a result.
//
// The same rule serves scaling up: a scaled pixel then covers part of one source pixel, or the
// end of one and the start of the next, each weighted by the part it covers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pictures {

class AxisWeights {
public:
    // The `count` scaled pixels from `first` on, of a source of `sourceLength` pixels scaled to
    // `scaledLength`. Needs 1 ≤ sourceLength ≤ 2^26, scaledLength ≤ 2^35,
    // first + count ≤ scaledLength.
    AxisWeights(std::int64_t sourceLength, std::int64_t scaledLength, std::int64_t first,
                int count);

    int count() const { return static_cast<int>(m_firstSource.size()); }
    // The first source pixel that scaled pixel k (counted from `first`) draws on.
    int firstSource(int k) const { return m_firstSource[static_cast<std::size_t>(k)]; }
    // The weights of the source pixels it draws on, from firstSource(k) on.
    const std::uint32_t* weights(int k) const {
        return m_weights.data() + m_start[static_cast<std::size_t>(k)];
    }
    int weightCount(int k) const {
        const auto at = static_cast<std::size_t>(k);
        return static_cast<int>(m_start[at + 1] - m_start[at]);
    }
    // What every scaled pixel's weights add up to.
    std::uint64_t total() const { return m_total; }

private:
    std::vector<int> m_firstSource;
    // Where each scaled pixel's weights start in m_weights, and one past the last one's end.
    std::vector<std::size_t> m_start;
    std::vector<std::uint32_t> m_weights;
    std::uint64_t m_total = 0;
};

}  // namespace pictures
