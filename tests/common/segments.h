// What the tests of every component know of the problem: test and answer texts in all three
// layouts, answer parsing, containment straight from its definition, the reference rule and
// random tests with many shared ends.
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <sstream>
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

// Each answer followed by one blank, no line break at all.
inline std::string blankSeparated(const std::vector<int>& answers) {
    std::string text;
    for (int a : answers) text += std::to_string(a) + " ";
    return text;
}

// One blank between two answers, nothing after the last one.
inline std::string blankJoined(const std::vector<int>& answers) {
    std::string text;
    for (size_t k = 0; k < answers.size(); k++) text += (k ? " " : "") + std::to_string(answers[k]);
    return text;
}

// The answer file bytes the named solver writes for these answers.
inline std::string answerFile(const std::string& solver, const std::vector<int>& answers) {
    if (solver == "solve_shortest") return blankSeparated(answers);
    if (solver == "solve_sweep_list_f") return blankJoined(answers);
    return onePerLine(answers);
}

// Every number of an answer file, whatever its layout.
inline std::vector<int> parseAnswers(const std::string& text) {
    std::istringstream in(text);
    std::vector<int> answers;
    for (int a; in >> a;) answers.push_back(a);
    return answers;
}

// Reads one decimal integer in canonical form (optional minus, no leading zeros, no "-0")
// that fits 32 bits.
inline bool readCanonical(const std::string& text, size_t& pos, int32_t& value) {
    const size_t start = pos;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (negative) ++pos;
    const size_t digits = pos;
    int64_t magnitude = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - digits < 11)
        magnitude = magnitude * 10 + (text[pos++] - '0');
    const int64_t signed_value = negative ? -magnitude : magnitude;
    if (pos == digits || (text[digits] == '0' && pos - digits > 1) ||
        (negative && magnitude == 0) || signed_value < INT32_MIN || signed_value > INT32_MAX) {
        pos = start;
        return false;
    }
    value = static_cast<int32_t>(signed_value);
    return true;
}

// Parses a test file in the exact layout the generator writes: "n\r\n", then "l r\r\n" per
// segment, nothing after. Returns what is wrong, or "" for a well-formed file.
inline std::string parseTest(const std::string& text, Segments& segments) {
    segments.clear();
    size_t pos = 0;
    auto expect = [&](const std::string& piece) {
        if (text.compare(pos, piece.size(), piece) != 0) return false;
        pos += piece.size();
        return true;
    };
    int32_t count = 0;
    if (!readCanonical(text, pos, count) || !expect("\r\n") || count < 0) return "bad count line";
    for (int32_t i = 0; i < count; ++i) {
        Segment s;
        if (!readCanonical(text, pos, s.first) || !expect(" ") ||
            !readCanonical(text, pos, s.second) || !expect("\r\n"))
            return "bad segment line " + std::to_string(i + 2);
        segments.push_back(s);
    }
    return pos == text.size() ? "" : "bytes after the last line";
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

// The reference rule over the containers j of i that counts(i, j) lets count: the one with the
// largest left end, ties by the smallest right end; 1-based, 0 for none.
template <class Counts>
std::vector<int> referenceAnswersAmong(const Segments& s, Counts counts) {
    std::vector<int> answers(s.size(), 0);
    for (size_t i = 0; i < s.size(); i++) {
        int best = -1;
        for (size_t j = 0; j < s.size(); j++) {
            if (j == i || !contains(s[j], s[i]) || !counts(i, j)) continue;
            if (best < 0 || s[j].first > s[best].first ||
                (s[j].first == s[best].first && s[j].second < s[best].second))
                best = static_cast<int>(j);
        }
        answers[i] = best + 1;
    }
    return answers;
}

inline std::vector<int> referenceAnswers(const Segments& s) {
    return referenceAnswersAmong(s, [](size_t, size_t) { return true; });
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
