// Small tools for solver tests: test and answer texts, a brute-force model of the problem and
// random tests with many shared ends.
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace segtest {

using Segment = std::pair<int32_t, int32_t>;  // (left end, right end)
using Segments = std::vector<Segment>;

// A test file as the generator writes it (CR LF line ends).
inline std::string testText(const Segments& segments) {
    std::string text = std::to_string(segments.size()) + "\r\n";
    for (const Segment& s : segments)
        text += std::to_string(s.first) + " " + std::to_string(s.second) + "\r\n";
    return text;
}

// Answers in the one-per-line layout.
inline std::string onePerLine(const std::vector<int>& answers) {
    std::string text;
    for (int a : answers) text += std::to_string(a) + "\n";
    return text;
}

inline bool contains(const Segment& outer, const Segment& inner) {
    return outer.first <= inner.first && inner.second <= outer.second;
}

// True when j (0-based, j != i) is a minimal container of i.
inline bool isMinimalContainer(const Segments& s, size_t i, size_t j) {
    if (i == j || !contains(s[j], s[i])) return false;
    for (size_t k = 0; k < s.size(); k++)
        if (k != i && k != j && contains(s[j], s[k]) && contains(s[k], s[i])) return false;
    return true;
}

inline bool hasContainer(const Segments& s, size_t i) {
    for (size_t j = 0; j < s.size(); j++)
        if (j != i && contains(s[j], s[i])) return true;
    return false;
}

// The reference rule: the container with the largest left end, ties by the smallest right end;
// 1-based, 0 for none.
inline std::vector<int> referenceAnswers(const Segments& s) {
    std::vector<int> answers(s.size(), 0);
    for (size_t i = 0; i < s.size(); i++) {
        int best = -1;
        for (size_t j = 0; j < s.size(); j++) {
            if (j == i || !contains(s[j], s[i])) continue;
            if (best < 0 || s[j].first > s[best].first ||
                (s[j].first == s[best].first && s[j].second < s[best].second))
                best = static_cast<int>(j);
        }
        answers[i] = best + 1;
    }
    return answers;
}

// n pairwise different segments with ends in [0, span]: a small span makes shared ends, nesting
// and crossing minimal containers common.
inline Segments randomSegments(std::mt19937& gen, int n, int span) {
    while (span * (span + 1) / 2 < 2 * n) span++;  // room for n different segments
    std::uniform_int_distribution<int> coord(0, span);
    std::set<Segment> seen;
    Segments segments;
    while (static_cast<int>(segments.size()) < n) {
        int a = coord(gen), b = coord(gen);
        if (a == b) continue;
        Segment s(std::min(a, b), std::max(a, b));
        if (seen.insert(s).second) segments.push_back(s);
    }
    return segments;
}

}  // namespace segtest
