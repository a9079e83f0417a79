#include "judge.h"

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

// Segment indices ordered by one end, ties by index: a stable radix sort, 11 bits per pass,
// of 64-bit items holding the end (shifted to unsigned order) above the index. Much faster
// than a comparison sort on 10^5 segments.
std::vector<uint32_t> orderBy(const std::vector<Segment>& segments, int32_t Segment::*end) {
    const size_t n = segments.size();
    std::vector<uint64_t> items(n), next(n);
    for (size_t k = 0; k < n; k++)
        items[k] = (uint64_t{static_cast<uint32_t>(segments[k].*end) ^ 0x80000000u} << 32) | k;
    for (int shift = 32; shift < 64; shift += 11) {
        uint32_t start[2049] = {};
        for (uint64_t item : items) start[((item >> shift) & 0x7FF) + 1]++;
        for (int b = 0; b < 2048; b++) start[b + 1] += start[b];
        for (uint64_t item : items) next[start[(item >> shift) & 0x7FF]++] = item;
        items.swap(next);
    }
    std::vector<uint32_t> order(n);
    for (size_t p = 0; p < n; p++) order[p] = static_cast<uint32_t>(items[p]);
    return order;
}

}  // namespace

// All counting is one offline sweep: the segments enter a Fenwick tree over the ranks of their
// right ends in the order of their left ends, and each query is answered once its number of
// segments has entered. The queries are bucketed by that number, so nothing is sorted per call.
std::vector<int32_t> Judge::counts(const std::vector<Count>& queries) const {
    // The sweep ends with the last query: an answer file that agrees with approved answers
    // everywhere asks nothing and costs no pass at all.
    if (queries.empty()) return {};
    size_t n = 0;
    for (const Count& q : queries) n = std::max<size_t>(n, q.entered);
    std::vector<uint32_t> start(n + 2, 0);  // bucket t holds [start[t], start[t + 1]), t <= n
    for (const Count& q : queries) start[q.entered + 1]++;
    std::partial_sum(start.begin(), start.end(), start.begin());
    struct Pending {
        uint32_t lo, hi, id;
    };
    std::vector<Pending> bucketed(queries.size());
    {
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t q = 0; q < queries.size(); q++)
            bucketed[fill[queries[q].entered]++] = {queries[q].lo, queries[q].hi,
                                                    static_cast<uint32_t>(q)};
    }

    std::vector<int32_t> tree(ranks_ + 1, 0);  // 1-based Fenwick tree of counts by rank
    // Entered segments with a rank in [lo, hi]: the two prefix walks stop where they meet, so
    // a short range (a tight container) costs only a few steps.
    auto between = [&](uint32_t lo, uint32_t hi) {
        int32_t sum = 0;
        uint32_t p = hi + 1, q = lo;
        while (p != q) {
            if (p > q) {
                sum += tree[p];
                p &= p - 1;
            } else {
                sum -= tree[q];
                q &= q - 1;
            }
        }
        return sum;
    };
    std::vector<int32_t> result(queries.size(), 0);
    for (size_t t = 0;; t++) {
        for (uint32_t b = start[t]; b < start[t + 1]; b++)
            result[bucketed[b].id] = between(bucketed[b].lo, bucketed[b].hi);
        if (t == n) break;
        for (uint32_t p = rankByLeft_[t] + 1; p <= ranks_; p += p & (~p + 1)) tree[p]++;
    }
    return result;
}

