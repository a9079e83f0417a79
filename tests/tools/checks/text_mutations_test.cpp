// The rules for any text input: the exact variants of small texts, the places drawn in a large
// one, and the check with them against real validators of two formats and against one that
// forgets a rule.
#include <gtest/gtest.h>

#include <set>

#include "tests/common/harness.h"
#include "tests/tools/checks/check_support.h"
#include "tools/checks/text_mutations.h"

using namespace package_build;
using namespace check_support;

namespace {

size_t ruleIndex(const std::string& key) { return check_support::ruleIndex(textRules(), key); }

const MutationChoice kText{{"text"}, {}};

// Every variant of a text by a rule, with where it changed the text.
TEST(TextMutations, EachRuleChangesATextAsItSays) {
    struct Expected {
        std::string bytes;
        int line, column;
    };
    struct Case {
        const char* rule;
        std::string text;
        std::vector<Expected> variants;
    };
    // LF line ends; tokens of several kinds: numbers that a strict format writes so (3, -7, 0),
    // a word, a number with a leading zero already (012), which a format may hold as a word.
    const std::string lf = "3 -7 ab\n0 012\n";
    // CR LF line ends, one line with a single token.
    const std::string crlf = "-5 ab\r\n0\r\n";
    // One line, no line end at all.
    const std::string one = "7";
    // An empty line and a line of a blank hold no token; -0 is no number a strict format writes.
    const std::string gaps = "1 -0\n\n \nx\n";
    const std::string nul(1, '\0'), e9 = "\xE9";
    const Case cases[] = {
        {"text_leading_zero",
         lf,
         {{"03 -7 ab\n0 012\n", 1, 1}, {"3 -07 ab\n0 012\n", 1, 4}, {"3 -7 ab\n00 012\n", 2, 1}}},
        {"text_leading_zero", crlf, {{"-05 ab\r\n0\r\n", 1, 2}, {"-5 ab\r\n00\r\n", 2, 1}}},
        {"text_leading_zero", gaps, {{"01 -0\n\n \nx\n", 1, 1}}},
        {"text_plus_sign", lf, {{"+3 -7 ab\n0 012\n", 1, 1}, {"3 -7 ab\n+0 012\n", 2, 1}}},
        {"text_plus_sign", crlf, {{"-5 ab\r\n+0\r\n", 2, 1}}},
        {"text_plus_sign", one, {{"+7", 1, 1}}},
        {"text_blank_at_line_start",
         lf,
         {{" 3 -7 ab\n0 012\n", 1, 0}, {"3 -7 ab\n 0 012\n", 2, 0}}},
        {"text_blank_at_line_start", gaps, {{" 1 -0\n\n \nx\n", 1, 0}, {"1 -0\n\n \n x\n", 4, 0}}},
        {"text_blank_at_line_end", crlf, {{"-5 ab \r\n0\r\n", 1, 0}, {"-5 ab\r\n0 \r\n", 2, 0}}},
        {"text_blank_at_line_end", one, {{"7 ", 1, 0}}},
        {"text_blank_doubled",
         lf,
         {{"3  -7 ab\n0 012\n", 1, 2}, {"3 -7  ab\n0 012\n", 1, 5}, {"3 -7 ab\n0  012\n", 2, 2}}},
        {"text_blank_doubled", one, {}},
        {"text_tab_for_blank", crlf, {{"-5\tab\r\n0\r\n", 1, 3}}},
        {"text_tab_for_blank", gaps, {{"1\t-0\n\n \nx\n", 1, 2}}},
        {"text_other_line_end", lf, {{"3 -7 ab\r\n0 012\n", 1, 0}, {"3 -7 ab\n0 012\r\n", 2, 0}}},
        {"text_other_line_end", crlf, {{"-5 ab\n0\r\n", 1, 0}, {"-5 ab\r\n0\n", 2, 0}}},
        {"text_other_line_end", one, {}},
        {"text_final_line_end_removed", lf, {{"3 -7 ab\n0 012", 2, 0}}},
        {"text_final_line_end_removed", crlf, {{"-5 ab\r\n0", 2, 0}}},
        {"text_final_line_end_removed", one, {}},
        {"text_empty_line_appended", crlf, {{"-5 ab\r\n0\r\n\r\n", 3, 0}}},
        {"text_empty_line_appended", gaps, {{"1 -0\n\n \nx\n\n", 5, 0}}},
        {"text_empty_line_appended", one, {}},
        {"text_token_appended", lf, {{"3 -7 ab\n0 012 0\n", 2, 0}}},
        {"text_token_appended", one, {{"7 0", 1, 0}}},
        {"text_nul_inserted",
         crlf,
         {{"-" + nul + "5 ab\r\n0\r\n", 1, 2},
          {"-5 a" + nul + "b\r\n0\r\n", 1, 5},
          {"-5 ab\r\n0" + nul + "\r\n", 2, 2}}},
        {"text_latin1_inserted", one, {{"7" + e9, 1, 2}}},
        {"text_latin1_inserted",
         crlf,
         {{"-" + e9 + "5 ab\r\n0\r\n", 1, 2},
          {"-5 a" + e9 + "b\r\n0\r\n", 1, 5},
          {"-5 ab\r\n0" + e9 + "\r\n", 2, 2}}},
        {"text_empty_file", lf, {{"", 0, 0}}},
        {"text_empty_file", one, {{"", 0, 0}}},
    };
    // Seed 1 draws the middle one of three places, so that all three are taken.
    std::set<std::string> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " of " + ::testing::PrintToString(c.text));
        const TextTest text = splitText(c.text);
        const std::vector<Variant> variants = textVariants(text, ruleIndex(c.rule), 1);
        ASSERT_EQ(variants.size(), c.variants.size());
        for (size_t v = 0; v < variants.size(); ++v) {
            EXPECT_EQ(variantBytes(text.bytes, variants[v]), c.variants[v].bytes);
            EXPECT_EQ(variants[v].line, c.variants[v].line);
            EXPECT_EQ(variants[v].column, c.variants[v].column);
            EXPECT_FALSE(variants[v].must_accept);
        }
        covered.insert(c.rule);
    }
    EXPECT_EQ(covered.size(), textRules().size());
    // An empty test has no place for any rule, not even for being emptied.
    for (size_t rule = 0; rule < textRules().size(); ++rule)
        EXPECT_EQ(textVariants(splitText(""), rule, 1).size(), 0u) << textRules()[rule].key;
}

