// What each solver of the package should answer, computed the slow and obvious way from the
// definitions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/segments.h"

namespace segtest {

// Among the minimal containers of i, the one with the smallest (leftmost) or largest left end;
// 1-based, 0 for none.
inline int extremeMinimalContainer(const Segments& s, size_t i, bool leftmost) {
    int best = -1;
    for (size_t j = 0; j < s.size(); j++) {
        if (!isMinimalContainer(s, i, j)) continue;
        if (best < 0 || (leftmost ? s[j].first < s[best].first : s[j].first > s[best].first))
            best = static_cast<int>(j);
    }
    return best + 1;
}

inline std::vector<int> leftmostAnswers(const Segments& s) {
    std::vector<int> answers;
    for (size_t i = 0; i < s.size(); i++) answers.push_back(extremeMinimalContainer(s, i, true));
    return answers;
}

inline std::vector<int> rightmostAnswers(const Segments& s) {
    std::vector<int> answers;
    for (size_t i = 0; i < s.size(); i++) answers.push_back(extremeMinimalContainer(s, i, false));
    return answers;
}

// A shortest container, the lowest index among equally short ones.
inline std::vector<int> shortestAnswers(const Segments& s) {
    std::vector<int> answers;
    for (size_t i = 0; i < s.size(); i++) {
        int best = -1;
        for (size_t j = 0; j < s.size(); j++) {
            if (j == i || !contains(s[j], s[i])) continue;
            int64_t length = int64_t{s[j].second} - s[j].first;
            if (best < 0 || length < int64_t{s[best].second} - s[best].first)
                best = static_cast<int>(j);
        }
        answers.push_back(best + 1);
    }
    return answers;
}

// The minimal container with the lowest index.
inline std::vector<int> lowestMinimalAnswers(const Segments& s) {
    std::vector<int> answers;
    for (size_t i = 0; i < s.size(); i++) {
        int found = 0;
        for (size_t j = 0; j < s.size() && !found; j++)
            if (isMinimalContainer(s, i, j)) found = static_cast<int>(j) + 1;
        answers.push_back(found);
    }
    return answers;
}

// The segment's own number wherever the reference answer is not 0.
inline std::vector<int> ownNumberAnswers(const Segments& s) {
    std::vector<int> answers = referenceAnswers(s);
    for (size_t k = 0; k < answers.size(); k++)
        if (answers[k] != 0) answers[k] = static_cast<int>(k) + 1;
    return answers;
}

// The reference rule over the containers whose right end lies beyond the segment's own.
inline std::vector<int> strictRightEndAnswers(const Segments& s) {
    return referenceAnswersAmong(s, [&](size_t i, size_t j) { return s[j].second != s[i].second; });
}

// The number of list nodes the counting sweep passes: for every segment i, the segments j that
// open after i (larger left end, or the same left end and a smaller right end), open no later
// than i closes (l_j <= r_i) and close after it (larger right end, or the same right end and a
// smaller left end).
inline int64_t crossingSteps(const Segments& s) {
    int64_t steps = 0;
    for (const Segment& i : s)
        for (const Segment& j : s) {
            bool opens_later = j.first > i.first || (j.first == i.first && j.second < i.second);
            bool closes_later = j.second > i.second || (j.second == i.second && j.first < i.first);
            if (opens_later && j.first <= i.second && closes_later) steps++;
        }
    return steps;
}

}  // namespace segtest
