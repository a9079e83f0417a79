// The segments problem's mutation rules: each changes a valid test in one way that the validator
// must reject (all but one, which keeps the test valid and must be accepted). The package build's
// mutations check runs them through the mutator program (mutator.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace segment_rules {

struct Rule {
    const char* key;          // "crlf_to_lf", part of a kept variant's file name
    const char* description;  // "one CR LF replaced by LF"
    bool per_line;            // at a few segment lines; otherwise once per test
};
// In the order the report lists them.
const std::vector<Rule>& rules();
// The place of the rule with that key; rules().size() for none.
size_t ruleIndex(const std::string& key);

// A valid test taken apart once for all its variants.
struct ParsedTest {
    std::string bytes;
    std::vector<size_t> line_starts;  // offset of file line k + 1 at index k; one more at the end
    std::vector<std::pair<long, long>> segments;  // l and r of file lines 2 to n + 1
};
// The test's lines and segments; nothing when it is not laid out exactly as the generator writes
// a test (which a valid test may not be: a 0x1A byte after its last line end is the end too).
std::optional<ParsedTest> parseValidTest(const std::string& bytes);

// Of count places of a rule, those it acts at: the first, one drawn by seed and the last, in that
// order and each once (fewer when they coincide); none of none.
std::vector<size_t> firstDrawnLast(size_t count, unsigned seed);

// The file lines at which a per-line rule acts on this test: the first and the last segment line
// where it applies and one drawn from them by seed (fewer when they coincide). One line for a
// rule that acts once per test.
std::vector<int> mutationLines(const ParsedTest& test, size_t rule, unsigned seed);

struct Variant {
    int line = 0;  // the file line changed (1 is the count)
    std::string bytes;
    bool must_accept = false;  // the change leaves a valid test
};
// The variant of test by rule at a file line given by mutationLines.
Variant mutate(const ParsedTest& test, size_t rule, int line);

}  // namespace segment_rules
