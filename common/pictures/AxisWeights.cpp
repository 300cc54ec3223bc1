#include "pictures/AxisWeights.h"

#include <algorithm>
#include <cassert>
#include <numeric>

namespace pictures {

AxisWeights::AxisWeights(std::int64_t sourceLength, std::int64_t scaledLength, std::int64_t first,
                         int count) {
    assert(sourceLength >= 1 && sourceLength <= std::int64_t{1} << 26);
    assert(scaledLength >= 1 && scaledLength <= std::int64_t{1} << 35);
    assert(first >= 0 && count >= 0 && first + count <= scaledLength);
    const std::int64_t divisor = std::gcd(sourceLength, scaledLength);
    m_total = static_cast<std::uint64_t>(sourceLength / divisor);
    m_firstSource.reserve(static_cast<std::size_t>(count));
    m_start.reserve(static_cast<std::size_t>(count) + 1);
    m_start.push_back(0);
    for (std::int64_t k = first; k < first + count; ++k) {
        // In units of 1/scaledLength of a source pixel.
        const std::int64_t from = k * sourceLength;
        const std::int64_t to = from + sourceLength;
        const std::int64_t firstSource = from / scaledLength;
        const std::int64_t lastSource = (to - 1) / scaledLength;
        m_firstSource.push_back(static_cast<int>(firstSource));
        for (std::int64_t j = firstSource; j <= lastSource; ++j) {
            const std::int64_t covered =
                std::min(to, (j + 1) * scaledLength) - std::max(from, j * scaledLength);
            m_weights.push_back(static_cast<std::uint32_t>(covered / divisor));
        }
        m_start.push_back(m_weights.size());
    }
}

}  // namespace pictures