TEST(TextMutations, PlacesAreTheFirstTheLastAndADrawnOne) {
    std::string test = "100\r\n";
    for (int k = 1; k <= 100; ++k) test += std::to_string(k) + " x\r\n";
    const TextTest text = splitText(test);
    struct Case {
        const char* rule;
        int first_line, first_column, last_line, last_column;
    };
    const Case cases[] = {
        {"text_leading_zero", 1, 1, 101, 1},   // the count on line 1 is a number too
        {"text_tab_for_blank", 2, 2, 101, 4},  // blanks stand on lines 2 to 101 only
    };
    for (const Case& c : cases)
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(c.rule) + ", seed " + std::to_string(seed));
            const std::vector<Variant> variants = textVariants(text, ruleIndex(c.rule), seed);
            ASSERT_EQ(variants.size(), 3u);
            EXPECT_EQ(variants[0].line, c.first_line);
            EXPECT_EQ(variants[0].column, c.first_column);
            EXPECT_GT(variants[1].line, c.first_line);
            EXPECT_LT(variants[1].line, c.last_line);
            EXPECT_EQ(variants[2].line, c.last_line);
            EXPECT_EQ(variants[2].column, c.last_column);
            // Drawn the same way again.
            EXPECT_EQ(textVariants(text, ruleIndex(c.rule), seed)[1].line, variants[1].line);
        }
}

// The real validators reject every variant: those of the segments problem's hand-made tests and
// those of the road-network example's, two formats that share no rule of their own.
TEST(TextMutations, RealValidatorsRejectEveryVariant) {
    const std::string roads = std::string(SOURCE_DIR) + "/examples/road_network/data/";
    struct Case {
        std::string validator;
        std::vector<MutationInput> tests;
    };
    const Case cases[] = {
        {kValidator, handMadeTests()},
        {ROAD_VALIDATOR,
         {{1, roads + "sample/01.in"},
          {2, roads + "secret/02-no-roads.in"},
          {3, roads + "secret/03-unreachable.in"},
          {4, roads + "secret/04-light-detour.in"},
          {5, roads + "secret/05-heaviest.in"}}},
    };
    TaskPool pool(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.validator);
        const std::string keep = harness::makeTempDir() + "/kept";
        const CheckResult result = checkMutations(c.tests, kText, harness::makeTempDir(), keep,
                                                  c.validator, validatorAt(c.validator), pool);
        EXPECT_EQ(whats(result.problems), std::vector<std::string>{});
        EXPECT_EQ(whats(result.warnings), std::vector<std::string>{});
        EXPECT_FALSE(harness::fileExists(keep));
        // Every rule has a place in these tests.
        ASSERT_EQ(result.details.at("rules").size(), textRules().size());
        for (const Json& rule : result.details.at("rules")) {
            EXPECT_GE(rule.at("variants").get<size_t>(), c.tests.size()) << rule;
            EXPECT_EQ(rule.at("as_expected"), rule.at("variants")) << rule;
        }
    }
}

// A validator that lets an empty line through at the end is caught by that rule alone, on every
// test, with the variant kept where the command that shows it looks.
TEST(TextMutations, AValidatorThatForgetsARuleIsCaughtByIt) {
    const std::string lax = LAX_VALIDATOR;
    const std::string keep = harness::makeTempDir() + "/kept";
    TaskPool pool(4);
    const CheckResult result = checkMutations(handMadeTests(), kText, harness::makeTempDir(), keep,
                                              lax, validatorAt(lax), pool);
    ASSERT_EQ(result.problems.size(), handMadeTests().size()) << result.summary;
    for (const CheckFinding& problem : result.problems)
        EXPECT_NE(problem.what.find("rule \"an empty line appended\""), std::string::npos)
            << problem.what;
    // Test 1 has five segments: its seventh line is the empty one.
    EXPECT_EQ(result.problems[0].what,
              "test 1, rule \"an empty line appended\", line 7: must be rejected, accepted");
    EXPECT_EQ(result.problems[0].reproduce,
              lax + " < " + keep + "/001-text_empty_line_appended-line7.dat");
    EXPECT_EQ(harness::readFile(keep + "/001-text_empty_line_appended-line7.dat"),
              harness::readFile(handMadeTests()[0].path) + "\r\n");

    // Skipped, the rule that catches it is gone, and so is every finding.
    const CheckResult skipped =
        checkMutations(handMadeTests(), {{"text"}, {"text_empty_line_appended"}},
                       harness::makeTempDir(), keep, lax, validatorAt(lax), pool);
    EXPECT_EQ(whats(skipped.problems), std::vector<std::string>{});
    EXPECT_EQ(skipped.details.at("rules").size(), textRules().size() - 1);
}

}  // namespace
