#include "judge.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace judge {

namespace {

// A corner (x, y) of the quadrant of segments with l <= x and r >= y.
struct Corner {
    int64_t x, y;
};

bool contains(const Segment& outer, const Segment& inner) {
    return outer.l <= inner.l && inner.r <= outer.r;
}

// For every corner the number of segments in its quadrant, offline: the segments enter a
// Fenwick tree over their ranked right ends in the order of their left ends, and each corner
// is answered once every segment with l <= x has entered.
std::vector<int64_t> quadrantCounts(const std::vector<Segment>& segments,
                                    const std::vector<Corner>& corners) {
    std::vector<int32_t> rights(segments.size());
    for (size_t k = 0; k < segments.size(); k++) rights[k] = segments[k].r;
    std::sort(rights.begin(), rights.end());
    rights.erase(std::unique(rights.begin(), rights.end()), rights.end());

    std::vector<size_t> byLeft(segments.size());
    std::iota(byLeft.begin(), byLeft.end(), size_t{0});
    std::sort(byLeft.begin(), byLeft.end(),
              [&](size_t a, size_t b) { return segments[a].l < segments[b].l; });
    std::vector<size_t> byX(corners.size());
    std::iota(byX.begin(), byX.end(), size_t{0});
    std::sort(byX.begin(), byX.end(), [&](size_t a, size_t b) { return corners[a].x < corners[b].x; });

    std::vector<int64_t> tree(rights.size() + 1, 0);  // 1-based Fenwick tree of counts by rank
    auto rankBelow = [&](int64_t y) {                   // number of ranks with a right end < y
        return static_cast<size_t>(std::lower_bound(rights.begin(), rights.end(), y) - rights.begin());
    };
    std::vector<int64_t> counts(corners.size(), 0);
    size_t entered = 0;
    for (size_t q : byX) {
        for (; entered < byLeft.size() && segments[byLeft[entered]].l <= corners[q].x; entered++)
            for (size_t p = rankBelow(segments[byLeft[entered]].r) + 1; p < tree.size(); p += p & (~p + 1))
                tree[p]++;
        int64_t below = 0;  // entered segments with r < y
        for (size_t p = rankBelow(corners[q].y); p > 0; p -= p & (~p + 1)) below += tree[p];
        counts[q] = static_cast<int64_t>(entered) - below;
    }
    return counts;
}

// "3 (1, 10)": a segment's 1-based number and its ends.
std::string numbered(const std::vector<Segment>& segments, size_t k) {
    return std::to_string(k + 1) + " (" + std::to_string(segments[k].l) + ", " +
           std::to_string(segments[k].r) + ")";
}

std::string segmentText(const std::vector<Segment>& segments, size_t k) {
    return "segment " + numbered(segments, k);
}

}  // namespace

Judge::Judge(std::vector<Segment> segments)
    : segments_(std::move(segments)), hasContainer_(segments_.size()) {
    std::vector<Corner> corners(segments_.size());
    for (size_t i = 0; i < segments_.size(); i++) corners[i] = {segments_[i].l, segments_[i].r};
    std::vector<int64_t> counts = quadrantCounts(segments_, corners);
    for (size_t i = 0; i < segments_.size(); i++) hasContainer_[i] = counts[i] > 1;  // i counts itself
}

Verdict Judge::check(const std::vector<int64_t>& answers) const {
    const size_t n = segments_.size();
    const int64_t count = static_cast<int64_t>(n);

    // Every answer that names a container gets the four corners of its rectangle
    // [l_j, l_i] x [r_i, r_j]; i and j lie in it, any third segment there lies between.
    std::vector<Corner> corners;
    std::vector<size_t> firstCorner(n, 0);
    for (size_t i = 0; i < n; i++) {
        int64_t a = answers[i];
        if (a < 1 || a > count || static_cast<size_t>(a - 1) == i) continue;
        const Segment& s = segments_[i];
        const Segment& c = segments_[static_cast<size_t>(a - 1)];
        if (!contains(c, s)) continue;
        firstCorner[i] = corners.size();
        corners.push_back({s.l, s.r});
        corners.push_back({int64_t{c.l} - 1, s.r});
        corners.push_back({s.l, int64_t{c.r} + 1});
        corners.push_back({int64_t{c.l} - 1, int64_t{c.r} + 1});
    }
    std::vector<int64_t> counts = quadrantCounts(segments_, corners);

    for (size_t i = 0; i < n; i++) {
        Verdict v;
        v.segment = i;
        v.answer = answers[i];
        v.noContainer = !hasContainer_[i];
        int64_t a = answers[i];
        if (a < 0 || a > count) {
            v.fault = Fault::outOfRange;
        } else if (a == 0) {
            if (!hasContainer_[i]) continue;
            v.fault = Fault::missedContainer;
            // Name the rightmost minimal container: largest left end, then smallest right end.
            bool found = false;
            for (size_t k = 0; k < n; k++) {
                if (k == i || !contains(segments_[k], segments_[i])) continue;
                const Segment& w = segments_[v.witness];
                if (!found || segments_[k].l > w.l || (segments_[k].l == w.l && segments_[k].r < w.r))
                    v.witness = k;
                found = true;
            }
        } else {
            size_t j = static_cast<size_t>(a - 1);
            if (j == i) {
                v.fault = Fault::itself;
            } else if (!contains(segments_[j], segments_[i])) {
                v.fault = Fault::notContaining;
            } else {
                const int64_t* q = &counts[firstCorner[i]];
                if (q[0] - q[1] - q[2] + q[3] == 2) continue;
                v.fault = Fault::notMinimal;
                for (size_t k = 0; k < n; k++)
                    if (k != i && k != j && contains(segments_[j], segments_[k]) &&
                        contains(segments_[k], segments_[i])) {
                        v.witness = k;
                        break;
                    }
            }
        }
        return v;
    }
    return Verdict{};
}

std::string describe(const std::vector<Segment>& segments, const Verdict& v) {
    if (v.fault == Fault::none) return "";
    std::string text = segmentText(segments, v.segment) + ": answer ";
    const std::string expectZero = v.noContainer ? "; no segment contains it, expected 0" : "";
    switch (v.fault) {
    case Fault::outOfRange:
        return text + std::to_string(v.answer) + " is outside 0.." + std::to_string(segments.size());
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
    case Fault::none:
        break;
    }
    return "";
}

}  // namespace judge
