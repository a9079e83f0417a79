// pattern: a small description of a string's shape (character classes with repetition
// counts, one after the other, alternatives, parentheses), matched against lines and tokens
// of validated input and drawn at random by generators.
//
// Syntax: a byte stands for itself; a backslash makes the next byte plain; unescaped blanks
// are ignored; [abc], [a-z] and [^a-z] are classes; {n} and {n,m} after a class give its
// count, ?, * and + are 0-1, 0 or more, 1 or more; | separates alternatives; parentheses
// form a group, but only as a whole alternative or as the last part of a sequence.
//
// A run of a class is matched greedily and never gives bytes back; only alternatives are
// tried one after the other.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "outcome.h"
#include "random.h"

class pattern;

namespace korvex_internal {

inline bool matchFrom(const pattern& node, const std::string& text, size_t pos);
template <bool kTrack>
bool walkFrom(const pattern& node, const std::string& text, size_t pos, size_t* furthest);

}  // namespace korvex_internal

class pattern {
public:
    // Builds the pattern from its text. An illegal text ends the program with _fail
    // "pattern: Illegal pattern (or part) \"...\"", quoting the part that failed.
    explicit pattern(const std::string& text);

    // Copies are deep; copying, moving and destroying never recurse, so chains of any
    // length are safe.
    pattern(const pattern& other);
    pattern(pattern&& other) noexcept = default;
    pattern& operator=(const pattern& other);
    pattern& operator=(pattern&& other) noexcept = default;
    ~pattern();

    // Whether the whole of text has the shape of the pattern. Bytes of text are plain
    // bytes: a backslash in it is just a backslash. Never fails.
    bool matches(const std::string& text) const;

    // Where text stops fitting the pattern: the position of the first byte that no way through
    // the pattern takes (the furthest any way gets), text.size() when text ends where the
    // pattern needs more, std::string::npos when text matches. Never fails.
    size_t firstMismatch(const std::string& text) const;

    // Draws a string of the pattern's shape from generator, depth first: per run one draw for its
    // count and one per byte, per node with children one draw for the child.
    // Fails on a run without upper bound ('*', '+') and on an empty class with a count.
    std::string next(random_t& generator) const;

private:
    struct blankNode {};
    explicit pattern(blankNode) {}

    // Fills this node and its subtree from the blank-free text.
    void build(std::string_view text);

    // Alternatives: no chars, one child per alternative. Group: no chars, one child.
    // Run: the class in chars (sorted by signed byte value, duplicates kept), its counts,
    // and the rest of the sequence as the only child, if any.
    std::vector<pattern> children;
    std::string chars;
    int32_t minCount = 0;
    int32_t maxCount = 0;  // INT32_MAX: no upper bound

    template <bool kTrack>
    friend bool korvex_internal::walkFrom(const pattern& node, const std::string& text, size_t pos,
                                          size_t* furthest);
};

