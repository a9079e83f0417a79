/*
 * Builds variants of a segments test, each with one deliberate change. parseValidTest splits the
 * bytes into line offsets and segments, mutationLines picks the file lines a rule acts on, and
 * mutate makes the variant for one of those lines. The rule travels between them as an index into
 * kRules, which ruleIndex finds from the key. Both mutationLines and mutate branch on the row's
 * per_line flag, and mutate checks neither rule nor line, so the line must come from mutationLines
 * for the same test and rule.
 */
#include "mutator/segment_rules.h"

#include <cstdlib>
#include <random>

namespace segment_rules {
namespace {

// In the order of the table below.
enum RuleIndex {
    // Each value is the row of its rule in kRules, so a rule added, moved or removed here needs
    // the same change there, or a key would run another rule's code.
    kCrLfToLf,
    kBlankDoubled,
    kLeadingZero,
    kPlusSign,
    kMinusZero,
    kLEqualsR,
    kSwapped,
    kLBelowRange,
    kRAboveRange,
    kRepeated,
    kTokenAppended,
    kNulInserted,
    kFinalLineEndRemoved,
    kEmptyLineAppended,
    kCountOneHigher,
    kCountOneLower,
    kLastLineDropped,
};

const std::vector<Rule> kRules = {
    {"crlf_to_lf", "one CR LF replaced by LF", true},
    {"blank_doubled", "the blank between l and r doubled", true},
    {"leading_zero", "a leading zero before l", true},
    {"plus_sign", "a plus sign before a coordinate that is not negative", true},
    {"minus_zero", "-0 where a coordinate is 0", true},
    {"l_equals_r", "r replaced by l", true},
    {"swapped", "l and r swapped", true},
    {"l_below_range", "l one below the range", true},
    {"r_above_range", "r one above the range", true},
    {"repeated", "a segment repeated on the next line, the count one higher", true},
    {"token_appended", "a token appended to the line", true},
    {"nul_inserted", "a NUL byte after the line's first byte", true},
    {"final_line_end_removed", "the final CR LF removed", false},
    {"empty_line_appended", "an empty line appended", false},
    {"count_one_higher", "the count one too high", false},
    {"count_one_lower", "the count one too low", false},
    // The one change that keeps a test valid (when it has two segments or more): the validator
    // must not reject what it should accept.
    {"last_line_dropped", "the last segment dropped with the count one lower", false},
};

// Both ends belong to the range: the two range rules write kLow - 1 and kHigh + 1. parseValidTest
// does not compare coordinates with them.
const long kLow = -1000000000, kHigh = 1000000000;

// mutate leans on this filter: where l cannot take the plus sign or the minus, it changes r
// without testing it.
bool applies(size_t rule, const std::pair<long, long>& segment) {
    if (rule == kPlusSign) return segment.first >= 0 || segment.second >= 0;
    if (rule == kMinusZero) return segment.first == 0 || segment.second == 0;
    return true;
}

// Reads one decimal number as a valid test writes it; false otherwise.
bool number(const std::string& text, size_t* at, char end, long* value) {
    size_t start = *at;
    if (*at < text.size() && text[*at] == '-') ++*at;
    size_t digits = *at;
    while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9' && *at - digits < 11) ++*at;
    // The loop stops after 11 digits, so in a longer run a digit stands where end should be and
    // the number is refused before strtol reads it.
    if (*at == digits || *at >= text.size() || text[*at] != end) return false;
    *value = std::strtol(text.c_str() + start, nullptr, 10);
    // Steps past end, so that after l and its blank the next call starts at r.
    ++*at;
    return true;
}

std::string segmentLine(long l, const std::string& between, long r) {
    return std::to_string(l) + between + std::to_string(r) + "\r\n";
}

}  // namespace

const std::vector<Rule>& rules() { return kRules; }

size_t ruleIndex(const std::string& key) {
    size_t rule = 0;
    while (rule < kRules.size() && key != kRules[rule].key) ++rule;
    return rule;
}

std::optional<ParsedTest> parseValidTest(const std::string& bytes) {
    ParsedTest test;
    test.bytes = bytes;
    for (size_t at = 0; at < bytes.size();) {
        test.line_starts.push_back(at);
        size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) return std::nullopt;
        at = end + 2;
    }
    // The extra offset gives the last line an end like the others. A test of n segments thus has n
    // + 2 entries: "1\r\n3 8\r\n" gives 0, 3 and 8, and its count 1 equals 3 - 2.
    test.line_starts.push_back(bytes.size());
    long n = 0;
    size_t at = 0;
    if (test.line_starts.size() < 3 || !number(bytes, &at, '\r', &n) ||
        n != static_cast<long>(test.line_starts.size()) - 2)
        return std::nullopt;
    for (long k = 0; k < n; ++k) {
        long l = 0, r = 0;
        at = test.line_starts[k + 1];
        if (!number(bytes, &at, ' ', &l) || !number(bytes, &at, '\r', &r)) return std::nullopt;
        test.segments.push_back({l, r});
    }
    return test;
}

