// The segments problem's mutation rules: each changes the test as its description says, at the
// lines it should.
#include "mutator/segment_rules.h"

#include <gtest/gtest.h>

#include <set>

using namespace segment_rules;

namespace {

// The tests parse a test's text with parseValidTest, turn a rule's key into its index here, then
// ask mutate for the variant at a given line or mutationLines for the lines a seed gives. The
// first test compares whole variants byte for byte, the second the choice of lines and the inputs
// that do not parse. An unknown key is reported by name, but the index is still returned, since a
// fatal assertion cannot be used in a function that returns a value.
size_t indexOf(const std::string& key) {
    const size_t rule = ruleIndex(key);
    EXPECT_LT(rule, rules().size()) << key;
    return rule;
}

TEST(SegmentRules, EachRuleChangesTheTestAsItSays) {
    const std::string test = "3\r\n0 5\r\n-7 -2\r\n12 30\r\n";
    const std::optional<ParsedTest> parsed = parseValidTest(test);
    ASSERT_TRUE(parsed);
    struct Case {
        const char* rule;
        // Counted from 1 with the count line included. An appended empty line is number 5, one
        // past the four lines of the test.
        int line;
        std::string bytes;
        // True only for last_line_dropped, which lowers the count along with the segments;
        // count_one_lower leaves three segments under a count of 2.
        bool must_accept;
    };
    // The NUL is joined in as a string of length one: written inside the literal, "\0" before the
    // 7 would be read as the single octal escape \07.
    const Case cases[] = {
        {"crlf_to_lf", 3, "3\r\n0 5\r\n-7 -2\n12 30\r\n", false},
        {"blank_doubled", 4, "3\r\n0 5\r\n-7 -2\r\n12  30\r\n", false},
        {"leading_zero", 2, "3\r\n00 5\r\n-7 -2\r\n12 30\r\n", false},
        {"leading_zero", 3, "3\r\n0 5\r\n-07 -2\r\n12 30\r\n", false},
        {"plus_sign", 4, "3\r\n0 5\r\n-7 -2\r\n+12 30\r\n", false},
        {"minus_zero", 2, "3\r\n-0 5\r\n-7 -2\r\n12 30\r\n", false},
        {"l_equals_r", 3, "3\r\n0 5\r\n-7 -7\r\n12 30\r\n", false},
        {"swapped", 3, "3\r\n0 5\r\n-2 -7\r\n12 30\r\n", false},
        {"l_below_range", 4, "3\r\n0 5\r\n-7 -2\r\n-1000000001 30\r\n", false},
        {"r_above_range", 2, "3\r\n0 1000000001\r\n-7 -2\r\n12 30\r\n", false},
        {"repeated", 3, "4\r\n0 5\r\n-7 -2\r\n-7 -2\r\n12 30\r\n", false},
        {"token_appended", 4, "3\r\n0 5\r\n-7 -2\r\n12 30 0\r\n", false},
        {"nul_inserted", 3, "3\r\n0 5\r\n-" + std::string(1, '\0') + "7 -2\r\n12 30\r\n", false},
        {"final_line_end_removed", 4, "3\r\n0 5\r\n-7 -2\r\n12 30", false},
        {"empty_line_appended", 5, "3\r\n0 5\r\n-7 -2\r\n12 30\r\n\r\n", false},
        {"count_one_higher", 1, "4\r\n0 5\r\n-7 -2\r\n12 30\r\n", false},
        {"count_one_lower", 1, "2\r\n0 5\r\n-7 -2\r\n12 30\r\n", false},
        {"last_line_dropped", 1, "2\r\n0 5\r\n-7 -2\r\n", true},
    };
    std::set<std::string> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " at line " + std::to_string(c.line));
        const Variant variant = mutate(*parsed, indexOf(c.rule), c.line);
        EXPECT_EQ(variant.bytes, c.bytes);
        EXPECT_EQ(variant.line, c.line);
        EXPECT_EQ(variant.must_accept, c.must_accept);
        covered.insert(c.rule);
    }
    // The set counts leading_zero's two rows once, so 18 rows cover 17 rules. A new rule without a
    // row fails here.
    EXPECT_EQ(covered.size(), rules().size());
}

TEST(SegmentRules, LinesAreTheFirstTheLastAndADrawnOneWhereTheRuleApplies) {
    std::string test = "100\r\n";
    for (int k = 0; k < 100; ++k)
        test += std::to_string(k == 40 || k == 70 ? 0 : k + 1) + " 1000\r\n";
    const std::optional<ParsedTest> parsed = parseValidTest(test);
    ASSERT_TRUE(parsed);
    for (unsigned seed : {1u, 2u, 3u}) {
        const std::vector<int> lines = mutationLines(*parsed, indexOf("swapped"), seed);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines.front(), 2);
        EXPECT_EQ(lines.back(), 101);
        EXPECT_GT(lines[1], 2);
        EXPECT_LT(lines[1], 101);
        EXPECT_EQ(mutationLines(*parsed, indexOf("swapped"), seed),
                  lines);  // drawn the same way again
        // -0 needs a coordinate 0: only the lines of segments 41 and 71 have one.
        for (int line : mutationLines(*parsed, indexOf("minus_zero"), seed))
            EXPECT_TRUE(line == 42 || line == 72) << line;
        // One past the 101 lines of the test, whatever the seed.
        EXPECT_EQ(mutationLines(*parsed, indexOf("empty_line_appended"), seed),
                  std::vector<int>{102});
    }
    const std::optional<ParsedTest> one = parseValidTest("1\r\n-5 -3\r\n");
    ASSERT_TRUE(one);
    // The first and the last line are the same here, and it must be listed once.
    EXPECT_EQ(mutationLines(*one, indexOf("crlf_to_lf"), 1), std::vector<int>{2});
    EXPECT_EQ(mutationLines(*one, indexOf("plus_sign"), 1),
              std::vector<int>{});  // nothing not negative
    EXPECT_FALSE(mutate(*one, indexOf("last_line_dropped"), 1).must_accept);  // n = 0 is no test
    // In turn: empty text, no final line end, a count of 2 over one segment, LF alone, and two
    // blanks between the numbers.
    for (const char* bad : {"", "1\r\n1 2", "2\r\n1 2\r\n", "1\n1 2\n", "1\r\n1  2\r\n"})
        EXPECT_FALSE(parseValidTest(bad)) << bad;
}

}  // namespace