namespace korvex_internal {

[[noreturn]] inline void failIllegalPattern(std::string_view text) {
    failWith("pattern: Illegal pattern (or part) \"" + std::string(text) + "\"");
}

inline bool lessSigned(char a, char b) {
    return static_cast<signed char>(a) < static_cast<signed char>(b);
}

// Whether text holds c at pos and that byte is not escaped, that is, not preceded by an
// odd number of backslashes. False outside the text.
inline bool isUnescapedChar(std::string_view text, size_t pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    size_t backslashes = 0;
    while (backslashes < pos && text[pos - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 0;
}

// The byte a backslash at pos stands for, advancing pos past both. A backslash that is the
// last byte of the text has nothing to escape and stands for itself.
inline char takeEscaped(std::string_view text, size_t& pos) {
    if (pos + 1 < text.size()) {
        pos += 2;
        return text[pos - 1];
    }
    pos += 1;
    return '\\';
}

// What patternWarnings warns of in a bracketed class, found while it builds the pattern.
struct ClassFinding {
    enum Kind {
        rangeToBracket,  // a range that ends at an unescaped ']'
        caretRange,      // a negated class whose caret starts a range: "[^-z]"
    } kind;
    std::string text;  // the class, from '[' to the ']' that closes it
};
// The findings of the pattern patternWarnings builds, in text order; null at any other time.
inline std::vector<ClassFinding>* classFindings = nullptr;

// Reads the class at pos (one byte, or a bracketed list) and advances pos past it. Returns
// the bytes sorted by signed value, duplicates kept. Ends the program on an illegal class.
inline std::string parseCharClass(std::string_view text, size_t& pos) {
    const size_t start = pos;
    bool rangeToBracket = false, caretRange = false;
    if (pos >= text.size()) failIllegalPattern(text);
    if (!isUnescapedChar(text, pos, '[')) {
        if (text[pos] == '\\') return std::string(1, takeEscaped(text, pos));
        return std::string(1, text[pos++]);
    }
    ++pos;
    // The caret is also listed below, so a negated class never holds it.
    const bool negated = isUnescapedChar(text, pos, '^');
    std::string list;
    // The byte 0x00 marks "nothing pending", so a listed 0x00 is dropped.
    char pending = '\0';
    // Whether the pending byte is the caret that negates the class.
    bool caretPending = false;
    while (pos < text.size() && !isUnescapedChar(text, pos, ']')) {
        if (pending != '\0' && isUnescapedChar(text, pos, '-')) {
            // A minus before the very last byte of the text is a listed byte: "[a-]".
            if (pos + 2 == text.size()) {
                list += pending;
                pending = '-';
                caretPending = false;
                ++pos;
                continue;
            }
            // Only an unterminated class can end in a minus.
            if (pos + 1 >= text.size()) failIllegalPattern(text);
            ++pos;
            rangeToBracket = rangeToBracket || isUnescapedChar(text, pos, ']');
            caretRange = caretRange || caretPending;
            const char last = text[pos] == '\\' ? takeEscaped(text, pos) : text[pos++];
            if (lessSigned(last, pending)) failIllegalPattern(text);
            for (int value = static_cast<signed char>(pending);
                 value <= static_cast<signed char>(last); ++value)
                list += static_cast<char>(value);
            pending = '\0';
            continue;
        }
        if (pending != '\0') list += pending;
        caretPending = negated && pos == start + 1;
        pending = text[pos] == '\\' ? takeEscaped(text, pos) : text[pos++];
    }
    if (pending != '\0') list += pending;
    if (!isUnescapedChar(text, pos, ']')) failIllegalPattern(text);
    ++pos;
    if (classFindings != nullptr) {
        const std::string found(text.substr(start, pos - start));
        if (caretRange) classFindings->push_back({ClassFinding::caretRange, found});
        if (rangeToBracket) classFindings->push_back({ClassFinding::rangeToBracket, found});
    }
    if (negated) {
        bool listed[256] = {};
        for (char c : list) listed[static_cast<unsigned char>(c)] = true;
        std::string complement;
        for (int value = 0x00; value <= 0xFE; ++value)
            if (!listed[value]) complement += static_cast<char>(value);
        list.swap(complement);
    }
    std::stable_sort(list.begin(), list.end(), lessSigned);
    return list;
}

// A count in braces read the way the "%d" input conversion reads it: leading white space,
// an optional sign, at least one digit, anything after the digits ignored. A value beyond
// the 32-bit range is taken as the nearest bound. False when no number is there.
inline bool readCount(const std::string& part, int32_t& value) {
    size_t i = 0;
    while (i < part.size() && (part[i] == ' ' || (part[i] >= '\t' && part[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
    if (i == part.size() || part[i] < '0' || part[i] > '9') return false;
    const int64_t limit = negative ? -int64_t(INT32_MIN) : INT32_MAX;
    int64_t magnitude = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
        magnitude = std::min<int64_t>(limit, magnitude * 10 + (part[i] - '0'));
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// Reads the repetition suffix at pos, if any, and advances pos past it. Returns
// (minCount, maxCount); (1, 1) when there is none. Ends the program on an illegal count.
inline std::pair<int32_t, int32_t> parseRepeat(std::string_view text, size_t& pos) {
    if (pos >= text.size()) return {1, 1};
    if (isUnescapedChar(text, pos, '{')) {
        ++pos;
        std::vector<std::string> parts;
        std::string part;
        while (pos < text.size() && !isUnescapedChar(text, pos, '}')) {
            if (isUnescapedChar(text, pos, ',')) {
                parts.push_back(part);
                part.clear();
                ++pos;
            } else {
                part += text[pos] == '\\' ? takeEscaped(text, pos) : text[pos++];
            }
        }
        if (!part.empty()) parts.push_back(part);
        if (!isUnescapedChar(text, pos, '}')) failIllegalPattern(text);
        ++pos;
        if (parts.empty() || parts.size() > 2) failIllegalPattern(text);
        int32_t values[2] = {0, 0};
        for (size_t i = 0; i < parts.size(); ++i)
            if (!readCount(parts[i], values[i])) failIllegalPattern(text);
        if (parts.size() == 1) return {values[0], values[0]};
        if (values[1] < values[0]) failIllegalPattern(text);
        return {values[0], values[1]};
    }
    const std::pair<char, std::pair<int32_t, int32_t>> marks[] = {
        {'?', {0, 1}}, {'*', {0, INT32_MAX}}, {'+', {1, INT32_MAX}}};
    for (const auto& [mark, counts] : marks) {
        if (isUnescapedChar(text, pos, mark)) {
            ++pos;
            return counts;
        }
    }
    return {1, 1};
}

// The pattern text with every unescaped blank dropped; the escape test looks at the text
// as given.
inline std::string withoutBlanks(const std::string& text) {
    std::string kept;
    for (size_t i = 0; i < text.size(); ++i)
        if (!isUnescapedChar(text, i, ' ')) kept += text[i];
    return kept;
}

// Membership in a class sorted by signed byte value.
inline bool inClass(const std::string& chars, char c) {
    return std::binary_search(chars.begin(), chars.end(), c, lessSigned);
}

// Whether text from pos on, to its very end, has the shape of node. Runs take as many bytes
// as they can and keep them; alternatives are tried in order. The tree is walked with an
// explicit list of open alternatives, so deep patterns cannot exhaust the stack. When kTrack,
// *furthest ends as the furthest position at which a way through the pattern failed: a byte
// its run could not take, or one after a way's end; matching alone keeps no such count.
template <bool kTrack>
bool walkFrom(const pattern& node, const std::string& text, size_t pos, size_t* furthest) {
    struct OpenChoice {
        const pattern* alternatives;
        size_t nextChild;
        size_t pos;
    };
    std::vector<OpenChoice> open;
    const pattern* current = &node;
    for (;;) {
        bool alive = true;
        if (current->maxCount > 0) {
            const size_t most = static_cast<size_t>(current->maxCount);
            size_t count = 0;
            while (count < most && pos + count < text.size() &&
                   inClass(current->chars, text[pos + count]))
                ++count;
            if (static_cast<int64_t>(count) < current->minCount) {
                alive = false;
                if constexpr (kTrack) *furthest = std::max(*furthest, pos + count);
            } else {
                pos += count;
            }
        }
        if (alive) {
            if (current->children.empty()) {
                if (pos == text.size()) return true;
                if constexpr (kTrack) *furthest = std::max(*furthest, pos);
            } else {
                if (current->children.size() > 1) open.push_back({current, 1, pos});
                current = &current->children[0];
                continue;
            }
        }
        while (!open.empty() && open.back().nextChild == open.back().alternatives->children.size())
            open.pop_back();
        if (open.empty()) return false;
        OpenChoice& choice = open.back();
        current = &choice.alternatives->children[choice.nextChild++];
        pos = choice.pos;
    }
}

inline bool matchFrom(const pattern& node, const std::string& text, size_t pos) {
    return walkFrom<false>(node, text, pos, nullptr);
}

}  // namespace korvex_internal

inline pattern::pattern(const std::string& text) { build(korvex_internal::withoutBlanks(text)); }

// Builds the tree depth first in text order, so that the first illegal part in that order is
// the one reported. Parentheses are counted once over the whole text: every part starts at
// some depth, and its own count is the whole one shifted by that depth. A part of an
// alternative or of a group is balanced whenever the whole text is; only a rest of a
// sequence can be unbalanced. Pending parts wait on an explicit list, not the call stack.
inline void pattern::build(std::string_view all) {
    using namespace korvex_internal;
    // depthAt[i]: parentheses open before byte i. Bars are listed by their depth, closing
    // parentheses by the depth just before them.
    std::vector<int64_t> depthAt(all.size() + 1, 0);
    std::vector<std::vector<size_t>> barsAt, closesAt;
    const auto list = [](std::vector<std::vector<size_t>>& lists, int64_t level, size_t at) {
        if (lists.size() <= size_t(level)) lists.resize(size_t(level) + 1);
        lists[size_t(level)].push_back(at);
    };
    int64_t depth = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        depthAt[i] = depth;
        if (isUnescapedChar(all, i, '(')) {
            ++depth;
        } else if (isUnescapedChar(all, i, ')')) {
            if (depth > 0) list(closesAt, depth, i);
            --depth;
        } else {
            if (depth < 0) failIllegalPattern(all);
            if (isUnescapedChar(all, i, '|')) list(barsAt, depth, i);
        }
    }
    depthAt[all.size()] = depth;
    if (depth != 0) failIllegalPattern(all);

    // The listed positions at this depth within [begin, end).
    const auto within = [](const std::vector<std::vector<size_t>>& lists, int64_t level,
                           size_t begin, size_t end) {
        std::pair<const size_t*, const size_t*> range{nullptr, nullptr};
        if (size_t(level) < lists.size()) {
            const std::vector<size_t>& at = lists[size_t(level)];
            range.first = at.data() + (std::lower_bound(at.begin(), at.end(), begin) - at.begin());
            range.second = at.data() + (std::lower_bound(at.begin(), at.end(), end) - at.begin());
        }
        return range;
    };
    // Whether [begin, end) is one parenthesized whole: its first ')' that closes at its own
    // top level is its last byte.
    const auto isWholeGroup = [&](size_t begin, size_t end) {
        const std::string_view text = all.substr(begin, end - begin);
        if (!isUnescapedChar(text, 0, '(') || !isUnescapedChar(text, text.size() - 1, ')'))
            return false;
        const auto closes = within(closesAt, depthAt[begin] + 1, begin, end);
        return closes.first != closes.second && *closes.first == end - 1;
    };

    struct Part {
        pattern* node;
        size_t begin, end;
    };
    std::vector<Part> pending{{this, 0, all.size()}};
    while (!pending.empty()) {
        const Part part = pending.back();
        pending.pop_back();
        pattern* node = part.node;
        const int64_t base = depthAt[part.begin];

        const auto bars = within(barsAt, base, part.begin, part.end);
        if (bars.first != bars.second) {
            const size_t count = size_t(bars.second - bars.first) + 1;
            node->children.reserve(count);
            for (size_t i = 0; i < count; ++i) node->children.push_back(pattern(blankNode{}));
            // Last alternative first on the list, so that the first is built first.
            size_t end = part.end;
            for (size_t i = count - 1; i > 0; --i) {
                const size_t bar = bars.first[i - 1];
                pending.push_back({&node->children[i], bar + 1, end});
                end = bar;
            }
            pending.push_back({&node->children[0], part.begin, end});
            continue;
        }
        if (part.begin < part.end && isWholeGroup(part.begin, part.end)) {
            node->children.push_back(pattern(blankNode{}));
            pending.push_back({&node->children[0], part.begin + 1, part.end - 1});
            continue;
        }

        // A sequence of runs, each holding the rest of the sequence as its child.
        for (size_t start = part.begin;;) {
            const std::string_view run = all.substr(start, part.end - start);
            size_t pos = 0;
            node->chars = parseCharClass(run, pos);
            std::tie(node->minCount, node->maxCount) = parseRepeat(run, pos);
            if (pos >= run.size()) break;
            start += pos;
            // The run took a parenthesis as a plain byte: what follows cannot balance.
            if (depthAt[start] != base) failIllegalPattern(all.substr(start, part.end - start));
            node->children.push_back(pattern(blankNode{}));
            node = &node->children[0];
            if (isWholeGroup(start, part.end)) {
                node->children.push_back(pattern(blankNode{}));
                pending.push_back({&node->children[0], start + 1, part.end - 1});
                break;
            }
        }
    }
}

inline pattern::pattern(const pattern& other)
    : chars(other.chars), minCount(other.minCount), maxCount(other.maxCount) {
    std::vector<std::pair<const pattern*, pattern*>> pending{{&other, this}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        to->children.reserve(from->children.size());
        for (const pattern& child : from->children) {
            pattern copy{blankNode{}};
            copy.chars = child.chars;
            copy.minCount = child.minCount;
            copy.maxCount = child.maxCount;
            to->children.push_back(std::move(copy));
        }
        for (size_t i = 0; i < from->children.size(); ++i)
            pending.push_back({&from->children[i], &to->children[i]});
    }
}

inline pattern& pattern::operator=(const pattern& other) {
    if (this != &other) {
        pattern copy(other);
        *this = std::move(copy);
    }
    return *this;
}

inline pattern::~pattern() {
    // Detach the subtree node by node, so each node dies childless.
    std::vector<pattern> doomed = std::move(children);
    while (!doomed.empty()) {
        pattern last = std::move(doomed.back());
        doomed.pop_back();
        for (pattern& child : last.children) doomed.push_back(std::move(child));
        last.children.clear();
    }
}

inline bool pattern::matches(const std::string& text) const {
    return korvex_internal::matchFrom(*this, text, 0);
}

inline size_t pattern::firstMismatch(const std::string& text) const {
    size_t furthest = 0;
    if (korvex_internal::walkFrom<true>(*this, text, 0, &furthest)) return std::string::npos;
    return furthest;
}

inline std::string pattern::next(random_t& generator) const {
    std::string result;
    for (const pattern* node = this;;) {
        if (node->maxCount == INT32_MAX)
            failWith("pattern::next(random_t& rnd): can't process character '*' for generation");
        if (node->maxCount > 0) {
            // Bounds far apart wrap around to a non-positive range, which the generator refuses.
            const int span = static_cast<int32_t>(static_cast<uint32_t>(node->maxCount) -
                                                  static_cast<uint32_t>(node->minCount) + 1u);
            const int32_t count = node->minCount + generator.next(span);
            for (int32_t i = 0; i < count; ++i)
                result += node->chars[generator.next(static_cast<int>(node->chars.size()))];
        }
        if (node->children.empty()) return result;
        node = &node->children[generator.next(static_cast<int>(node->children.size()))];
    }
}

namespace korvex {

// Warnings about a legal pattern text that is likely not what its writer meant, one sentence
// each, in the order of the classes; none for most texts. A minus before ']' is a range to ']'
// unless the ']' is the last byte of its part, so "[+-]?[0-9]+" is one class from '+' to ']'
// and on to the next ']', which takes "[[" and "A?". A minus right after the caret of a negated
// class is a range from the caret, so "[^-z]" refuses '^' to 'z' and takes '-'. An illegal text
// ends the program, as pattern(text) does.
inline std::vector<std::string> patternWarnings(const std::string& text) {
    using korvex_internal::ClassFinding;
    std::vector<ClassFinding> findings;
    korvex_internal::classFindings = &findings;
    const pattern built(text);
    korvex_internal::classFindings = nullptr;
    std::vector<std::string> warnings;
    for (const ClassFinding& found : findings) {
        const std::string head = "pattern \"" + text + "\": the class \"" + found.text + "\" ";
        if (found.kind == ClassFinding::rangeToBracket)
            warnings.push_back(head +
                               "holds a range that ends at ']' and goes on past it; a minus "
                               "meant as a byte goes first in its class, as in \"[-+]\"");
        else
            warnings.push_back(head +
                               "is negated and its caret starts a range: it leaves out every "
                               "byte from '^' to the range's end (and never holds '^'); escape "
                               "a minus meant as a byte, as in \"[^\\-z]\"");
    }
    return warnings;
}

}  // namespace korvex
