#include "generator/shapes.h"

#include <algorithm>
#include <cstddef>

#include "korvex.h"

namespace {

// Sorts [first, last) ascending: a byte-wise radix sort for the first round of draws, which
// holds up to 200000 values, and a comparison sort for the short later rounds.
void sortValues(std::vector<int32_t>::iterator first, std::vector<int32_t>::iterator last) {
    const std::ptrdiff_t count = last - first;
    if (count < 4096) {
        std::sort(first, last);
        return;
    }
    // Flipping the sign bit makes the unsigned order the signed one.
    std::vector<uint32_t> keys(static_cast<size_t>(count)), scratch(static_cast<size_t>(count));
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        keys[i] = static_cast<uint32_t>(first[i]) ^ 0x80000000u;
    }
    for (int shift = 0; shift < 32; shift += 8) {
        size_t start[257] = {};
        for (uint32_t key : keys) {
            ++start[((key >> shift) & 0xFF) + 1];
        }
        for (int b = 0; b < 256; ++b) {
            start[b + 1] += start[b];
        }
        for (uint32_t key : keys) {
            scratch[start[(key >> shift) & 0xFF]++] = key;
        }
        keys.swap(scratch);
    }
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        first[i] = static_cast<int32_t>(keys[i] ^ 0x80000000u);
    }
}

}  // namespace

int32_t randomValue(int32_t lo, int32_t hi) { return rnd.next(lo, hi); }

Segment randomSegment(int32_t lo, int32_t hi) {
    int32_t x;
    int32_t y;
    do {
        x = randomValue(lo, hi);
        y = randomValue(lo, hi);
    } while (x == y);
    return Segment{std::min(x, y), std::max(x, y)};
}