std::vector<size_t> firstDrawnLast(size_t count, unsigned seed) {
    if (count == 0) return {};
    std::mt19937 draw(seed);
    std::vector<size_t> places = {0};
    // The places come in rising order, so comparing with the last one kept is enough to drop
    // duplicates: for count 5 a draw of 0 or 4 leaves 0 and 4, and count 1 leaves only 0.
    for (size_t place : {draw() % count, count - 1})
        if (place != places.back()) places.push_back(place);
    return places;
}

std::vector<int> mutationLines(const ParsedTest& test, size_t rule, unsigned seed) {
    const int n = static_cast<int>(test.segments.size());
    if (!kRules[rule].per_line) {
        if (rule == kFinalLineEndRemoved) return {n + 1};
        if (rule == kEmptyLineAppended) return {n + 2};
        return {1};
    }
    std::vector<int> where;
    // Segment k stands on file line k + 2, after the count line. If the rule applies to no
    // segment, where stays empty and the rule yields no variants.
    for (int k = 0; k < n; ++k)
        if (applies(rule, test.segments[k])) where.push_back(k + 2);
    std::vector<int> lines;
    for (size_t place : firstDrawnLast(where.size(), seed)) lines.push_back(where[place]);
    return lines;
}

Variant mutate(const ParsedTest& test, size_t rule, int line) {
    const std::string& bytes = test.bytes;
    const long n = static_cast<long>(test.segments.size());
    Variant variant;
    variant.line = line;
    // The test after a new count line in place of its own.
    auto withCount = [&](long count, size_t end) {
        return std::to_string(count) + "\r\n" +
               bytes.substr(test.line_starts[1], end - test.line_starts[1]);
    };
    if (!kRules[rule].per_line) {
        switch (rule) {
        case kFinalLineEndRemoved: variant.bytes = bytes.substr(0, bytes.size() - 2); break;
        case kEmptyLineAppended: variant.bytes = bytes + "\r\n"; break;
        case kCountOneHigher: variant.bytes = withCount(n + 1, bytes.size()); break;
        case kCountOneLower: variant.bytes = withCount(n - 1, bytes.size()); break;
        default:
            // Only kLastLineDropped gets here. line_starts[n] is where the last segment's line
            // begins, so the copy ends just before it. With n = 1 the result is a count of 0 and
            // no segments, which is still marked as a reject.
            variant.bytes = withCount(n - 1, test.line_starts[n]);
            variant.must_accept = n >= 2;
        }
        return variant;
    }
    const long l = test.segments[line - 2].first, r = test.segments[line - 2].second;
    const std::string text = bytes.substr(test.line_starts[line - 1],
                                          test.line_starts[line] - test.line_starts[line - 1] - 2);
    std::string changed;
    switch (rule) {
    case kCrLfToLf: changed = text + "\n"; break;
    case kBlankDoubled: changed = segmentLine(l, "  ", r); break;
    case kLeadingZero:
        // The zero goes after the sign: -5 becomes -05 and 5 becomes 05.
        changed = (l < 0 ? "-0" + std::to_string(-l) : "0" + std::to_string(l)) + " " +
                  std::to_string(r) + "\r\n";
        break;
    case kPlusSign:
        changed =
            l >= 0 ? "+" + text + "\r\n" : std::to_string(l) + " +" + std::to_string(r) + "\r\n";
        break;
    // If l is not 0, applies has made sure that r is, so "-5 0" becomes "-5 -0".
    case kMinusZero: changed = l == 0 ? "-" + text + "\r\n" : std::to_string(l) + " -0\r\n"; break;
    case kLEqualsR: changed = segmentLine(l, " ", l); break;
    case kSwapped: changed = segmentLine(r, " ", l); break;
    case kLBelowRange: changed = segmentLine(kLow - 1, " ", r); break;
    case kRAboveRange: changed = segmentLine(l, " ", kHigh + 1); break;
    case kRepeated: changed = text + "\r\n" + text + "\r\n"; break;
    case kTokenAppended: changed = text + " 0\r\n"; break;
    // The NUL is added as a char because a "\0" literal would add nothing. text has a first byte,
    // since number demands a digit.
    case kNulInserted: changed = text.substr(0, 1) + '\0' + text.substr(1) + "\r\n"; break;
    }
    // The bytes before the line (after a new count line for a repeated segment), the new line and
    // the bytes after it.
    const size_t before = test.line_starts[line - 1], after = test.line_starts[line];
    variant.bytes = (rule == kRepeated ? withCount(n + 1, before) : bytes.substr(0, before)) +
                    changed + bytes.substr(after);
    return variant;
}

}  // namespace segment_rules
