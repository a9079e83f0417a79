#include "checker/judge.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace judge {

namespace {

bool contains(const Segment& outer, const Segment& inner) {
    return outer.l <= inner.l && inner.r <= outer.r;
}

// "3 (1, 10)": a segment's 1-based number and its ends.
std::string numbered(const std::vector<Segment>& segments, size_t k) {
    return std::to_string(k + 1) + " (" + std::to_string(segments[k].l) + ", " +
           std::to_string(segments[k].r) + ")";
}

std::string segmentText(const std::vector<Segment>& segments, size_t k) {
    return "segment " + numbered(segments, k);
}

// Sorts items, each an end (shifted to unsigned order) above a segment index, by the end, ties
// by index: a stable radix sort, 11 bits per pass, with next as scratch of the same size. Much
// faster than a comparison sort on 10^5 segments.
void sortByEnd(std::vector<uint64_t>& items, std::vector<uint64_t>& next) {
    constexpr int kPasses = 3, kBits = 11, kDigits = 1 << kBits;
    uint32_t start[kPasses][kDigits + 1] = {};  // the digits of all passes counted at once
    for (uint64_t item : items)
        for (int d = 0; d < kPasses; d++)
            start[d][((item >> (32 + d * kBits)) & (kDigits - 1)) + 1]++;
    for (int d = 0; d < kPasses; d++) {
        const int shift = 32 + d * kBits;
        for (int b = 0; b < kDigits; b++) start[d][b + 1] += start[d][b];
        for (uint64_t item : items) next[start[d][(item >> shift) & (kDigits - 1)]++] = item;
        items.swap(next);
    }
}

// The finding for the wrong answer of segment i, with the witness that its message names.
Finding explained(const std::vector<Segment>& segments, size_t i, int64_t answer, Fault fault,
                  bool hasContainer) {
    const size_t n = segments.size();
    Finding v;
    v.fault = fault;
    v.segment = i;
    v.answer = answer;
    v.noContainer = !hasContainer;
    if (fault == Fault::missedContainer) {
        // Name the rightmost minimal container: largest left end, then smallest right end.
        bool found = false;
        for (size_t k = 0; k < n; k++) {
            if (k == i || !contains(segments[k], segments[i])) continue;
            const Segment& w = segments[v.witness];
            if (!found || segments[k].l > w.l || (segments[k].l == w.l && segments[k].r < w.r))
                v.witness = k;
            found = true;
        }
    } else if (fault == Fault::notMinimal) {
        const size_t j = static_cast<size_t>(answer - 1);
        for (size_t k = 0; k < n; k++)
            if (k != i && k != j && contains(segments[j], segments[k]) &&
                contains(segments[k], segments[i])) {
                v.witness = k;
                break;
            }
    }
    return v;
}

}  // namespace

// All counting is one offline sweep: the segments enter in the order of their left ends, each
// as one bit at its position in the order of right ends, and a rectangle holds the segments
// entered up to its segment's left end less those entered before its answer's. Both counts of
// every rectangle are bucketed by that number of segments, so nothing is sorted per call.
void Judge::countInside(std::vector<Pending>& pending) const {
    if (pending.empty()) return;
    uint32_t last = 0;  // the sweep ends with the last count
    for (const Pending& p : pending) last = std::max(last, info_[p.segment].leftUpTo);
    // Bucket t ends at start[t] once filled; an event is a pending index, doubled, plus 1 where
    // it adds (at its segment's left end) rather than subtracts (at its answer's).
    std::vector<uint32_t> start(last + 2, 0);
    for (const Pending& p : pending) start[p.from + 1]++, start[info_[p.segment].leftUpTo + 1]++;
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<uint32_t> events(2 * pending.size());
    for (uint32_t q = 0; q < pending.size(); q++) {
        events[start[pending[q].from]++] = 2 * q;
        events[start[info_[pending[q].segment].leftUpTo]++] = 2 * q + 1;
    }

    // The entered bits, and a Fenwick tree of how many are set in each 64-bit word: for 10^5
    // segments some 19 KiB, which stay in the first-level cache, where a tree of a count per
    // segment would not.
    const uint32_t words = static_cast<uint32_t>(segments_.size() / 64 + 1);
    std::vector<uint64_t> bits(words, 0);
    std::vector<int32_t> tree(words + 1, 0);  // 1-based, over the words
    // Entered segments at positions below x: the bits of its word, then the words before it.
    // The ranges are mostly wide, where two plain walks beat two that stop where they meet.
    auto below = [&](uint32_t x) {
        int32_t sum = static_cast<int32_t>(
            __builtin_popcountll(bits[x >> 6] & ((uint64_t{1} << (x & 63)) - 1)));
        for (uint32_t p = x >> 6; p > 0; p &= p - 1) sum += tree[p];
        return sum;
    };
    for (uint32_t t = 0, b = 0;; t++) {
        for (; b < start[t]; b++) {
            Pending& p = pending[events[b] >> 1];
            const int32_t inside = below(p.end) - below(p.lo);
            p.inside += events[b] & 1 ? inside : -inside;
        }
        if (t == last) break;
        const uint32_t x = rightByLeft_[t];
        bits[x >> 6] |= uint64_t{1} << (x & 63);
        for (uint32_t p = (x >> 6) + 1; p <= words; p += p & (~p + 1)) tree[p]++;
    }
}

