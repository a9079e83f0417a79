#include "tools/checks/text_mutations.h"

#include <algorithm>

namespace package_build {
namespace {

// In the order of the table below.
enum Rule {
    kLeadingZero,
    kPlusSign,
    kBlankAtLineStart,
    kBlankAtLineEnd,
    kBlankDoubled,
    kTabForBlank,
    kOtherLineEnd,
    kFinalLineEndRemoved,
    kEmptyLineAppended,
    kTokenAppended,
    kNulInserted,
    kLatin1Inserted,
    kEmptyFile,
};

// The keys differ from those of every other rule set, so that a problem may name several sets
// and skip any rule by its key alone.
const std::vector<MutationRule> kRules = {
    {"text_leading_zero", "a leading zero before an integer (07 for 7, 00 for 0, -07 for -7)",
     true},
    {"text_plus_sign", "a plus sign before an integer that is not negative", true},
    {"text_blank_at_line_start", "a blank added at the start of a line", true},
    {"text_blank_at_line_end", "a blank added at the end of a line", true},
    {"text_blank_doubled", "a blank between tokens doubled", true},
    {"text_tab_for_blank", "a tab in place of a blank between tokens", true},
    {"text_other_line_end", "one line end written the other way (LF as CR LF, CR LF as LF)", true},
    {"text_final_line_end_removed", "the final line end removed", false},
    {"text_empty_line_appended", "an empty line appended", false},
    {"text_token_appended", "a token appended to the last line", false},
    {"text_nul_inserted", "a NUL byte after a token's first byte", true},
    {"text_latin1_inserted", "a Latin-1 byte (0xE9) after a token's first byte", true},
    {"text_empty_file", "the test emptied", false},
};

bool separates(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// An integer as a strict format writes it: 0, or digits without a leading zero after an optional
// minus sign. Only there does a leading zero or a plus sign make a strict validator reject it.
bool canonicalInteger(std::string_view token, bool negative_allowed) {
    if (negative_allowed && !token.empty() && token[0] == '-') {
        token.remove_prefix(1);
        if (token == "0") return false;
    }
    if (token.empty() || (token[0] == '0' && token.size() > 1)) return false;
    return std::all_of(token.begin(), token.end(), digit);
}

size_t lineEndSize(const TextTest& test) { return test.crlf ? 2 : 1; }

// Where line k (from 0) ends: the offset of its line end, or of the end of the test for a last
// line without one.
size_t lineEnd(const TextTest& test, size_t k) {
    if (k + 1 < test.line_starts.size()) return test.line_starts[k + 1] - lineEndSize(test);
    return test.bytes.size() - (test.last_line_ended ? lineEndSize(test) : 0);
}

// The line (from 0) that holds the byte at offset.
size_t lineOf(const TextTest& test, size_t offset) {
    return std::upper_bound(test.line_starts.begin(), test.line_starts.end(), offset) -
           test.line_starts.begin() - 1;
}

// A variant that puts insert in place of the removed bytes at offset.
Variant changedAt(const TextTest& test, size_t offset, size_t removed, std::string insert) {
    Variant variant;
    variant.kept_to = offset;
    variant.middle = std::move(insert);
    variant.tail_from = offset + removed;
    const size_t line = lineOf(test, offset);
    variant.line = static_cast<int>(line) + 1;
    variant.column = static_cast<int>(offset - test.line_starts[line]) + 1;
    return variant;
}

// The places at which a per-place rule acts: byte offsets, in file order.
std::vector<size_t> placesOf(const TextTest& test, size_t rule) {
    std::vector<size_t> places;
    const std::string& bytes = test.bytes;
    switch (rule) {
    case kLeadingZero:
    case kPlusSign:
        for (const auto& [begin, end] : test.tokens)
            if (canonicalInteger(std::string_view(bytes).substr(begin, end - begin),
                                 rule == kLeadingZero))
                places.push_back(begin);
        break;
    case kBlankAtLineStart:
    case kBlankAtLineEnd: {
        // The lines that hold a token, once each.
        size_t last = test.line_starts.size();
        for (const auto& token : test.tokens) {
            const size_t line = lineOf(test, token.first);
            if (line == last) continue;
            last = line;
            places.push_back(rule == kBlankAtLineStart ? test.line_starts[line]
                                                       : lineEnd(test, line));
        }
        break;
    }
    case kBlankDoubled:
    case kTabForBlank:
        // Every blank between two tokens of one line.
        for (size_t t = 1; t < test.tokens.size(); ++t) {
            const size_t from = test.tokens[t - 1].second, to = test.tokens[t].first;
            const std::string_view gap = std::string_view(bytes).substr(from, to - from);
            if (gap.find('\n') != std::string_view::npos) continue;
            for (size_t at = 0; at < gap.size(); ++at)
                if (gap[at] == ' ') places.push_back(from + at);
        }
        break;
    case kOtherLineEnd:
        for (size_t k = 0; k < test.line_starts.size(); ++k)
            if (k + 1 < test.line_starts.size() || test.last_line_ended)
                places.push_back(lineEnd(test, k));
        break;
    case kNulInserted:
    case kLatin1Inserted:
        for (const auto& token : test.tokens) places.push_back(token.first + 1);
        break;
    }
    return places;
}

Variant changedAtPlace(const TextTest& test, size_t rule, size_t at) {
    switch (rule) {
    case kLeadingZero: return changedAt(test, at + (test.bytes[at] == '-'), 0, "0");
    case kPlusSign: return changedAt(test, at, 0, "+");
    case kBlankAtLineStart:
    case kBlankAtLineEnd: {
        Variant variant = changedAt(test, at, 0, " ");
        variant.column = 0;  // a change of the line
        return variant;
    }
    case kBlankDoubled: return changedAt(test, at, 0, " ");
    case kTabForBlank: return changedAt(test, at, 1, "\t");
    case kOtherLineEnd: {
        Variant variant = changedAt(test, at, lineEndSize(test), test.crlf ? "\n" : "\r\n");
        variant.column = 0;
        return variant;
    }
    case kNulInserted: return changedAt(test, at, 0, std::string(1, '\0'));
    default: return changedAt(test, at, 0, "\xE9");
    }
}

// The variant of a rule of the whole test; nothing when the test does not allow it.
std::vector<Variant> wholeTestVariant(const TextTest& test, size_t rule) {
    const std::string& bytes = test.bytes;
    const int lines = static_cast<int>(test.line_starts.size());
    Variant variant;
    variant.kept_to = variant.tail_from = bytes.size();
    switch (rule) {
    case kFinalLineEndRemoved:
        if (!test.last_line_ended) return {};
        variant.kept_to = bytes.size() - lineEndSize(test);
        variant.line = lines;
        break;
    case kEmptyLineAppended:
        if (!test.last_line_ended) return {};
        variant.middle = test.crlf ? "\r\n" : "\n";
        variant.line = lines + 1;
        break;
    case kTokenAppended: {
        if (test.tokens.empty()) return {};
        const size_t end = test.tokens.back().second;
        variant = changedAt(test, end, 0, " 0");
        variant.column = 0;
        break;
    }
    default:
        if (bytes.empty()) return {};
        variant.kept_to = 0;  // line 0: no line of the test
        break;
    }
    return {variant};
}

}  // namespace

const std::vector<MutationRule>& textRules() { return kRules; }

TextTest splitText(std::string bytes) {
    TextTest test;
    test.bytes = std::move(bytes);
    const std::string& text = test.bytes;
    const size_t first_end = text.find('\n');
    test.crlf = first_end != std::string::npos && first_end > 0 && text[first_end - 1] == '\r';
    const char* line_end = test.crlf ? "\r\n" : "\n";
    for (size_t at = 0; at < text.size();) {
        test.line_starts.push_back(at);
        const size_t end = text.find(line_end, at);
        test.last_line_ended = end != std::string::npos;
        at = test.last_line_ended ? end + lineEndSize(test) : text.size();
    }
    for (size_t at = 0; at < text.size();) {
        while (at < text.size() && separates(text[at])) ++at;
        const size_t begin = at;
        while (at < text.size() && !separates(text[at])) ++at;
        if (at > begin) test.tokens.push_back({begin, at});
    }
    return test;
}

std::vector<Variant> textVariants(const TextTest& test, size_t rule, unsigned seed) {
    if (!kRules[rule].per_line) return wholeTestVariant(test, rule);
    const std::vector<size_t> places = placesOf(test, rule);
    std::vector<Variant> variants;
    for (size_t place : firstDrawnLast(places.size(), seed))
        variants.push_back(changedAtPlace(test, rule, places[place]));
    return variants;
}

}  // namespace package_build
