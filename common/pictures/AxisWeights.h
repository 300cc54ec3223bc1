// How the pixels along one axis of a resampled picture draw on the source, as integer weights.
//
// A source of S pixels is scaled to D pixels. Measured in units of 1/D of a source pixel,
// source pixel j covers [j·D, (j+1)·D) and scaled pixel k covers [k·S, (k+1)·S): every
// overlap is a whole number of units, so the weights are exact integers and each scaled pixel's
// weights add up to S. Both lengths are divided by their greatest common divisor, which keeps
// the numbers small (1920 → 320 gives weights of 1 and a total of 6) without changing a result.
//
// A scaled pixel covers a run of source pixels: the first and the last perhaps in part, every
// one between them whole, with the same weight D; so the pixels between are summed plainly and
// the sum weighted once. The same rule serves scaling up: a scaled pixel then covers part of
// one source pixel, or the end of one and the start of the next, each weighted by its part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pictures {

class AxisWeights {
public:
    // The `count` scaled pixels from `first` on, of a source of `sourceLength` pixels scaled to
    // `scaledLength`. Needs 1 ≤ sourceLength ≤ 2^24, scaledLength ≤ 2^33,
    // first + count ≤ scaledLength.
    AxisWeights(std::int64_t sourceLength, std::int64_t scaledLength, std::int64_t first,
                int count);

    // The source pixels scaled pixel k (counted from `first`) draws on.
    struct Run {
        int firstSource;
        int count;
        // The weights of the first and the last source pixel of the run (the same pixel when
        // the run has one).
        std::uint32_t firstWeight;
        std::uint32_t lastWeight;
    };

    int count() const { return static_cast<int>(m_runs.size()); }
    const Run& run(int k) const { return m_runs[static_cast<std::size_t>(k)]; }
    // The weight of source pixel `t` of a run.
    std::uint32_t weight(const Run& run, int t) const {
        return t == 0 ? run.firstWeight : t == run.count - 1 ? run.lastWeight : m_wholeWeight;
    }
    // The weight of every source pixel inside a run but its first and last.
    std::uint32_t wholeWeight() const { return m_wholeWeight; }
    // What every scaled pixel's weights add up to.
    std::uint64_t total() const { return m_total; }

private:
    std::vector<Run> m_runs;
    std::uint32_t m_wholeWeight = 0;
    std::uint64_t m_total = 0;
};

}  // namespace pictures