Judge::Judge(std::vector<Segment> segments)
    : segments_(std::move(segments)), info_(segments_.size()), rightByLeft_(segments_.size()) {
    const uint32_t n = static_cast<uint32_t>(segments_.size());
    // The segments sorted by one end, then by the other: an end above the segment's index.
    std::vector<uint64_t> items(n), next(n);
    auto sortBy = [&](int32_t Segment::*end) {
        for (uint32_t k = 0; k < n; k++)
            items[k] = (uint64_t{static_cast<uint32_t>(segments_[k].*end) ^ 0x80000000u} << 32) | k;
        sortByEnd(items, next);
    };
    // The end of the run of equal ends that starts at p.
    auto runEnd = [&](uint32_t p) {
        uint32_t q = p + 1;
        while (q < n && items[q] >> 32 == items[p] >> 32) q++;
        return q;
    };

    sortBy(&Segment::r);
    for (uint32_t p = 0, q; p < n; p = q) {
        q = runEnd(p);
        for (uint32_t t = p; t < q; t++) {
            Info& s = info_[static_cast<uint32_t>(items[t])];
            s.rightBelow = p;
            s.rightUpTo = q;
            s.leftBelow = t;  // its position in this order, until the left ends are counted
        }
    }

    // In the order of left ends, i has a container when an earlier left end comes with a right
    // end of at least r_i, or another segment of its own left end reaches at least as far. Right
    // ends are compared as their rightBelow, which is already at hand.
    sortBy(&Segment::l);
    bool anyEarlier = false;
    uint32_t earlierReach = 0;  // the largest right end of the earlier left ends
    for (uint32_t p = 0, q; p < n; p = q) {
        q = runEnd(p);
        uint32_t reach = 0, reaching = 0;  // segments of this left end that reach `reach`
        for (uint32_t t = p; t < q; t++) {
            const uint32_t r = info_[static_cast<uint32_t>(items[t])].rightBelow;
            if (t == p || r > reach) reach = r, reaching = 0;
            if (r == reach) reaching++;
        }
        for (uint32_t t = p; t < q; t++) {
            Info& s = info_[static_cast<uint32_t>(items[t])];
            rightByLeft_[t] = s.leftBelow;
            s.leftBelow = p;
            s.leftUpTo = q;
            const uint32_t r = s.rightBelow;
            s.hasContainer = (anyEarlier && earlierReach >= r) || r < reach || reaching > 1;
        }
        earlierReach = anyEarlier ? std::max(earlierReach, reach) : reach;
        anyEarlier = true;
    }
}

Finding Judge::check(const std::vector<int64_t>& answers,
                     const std::vector<int64_t>* approved) const {
    const size_t n = segments_.size();
    const int64_t count = static_cast<int64_t>(n);

    // Everything but minimality is decided per answer, and only the answers before the first
    // one found wrong that way can be wrong first. An answer j that contains i spans the
    // rectangle [l_j, l_i] x [r_i, r_j], which holds i and j; any third segment there lies
    // between.
    std::vector<Pending> pending;
    pending.reserve(n);
    Fault fault = Fault::none;
    size_t wrong = 0;  // the first answer found wrong without counting, if fault says so
    for (size_t i = 0; i < n; i++) {
        const int64_t a = answers[i];
        const Info& s = info_[i];
        if (approved && (*approved)[i] == a) {
            continue;
        } else if (a < 0 || a > count) {
            fault = Fault::outOfRange;
        } else if (a == 0) {
            if (s.hasContainer) fault = Fault::missedContainer;
        } else if (static_cast<size_t>(a - 1) == i) {
            fault = Fault::itself;
        } else {
            const Info& c = info_[static_cast<size_t>(a - 1)];
            if (c.leftBelow <= s.leftBelow && s.rightBelow <= c.rightBelow) {
                // Only i and j have a left end from l_j to l_i, or a right end from r_i to r_j:
                // nothing can lie between them, and nothing needs counting. That settles every
                // answer of a nested chain.
                if (s.leftUpTo - c.leftBelow == 2 || c.rightUpTo - s.rightBelow == 2) continue;
                pending.push_back(
                    {static_cast<uint32_t>(i), s.rightBelow, c.rightUpTo, c.leftBelow, 0});
            } else {
                fault = Fault::notContaining;
            }
        }
        if (fault != Fault::none) {
            wrong = i;
            break;
        }
    }

    auto explain = [&](size_t i, Fault f) {
        return explained(segments_, i, answers[i], f, info_[i].hasContainer);
    };
    countInside(pending);
    for (const Pending& p : pending)
        if (p.inside != 2) return explain(p.segment, Fault::notMinimal);
    return fault == Fault::none ? Finding{} : explain(wrong, fault);
}

std::string describe(const std::vector<Segment>& segments, const Finding& v) {
    if (v.fault == Fault::none) return "";
    const std::string text = segmentText(segments, v.segment) + ": answer ";
    const std::string expectZero = v.noContainer ? "; no segment contains it, expected 0" : "";
    switch (v.fault) {
    case Fault::none: break;  // answered above
    case Fault::outOfRange:
        return text + std::to_string(v.answer) + " is outside 0.." +
               std::to_string(segments.size());
    case Fault::itself:
        return text + std::to_string(v.answer) + " is the segment itself" + expectZero;
    case Fault::notContaining:
        return text + numbered(segments, static_cast<size_t>(v.answer - 1)) +
               " does not contain it" + expectZero;
    case Fault::notMinimal:
        return text + numbered(segments, static_cast<size_t>(v.answer - 1)) +
               " is not minimal: " + segmentText(segments, v.witness) + " lies between";
    case Fault::missedContainer:
        return text + "0, but " + segmentText(segments, v.witness) + " contains it";
    }
    return "";
}

}  // namespace judge
