/*
 * Works out once, in integers only, which source pixels each requested scaled pixel overlaps and
 * by how much.
 */
#include "pictures/AxisWeights.h"

#include <algorithm>
#include <cassert>
#include <numeric>

namespace pictures {

AxisWeights::AxisWeights(std::int64_t sourceLength, std::int64_t scaledLength, std::int64_t first,
                         int count) {
    // Within these limits k * sourceLength stays below 2^57, so the products below fit in 64 bits.
    assert(sourceLength >= 1 && sourceLength <= std::int64_t{1} << 24);
    assert(scaledLength >= 1 && scaledLength <= std::int64_t{1} << 33);
    assert(first >= 0 && count >= 0 && first + count <= scaledLength);
    const std::int64_t divisor = std::gcd(sourceLength, scaledLength);
    m_total = static_cast<std::uint64_t>(sourceLength / divisor);
    // A whole source pixel lies inside a scaled one only when scaling down, where
    // scaledLength < sourceLength ≤ 2^24.
    m_wholeWeight = static_cast<std::uint32_t>(std::min(scaledLength, sourceLength) / divisor);
    m_runs.reserve(static_cast<std::size_t>(count));
    for (std::int64_t k = first; k < first + count; ++k) {
        // In units of 1/scaledLength of a source pixel.
        const std::int64_t from = k * sourceLength;
        const std::int64_t to = from + sourceLength;
        const std::int64_t firstSource = from / scaledLength;
        // `to` is exclusive, so to - 1 keeps out a source pixel that only touches the end: for 3 →
        // 2, scaled pixel 0 covers [0, 3), which is sources 0 and 1 with weights 2 and 1.
        const std::int64_t lastSource = (to - 1) / scaledLength;
        const auto covered = [&](std::int64_t j) {
            const std::int64_t part =
                std::min(to, (j + 1) * scaledLength) - std::max(from, j * scaledLength);
            // Both ends of the overlap are multiples of the divisor, so nothing is lost here.
            return static_cast<std::uint32_t>(part / divisor);
        };
        m_runs.push_back({static_cast<int>(firstSource),
                          static_cast<int>(lastSource - firstSource + 1), covered(firstSource),
                          covered(lastSource)});
    }
}

}  // namespace pictures
