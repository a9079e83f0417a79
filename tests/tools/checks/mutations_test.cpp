// The mutations of the tests against the real validator and against copies that each forget one
// rule (one lets an empty line through at the end, one a repeated segment).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "tests/common/example.h"
#include "tests/common/harness.h"
#include "tests/tools/checks/check_support.h"
#include "tools/checks/mutations.h"
#include "tools/checks/text_mutations.h"

using namespace package_build;
using namespace check_support;

namespace {

size_t ruleIndex(const std::string& key) { return check_support::ruleIndex(segmentsRules(), key); }

const MutationChoice kSegments{{"segments"}, {}};

// Each variant as its bytes and as the file written from its pieces.
TEST(Mutations, EachRuleChangesTheTestAsItSays) {
    const std::string folder = harness::makeTempDir();
    const std::string test = "3\r\n0 5\r\n-7 -2\r\n12 30\r\n";
    const std::optional<ParsedTest> parsed = parseValidTest(test);
    ASSERT_TRUE(parsed);
    struct Case {
        const char* rule;
        int line;
        std::string bytes;
        bool must_accept;
    };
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
        const Variant variant = mutate(*parsed, ruleIndex(c.rule), c.line);
        EXPECT_EQ(variantBytes(parsed->bytes, variant), c.bytes);
        writeVariant(parsed->bytes, variant, folder + "/variant");
        EXPECT_EQ(harness::readFile(folder + "/variant"), c.bytes);
        EXPECT_EQ(variant.must_accept, c.must_accept);
        covered.insert(c.rule);
    }
    EXPECT_EQ(covered.size(), segmentsRules().size());
}

TEST(Mutations, LinesAreTheFirstTheLastAndADrawnOneWhereTheRuleApplies) {
    std::string test = "100\r\n";
    for (int k = 0; k < 100; ++k)
        test += std::to_string(k == 40 || k == 70 ? 0 : k + 1) + " 1000\r\n";
    const std::optional<ParsedTest> parsed = parseValidTest(test);
    ASSERT_TRUE(parsed);
    for (unsigned seed : {1u, 2u, 3u}) {
        const std::vector<int> lines = mutationLines(*parsed, ruleIndex("swapped"), seed);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines.front(), 2);
        EXPECT_EQ(lines.back(), 101);
        EXPECT_GT(lines[1], 2);
        EXPECT_LT(lines[1], 101);
        EXPECT_EQ(mutationLines(*parsed, ruleIndex("swapped"), seed),
                  lines);  // drawn the same way again
        // -0 needs a coordinate 0: only the lines of segments 41 and 71 have one.
        for (int line : mutationLines(*parsed, ruleIndex("minus_zero"), seed))
            EXPECT_TRUE(line == 42 || line == 72) << line;
        EXPECT_EQ(mutationLines(*parsed, ruleIndex("empty_line_appended"), seed),
                  std::vector<int>{102});
    }
    const std::optional<ParsedTest> one = parseValidTest("1\r\n-5 -3\r\n");
    ASSERT_TRUE(one);
    EXPECT_EQ(mutationLines(*one, ruleIndex("crlf_to_lf"), 1), std::vector<int>{2});
    EXPECT_EQ(mutationLines(*one, ruleIndex("plus_sign"), 1),
              std::vector<int>{});  // nothing not negative
    EXPECT_FALSE(mutate(*one, ruleIndex("last_line_dropped"), 1).must_accept);  // n = 0 is no test
    for (const char* bad : {"", "1\r\n1 2", "2\r\n1 2\r\n", "1\n1 2\n", "1\r\n1  2\r\n"})
        EXPECT_FALSE(parseValidTest(bad)) << bad;
}

TEST(Mutations, TheRealValidatorRejectsEveryVariant) {
    TaskPool pool(4);
    const std::string work = harness::makeTempDir(), keep = harness::makeTempDir() + "/kept";
    const CheckResult result = checkMutations(handMadeTests(), kSegments, work, keep, kValidator,
                                              validatorAt(kValidator), pool);
    EXPECT_EQ(whats(result.problems), std::vector<std::string>{});
    EXPECT_FALSE(harness::fileExists(keep));
    EXPECT_EQ(result.details.at("rules").at(ruleIndex("last_line_dropped")),
              (Json{{"rule", "last_line_dropped"},
                    {"description", "the last segment dropped with the count one lower"},
                    {"variants", 6},
                    {"as_expected", 6}}));
}

// A variant the check cannot write is a failure, not a variant the validator "rejected" for want
// of a file.
TEST(Mutations, AVariantThatCannotBeWrittenFailsTheCheck) {
    TaskPool pool(1);  // the tests in turn: the first one's variant is the one that fails
    const std::string missing = harness::makeTempDir() + "/missing";
    try {
        checkMutations(handMadeTests(), kSegments, missing, missing + "/kept", kValidator,
                       validatorAt(kValidator), pool);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "cannot write " + missing + "/001-crlf_to_lf-line2.dat: No such file or directory");
    }
}