Judge::Judge(std::vector<Segment> segments)
    : segments_(std::move(segments)), info_(segments_.size()), rankByLeft_(segments_.size()) {
    const uint32_t n = static_cast<uint32_t>(segments_.size());
    for (uint32_t k = 0; k < n; k++) info_[k].l = segments_[k].l, info_[k].r = segments_[k].r;

    const std::vector<uint32_t> byRight = orderBy(segments_, &Segment::r);
    for (uint32_t p = 0; p < n; p++) {
        if (p > 0 && info_[byRight[p]].r != info_[byRight[p - 1]].r) ranks_++;
        info_[byRight[p]].rank = ranks_;
    }
    if (n > 0) ranks_++;

    // In the order of left ends, i has a container when an earlier left end comes with a right
    // end of at least r_i, or another segment of its own left end reaches at least as far.
    const std::vector<uint32_t> byLeft = orderBy(segments_, &Segment::l);
    bool anyEarlier = false;
    int32_t earlierReach = 0;  // the largest right end of the earlier left ends
    for (uint32_t p = 0; p < n;) {
        const int32_t l = info_[byLeft[p]].l;
        int32_t reach = info_[byLeft[p]].r;
        uint32_t reaching = 0;  // segments of this left end that reach `reach`
        uint32_t q = p;
        for (; q < n && info_[byLeft[q]].l == l; q++) {
            int32_t r = info_[byLeft[q]].r;
            if (r > reach) reach = r, reaching = 0;
            if (r == reach) reaching++;
        }
        for (uint32_t t = p; t < q; t++) {
            Info& s = info_[byLeft[t]];
            s.leftOf = p;
            s.upTo = q;
            s.hasContainer = (anyEarlier && earlierReach >= s.r) || s.r < reach || reaching > 1;
            rankByLeft_[t] = s.rank;
        }
        earlierReach = anyEarlier ? std::max(earlierReach, reach) : reach;
        anyEarlier = true;
        p = q;
    }
}

Finding Judge::check(const std::vector<int64_t>& answers,
                     const std::vector<int64_t>* approved) const {
    const size_t n = segments_.size();
    const int64_t count = static_cast<int64_t>(n);

    // Everything but minimality is decided per answer. An answer j that contains i spans the
    // rectangle [l_j, l_i] x [r_i, r_j]: the segments with a left end up to l_i, less those with
    // a left end below l_j, with the right end in range. i and j lie in it; any third segment
    // there lies between.
    std::vector<Fault> fault(n, Fault::none);
    std::vector<Count> queries;
    queries.reserve(2 * n);
    const uint32_t noQuery = UINT32_MAX;  // right without counting
    std::vector<uint32_t> firstQuery(n, noQuery);
    for (size_t i = 0; i < n; i++) {
        const int64_t a = answers[i];
        const Info& s = info_[i];
        if (approved && (*approved)[i] == a) {
            continue;
        } else if (a < 0 || a > count) {
            fault[i] = Fault::outOfRange;
        } else if (a == 0) {
            if (s.hasContainer) fault[i] = Fault::missedContainer;
        } else if (static_cast<size_t>(a - 1) == i) {
            fault[i] = Fault::itself;
        } else {
            const Info& c = info_[static_cast<size_t>(a - 1)];
            if (c.l <= s.l && s.r <= c.r) {
                // Only i and j have a left end from l_j to l_i: nothing can lie between them,
                // and nothing needs counting. That settles every answer of a nested chain.
                if (s.upTo - c.leftOf == 2) continue;
                firstQuery[i] = static_cast<uint32_t>(queries.size());
                queries.push_back({s.upTo, s.rank, c.rank});
                queries.push_back({c.leftOf, s.rank, c.rank});
            } else {
                fault[i] = Fault::notContaining;
            }
        }
    }
    const std::vector<int32_t> inside = counts(queries);

    for (size_t i = 0; i < n; i++) {
        Finding v;
        v.fault = fault[i];
        if (v.fault == Fault::none) {
            const uint32_t q = firstQuery[i];
            if (q == noQuery || inside[q] - inside[q + 1] == 2) continue;
            v.fault = Fault::notMinimal;
        }
        v.segment = i;
        v.answer = answers[i];
        v.noContainer = !info_[i].hasContainer;
        if (v.fault == Fault::missedContainer) {
            // Name the rightmost minimal container: largest left end, then smallest right end.
            bool found = false;
            for (size_t k = 0; k < n; k++) {
                if (k == i || !contains(segments_[k], segments_[i])) continue;
                const Segment& w = segments_[v.witness];
                if (!found || segments_[k].l > w.l ||
                    (segments_[k].l == w.l && segments_[k].r < w.r))
                    v.witness = k;
                found = true;
            }
        } else if (v.fault == Fault::notMinimal) {
            const size_t j = static_cast<size_t>(v.answer - 1);
            for (size_t k = 0; k < n; k++)
                if (k != i && k != j && contains(segments_[j], segments_[k]) &&
                    contains(segments_[k], segments_[i])) {
                    v.witness = k;
                    break;
                }
        }
        return v;
    }
    return Finding{};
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