std::vector<int32_t> distinctSortedValues(int32_t count, int32_t lo, int32_t hi) {
    // The result is the first count different values in draw order, exactly what collecting the
    // draws one at a time into an ordered set and discarding repeats gives, and it takes the
    // same draws. A tree of 200000 nodes is slow to fill, though, so the draws come in rounds:
    // every round draws as many values as are still missing (each draw adds at most one new
    // value, so no round overshoots the last needed draw) and merges them into the sorted,
    // repeat-free values collected so far.
    std::vector<int32_t> values;
    values.reserve(count);
    while (static_cast<int32_t>(values.size()) < count) {
        const std::ptrdiff_t collected = static_cast<std::ptrdiff_t>(values.size());
        const int32_t missing = count - static_cast<int32_t>(collected);
        for (int32_t i = 0; i < missing; ++i) {
            values.push_back(randomValue(lo, hi));
        }
        sortValues(values.begin() + collected, values.end());
        std::inplace_merge(values.begin(), values.begin() + collected, values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
    }
    return values;
}

bool minimalContainersUnique(int32_t count, const SegmentList& segments) {
    if (count >= 2) {
        const Segment& last = segments[count - 1];
        for (int32_t i = 0; i < count - 1; ++i) {
            if (segments[i].l == last.l && segments[i].r == last.r) {
                return false;
            }
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        const Segment& inner = segments[i];
        int32_t minimalContainers = 0;
        for (int32_t j = 0; j < count; ++j) {
            const Segment& outer = segments[j];
            if (j == i || outer.l > inner.l || inner.r > outer.r) {
                continue;
            }
            bool minimal = true;
            for (int32_t k = 0; k < count && minimal; ++k) {
                const Segment& between = segments[k];
                if (k != i && k != j && outer.l <= between.l && between.l <= inner.l &&
                    inner.r <= between.r && between.r <= outer.r) {
                    minimal = false;
                }
            }
            if (minimal && ++minimalContainers >= 2) {
                return false;
            }
        }
    }
    return true;
}

void smallUniqueTest(int32_t n, int32_t lo, int32_t hi) {
    SegmentList segments(n);
    for (int32_t i = 0; i < n; ++i) {
        do {
            segments[i] = randomSegment(lo, hi);
        } while (!minimalContainersUnique(i + 1, segments));
    }
    writeTest(segments);
}

void randomTest(int32_t n, int32_t lo, int32_t hi) {
    SegmentList segments;
    segments.reserve(n);
    for (int32_t i = 0; i < n; ++i) {
        segments.push_back(randomSegment(lo, hi));
    }
    writeTest(segments);
}

void coverTest(bool crossingInner, int32_t n, int32_t lo, int32_t hi, bool skipSharing) {
    const std::vector<int32_t> w = distinctSortedValues(2 * n, lo, hi);
    const int32_t h = n / 2;
    SegmentList segments;
    segments.reserve(n);
    for (int32_t i = 0; i < h; ++i) {
        segments.push_back(Segment{w[i], w[2 * n - h + i]});
    }
    for (int32_t j = 0; j < n - h; ++j) {
        if (crossingInner) {
            segments.push_back(Segment{w[h + j], w[n + j]});
        } else {
            segments.push_back(Segment{w[h + 2 * j], w[h + 2 * j + 1]});
        }
    }
    shareEndsAndWrite(segments, skipSharing);
}

void nestedChainTest(int32_t n, int32_t lo, int32_t hi, bool skipSharing) {
    const std::vector<int32_t> w = distinctSortedValues(2 * n, lo, hi);
    SegmentList segments;
    segments.reserve(n);
    for (int32_t i = 0; i < n; ++i) {
        segments.push_back(Segment{w[i], w[2 * n - 1 - i]});
    }
    shareEndsAndWrite(segments, skipSharing);
}

void halfShiftTest(int32_t n, int32_t lo, int32_t hi, bool skipSharing) {
    const std::vector<int32_t> w = distinctSortedValues(2 * n, lo, hi);
    const int32_t h = n / 2;
    SegmentList segments;
    segments.reserve(n);
    for (int32_t i = 0; i < n; ++i) {
        segments.push_back(Segment{w[i], w[h + i]});
    }
    shareEndsAndWrite(segments, skipSharing);
}

void disjointTest(int32_t n, int32_t lo, int32_t hi, bool skipSharing) {
    const std::vector<int32_t> w = distinctSortedValues(2 * n, lo, hi);
    SegmentList segments;
    segments.reserve(n);
    for (int32_t i = 0; i < n; ++i) {
        segments.push_back(Segment{w[2 * i], w[2 * i + 1]});
    }
    shareEndsAndWrite(segments, skipSharing);
}

void commonEndTest(bool mirror, int32_t n, int32_t lo, int32_t hi) {
    const std::vector<int32_t> w = distinctSortedValues(n, lo + 1, hi);
    const int32_t commonLeft = rnd.next(lo, w[0]);
    SegmentList segments;
    segments.reserve(n);
    for (int32_t i = 0; i < n; ++i) {
        segments.push_back(Segment{commonLeft, w[i]});
    }
    // A common end drawn equal to the shortest end makes the first segment a point. It gets the
    // right end one above, which keeps it on the chain, unless that passes hi or repeats the
    // next segment; then its left end goes one down instead, in range since w[0] > lo.
    if (commonLeft == w[0]) {
        if (w[0] == hi || (n > 1 && w[1] == w[0] + 1)) {
            segments[0].l -= 1;
        } else {
            segments[0].r += 1;
        }
    }
    if (mirror) {
        // Reflect the range onto itself, so the chain shares its right end instead.
        const int64_t sum = static_cast<int64_t>(hi) + lo;
        for (Segment& segment : segments) {
            const Segment reflected{static_cast<int32_t>(sum - segment.r),
                                    static_cast<int32_t>(sum - segment.l)};
            segment = reflected;
        }
    }
    writeTest(segments);
}

void shareEndsAndWrite(SegmentList& segments, bool skipSharing) {
    if (!skipSharing) {
        const int32_t k = static_cast<int32_t>(segments.size());
        for (int32_t step = 0; step < k / 100; ++step) {
            const int32_t e = rnd.next(k);
            const int32_t j = rnd.next(k);
            const int32_t le = segments[e].l;
            const int32_t re = segments[e].r;
            const int32_t lj = segments[j].l;
            const int32_t rj = segments[j].r;
            if (le == re || le == lj || le == rj || re == lj || re == rj || lj == rj) {
                continue;
            }
            while (true) {
                const int32_t side = rnd.next(2);
                const int32_t pick = rnd.next(2);
                const int32_t v = pick == 0 ? lj : rj;
                if (side == 1 && le < v) {
                    segments[e].r = v;
                    break;
                }
                if (side == 0 && v < re) {
                    segments[e].l = v;
                    break;
                }
            }
        }
    }
    writeTest(segments);
}

void largeSeries(int32_t n, int32_t hi, bool skipSharing) {
    const int32_t lo = -hi;
    randomTest(n, lo, hi);
    coverTest(false, n, lo, hi, skipSharing);
    coverTest(true, n, lo, hi, skipSharing);
    nestedChainTest(n, lo, hi, skipSharing);
    halfShiftTest(n, lo, hi, skipSharing);
    disjointTest(n, lo, hi, skipSharing);
    commonEndTest(false, n, lo, hi);
    commonEndTest(true, n, lo, hi);
}