TEST(Mutations, AValidatorThatForgetsARuleFailsOnEveryTestWithTheVariantKept) {
    TaskPool pool(4);
    const std::string lax = LAX_VALIDATOR;
    const std::string work = harness::makeTempDir(), keep = harness::makeTempDir() + "/kept";
    const CheckResult result =
        checkMutations(handMadeTests(), kSegments, work, keep, lax, validatorAt(lax), pool);
    ASSERT_EQ(result.problems.size(), 6u) << result.summary;
    // Test 1 has five segments: its seventh line is the empty one.
    EXPECT_EQ(result.problems[0].what,
              "test 1, rule \"an empty line appended\", line 7: must be rejected, accepted");
    EXPECT_EQ(result.problems[0].reproduce,
              lax + " < " + keep + "/001-empty_line_appended-line7.dat");
    EXPECT_EQ(harness::readFile(keep + "/001-empty_line_appended-line7.dat"),
              harness::readFile(std::string(SOURCE_DIR) + "/problem/tests/001.dat") + "\r\n");
    for (const CheckFinding& problem : result.problems)
        EXPECT_NE(problem.what.find("an empty line appended"), std::string::npos) << problem.what;

    // Without the duplicate check every repeated segment gets through, at every line tried.
    const std::string blind = DUPLICATE_BLIND_VALIDATOR;
    const CheckResult repeated = checkMutations(handMadeTests(), kSegments, harness::makeTempDir(),
                                                keep, blind, validatorAt(blind), pool);
    EXPECT_EQ(repeated.details.at("rules").at(ruleIndex("repeated")),
              (Json{{"rule", "repeated"},
                    {"description", "a segment repeated on the next line, the count one higher"},
                    {"variants", 15},
                    {"as_expected", 0}}));
    ASSERT_EQ(repeated.problems.size(), 15u);
    EXPECT_EQ(repeated.problems[0].what,
              "test 1, rule \"a segment repeated on the next line, the count one higher\", line 2: "
              "must be rejected, accepted");
}

std::vector<std::string> keysOf(const std::vector<MutationRule>& rules) {
    std::vector<std::string> keys;
    for (const MutationRule& rule : rules) keys.push_back(rule.key);
    return keys;
}

TEST(Mutations, TheRulesAreThoseOfTheSetsNamedLessThoseSkipped) {
    const std::vector<std::string> text = keysOf(textRules()), segments = keysOf(segmentsRules());
    std::vector<std::string> both = text;
    both.insert(both.end(), segments.begin(), segments.end());
    // A rule is skipped by its key alone, so no key may stand in two sets.
    EXPECT_EQ(std::set<std::string>(both.begin(), both.end()).size(), both.size());
    std::vector<std::string> some_segments = segments;
    some_segments.erase(some_segments.begin());  // crlf_to_lf
    some_segments.pop_back();                    // last_line_dropped
    struct Case {
        MutationChoice choice;
        std::vector<std::string> rules;
        size_t warnings;  // the LF test is not in the segments problem's layout
    };
    const Case cases[] = {
        {MutationChoice{}, text, 0},
        {{{"segments"}, {}}, segments, 1},
        {{{"text", "segments"}, {}}, both, 1},
        {{{"segments"}, {"crlf_to_lf", "last_line_dropped"}}, some_segments, 1},
        {{{"text"}, {"text_empty_file"}},
         std::vector<std::string>(text.begin(), text.end() - 1),
         0},
    };
    TaskPool pool(2);
    const std::string folder = harness::makeTempDir();
    harness::writeFile(folder + "/lf.dat", "2\n-3 4\n5 6\n");
    const std::vector<MutationInput> tests = {handMadeTests()[0], {2, folder + "/lf.dat"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.choice.sets) + " less " +
                     ::testing::PrintToString(c.choice.skip));
        const CheckResult result =
            checkMutations(tests, c.choice, harness::makeTempDir(), folder + "/kept", kValidator,
                           validatorAt(kValidator), pool);
        EXPECT_EQ(whats(result.problems), std::vector<std::string>{});
        EXPECT_EQ(result.warnings.size(), c.warnings);
        std::vector<std::string> rules;
        size_t variants = 0;
        for (const Json& rule : result.details.at("rules")) {
            rules.push_back(rule.at("rule"));
            variants += rule.at("variants").get<size_t>();
        }
        EXPECT_EQ(rules, c.rules);
        EXPECT_GT(variants, c.rules.size());
        EXPECT_EQ(result.details.at("variants"), variants);
        EXPECT_NE(result.summary.find(" by " + std::to_string(c.rules.size()) + " rules"),
                  std::string::npos)
            << result.summary;
    }
}

TEST(Mutations, AnUnknownSetOrRuleIsRefusedWithWhatWasExpected) {
    struct Case {
        MutationChoice choice;
        std::string error;
    };
    const Case cases[] = {
        {{{"txt"}, {}}, "unknown rule set \"txt\" (expected one of: text, segments)"},
        {{{"text", "text"}, {}}, "rule set \"text\" named twice"},
        {{{"text"}, {"crlf_to_lf"}},
         "unknown rule \"crlf_to_lf\" to skip (expected a rule of text: text_leading_zero, "
         "text_plus_sign, text_blank_at_line_start, text_blank_at_line_end, text_blank_doubled, "
         "text_tab_for_blank, text_other_line_end, text_final_line_end_removed, "
         "text_empty_line_appended, text_token_appended, text_nul_inserted, "
         "text_latin1_inserted, text_empty_file)"},
    };
    TaskPool pool(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(unknownMutationName(c.choice), c.error);
        try {
            checkMutations(handMadeTests(), c.choice, harness::makeTempDir(), KeepFolder("kept"),
                           kValidator, validatorAt(kValidator), pool);
            ADD_FAILURE() << "no failure";
        } catch (const std::invalid_argument& refused) {
            EXPECT_EQ(refused.what(), c.error);
        }
    }
    EXPECT_EQ(unknownMutationName({{"segments", "text"}, {"text_plus_sign", "repeated"}}),
              std::nullopt);
}

}  // namespace
