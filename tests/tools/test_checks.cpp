// The package checks on their own: the invalid-test folder and the mutations against the real
// validator and against two copies that each forget one rule (one lets an empty line through at
// the end, one a repeated segment), the bounds the tests reach against a brute-force model, the
// time margins and the stress check with stand-ins for the programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <set>

#include "example.h"
#include "harness.h"
#include "invalid_tests.h"
#include "limits_reached.h"
#include "mutations.h"
#include "stress.h"
#include "time_margins.h"

using namespace package_build;
using runner::Limits;
using runner::Redirects;
using runner::runLimited;

namespace {

const std::string kInvalid = std::string(SOURCE_DIR) + "/tools/tests/invalid";

// The returned callable holds its own copy of the program's path, so it may outlive the argument.
// It starts the program with the test file as standard input, and the CPU and wall limits end a
// validator that loops or blocks.
RunValidator validatorAt(const std::string& program) {
    return [program](const std::string& test) {
        Redirects streams;
        streams.stdin_path = test;
        Limits limits;
        limits.cpu_seconds = 20;
        limits.wall_seconds = 60;
        ProgramRun run;
        run.run = runLimited({program}, "/", streams, limits);
        run.output = run.run.out;
        return run;
    };
}
const std::string kValidator = harness::bin("validator");

// Keeps the findings in their order, so a comparison with a list checks the order and the count as
// well as the words.
std::vector<std::string> whats(const std::vector<CheckFinding>& findings) {
    std::vector<std::string> lines;
    for (const CheckFinding& finding : findings) lines.push_back(finding.what);
    return lines;
}

TEST(InvalidTests, TheRepositoryFolderIsRejectedLineForLine) {
    const CheckResult result = checkInvalidTests(kInvalid, kValidator, validatorAt(kValidator));
    EXPECT_EQ(whats(result.problems), std::vector<std::string>{});
    EXPECT_EQ(result.status(), "ok");
    // The number of files is fixed here on purpose of the match: adding an invalid test to the
    // folder means raising both numbers.
    EXPECT_NE(result.summary.find("34 of 34 "), std::string::npos) << result.summary;
}

TEST(InvalidTests, AValidatorThatForgetsARuleFails) {
    const std::string lax = LAX_VALIDATOR;
    const CheckResult result = checkInvalidTests(kInvalid, lax, validatorAt(lax));
    // Exactly one problem shows that the forgotten rule is noticed and that the other files of the
    // folder still get their expected lines.
    ASSERT_EQ(result.problems.size(), 1u) << result.summary;
    EXPECT_EQ(result.problems[0].what,
              "empty_line_at_end.dat: expected \"FAIL Expected EOF (stdin)\", but \"accepted\"");
    EXPECT_EQ(result.problems[0].reproduce, lax + " < " + kInvalid + "/empty_line_at_end.dat");
    EXPECT_EQ(result.status(), "FAILED");

    const std::string blind = DUPLICATE_BLIND_VALIDATOR;
    EXPECT_EQ(whats(checkInvalidTests(kInvalid, blind, validatorAt(blind)).problems),
              (std::vector<std::string>{
                  "duplicate.dat: expected \"FAIL Segments is not different\", but \"accepted\"",
                  "duplicate_adjacent.dat: expected \"FAIL Segments is not different\", but "
                  "\"accepted\""}));
}

// Every defect of the folder is reported at once: a wrong expectation, a listed file that is
// missing, a file without an expectation.
TEST(InvalidTests, ReportsEveryDefectOfTheFolder) {
    // Of the four listed files, zero.dat and tab.dat are rejected as the index says, lf.dat is
    // rejected for another reason and gone.dat is never written. The file stray.dat is written but
    // not listed.
    const std::string folder = harness::makeTempDir();
    harness::writeFile(
        folder + "/expected.txt",
        "# comment\n\nzero.dat FAIL Integer 0 violates the range [1, 100000] (stdin)\n"
        "tab.dat FAIL Unexpected character '\\t', but ' ' expected (stdin)\n"
        "lf.dat FAIL Expected EOF (stdin)\n"
        "gone.dat FAIL Expected EOF (stdin)\n");
    harness::writeFile(folder + "/zero.dat", "0\r\n");
    harness::writeFile(folder + "/tab.dat", "1\r\n1\t2\r\n");
    // The validator stops at the first line end, which lacks its CR, so it reports EOLN where the
    // index expects EOF. A rejection with the wrong message counts as a defect too.
    harness::writeFile(folder + "/lf.dat", "1\n1 2\n");
    harness::writeFile(folder + "/stray.dat", "1\r\n1 2\r\n");
    const CheckResult result = checkInvalidTests(folder, kValidator, validatorAt(kValidator));
    // Listed files come first, in the order of the index, and files without an entry follow.
    EXPECT_EQ(whats(result.problems),
              (std::vector<std::string>{"lf.dat: expected \"FAIL Expected EOF (stdin)\", but "
                                        "\"rejected: FAIL Expected EOLN (stdin)\"",
                                        "gone.dat is listed in expected.txt but missing",
                                        "stray.dat has no expected line in expected.txt"}));
    EXPECT_NE(result.details.find("\"file\": \"tab.dat\""), std::string::npos);
}

TEST(InvalidTests, IndexDefectsNameTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.dat\n", "line 1: expected a file name, one blank and the validator's line"},
        {"# x\n a.dat FAIL\n", "line 2: expected a file name, one blank and the validator's line"},
        {"a.dat FAIL \\q\n", "line 1: an escape other than \\t, \\\\ or \\xHH"},
        {"a.dat FAIL \\x4\n", "line 1: an escape other than \\t, \\\\ or \\xHH"},
        {"a.dat FAIL x\r\n", "line 1: a CR at the end (the index has LF line ends)"},
        {"a.dat FAIL x\na.dat FAIL y\n", "line 2: a.dat is listed twice"},
        {"../a.dat FAIL x\n", "line 1: the file ../a.dat is not in the folder"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            parseInvalidIndex(text);
            ADD_FAILURE() << "accepted";
        } catch (const IndexError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
    const std::vector<InvalidCase> read = parseInvalidIndex("a.dat FAIL '\\xff' \\\\ \\t.\n");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].expected, "FAIL '\xff' \\ \t.");
}

// Finds a rule by its key, so the tests do not depend on the order of the rules. An unknown key
// records a failure but still returns 0, and the caller goes on with the first rule.
size_t ruleIndex(const std::string& key) {
    const std::vector<MutationRule>& rules = mutationRules();
    for (size_t i = 0; i < rules.size(); ++i)
        if (key == rules[i].key) return i;
    ADD_FAILURE() << "no rule " << key;
    return 0;
}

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
    // The line is the one the rule is applied to, counted from 1 in the original test. Only
    // last_line_dropped leaves a valid test, because it lowers the count together with the
    // segments: 2 with two segments. With count_one_lower all three segments stay behind a count
    // of 2, so that variant must be rejected.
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
        EXPECT_EQ(variantBytes(*parsed, variant), c.bytes);
        // All cases share one file, so a variant shorter than the one before it also shows that no
        // old bytes are left at the end.
        writeVariant(*parsed, variant, folder + "/variant");
        EXPECT_EQ(harness::readFile(folder + "/variant"), c.bytes);
        EXPECT_EQ(variant.must_accept, c.must_accept);
        covered.insert(c.rule);
    }
    // The set drops the second leading_zero case, and ruleIndex reports unknown keys, so equal
    // sizes mean that each rule has a case. A new rule fails here until it gets one.
    EXPECT_EQ(covered.size(), mutationRules().size());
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
    // In turn: no bytes, a missing final line end, fewer segments than the count, LF line ends and
    // a doubled blank. Mutations start from a test in strict form, so the parser must refuse
    // these.
    for (const char* bad : {"", "1\r\n1 2", "2\r\n1 2\r\n", "1\n1 2\n", "1\r\n1  2\r\n"})
        EXPECT_FALSE(parseValidTest(bad)) << bad;
}

// Six tests from the repository folder, whose file names are the number padded to three digits,
// such as 007.dat. The expected problem counts below depend on this list.
std::vector<MutationInput> handMadeTests() {
    std::vector<MutationInput> tests;
    for (int number : {1, 7, 8, 9, 10, 11}) {
        char path[256];
        std::snprintf(path, sizeof path, "%s/tools/tests/%03d.dat", SOURCE_DIR, number);
        tests.push_back({number, path});
    }
    return tests;
}

TEST(Mutations, TheRealValidatorRejectsEveryVariant) {
    // The folder for kept variants is only a name inside a fresh folder. It must still not exist
    // after a check without problems.
    const std::string work = harness::makeTempDir(), keep = harness::makeTempDir() + "/kept";
    const CheckResult result =
        checkMutations(handMadeTests(), work, keep, kValidator, validatorAt(kValidator));
    EXPECT_EQ(whats(result.problems), std::vector<std::string>{});
    EXPECT_FALSE(harness::fileExists(keep));
    // Dropping the last segment has one place in a test, so six tests give six variants. Here
    // as_expected means accepted, the opposite of the other rules.
    EXPECT_NE(result.details.find(
                  "{\"rule\": \"last_line_dropped\", \"description\": "
                  "\"the last segment dropped with the count one lower\", \"variants\": 6, "
                  "\"as_expected\": 6}"),
              std::string::npos)
        << result.details;
}

// A variant the check cannot write is a failure, not a variant the validator "rejected" for want
// of a file.
TEST(Mutations, AVariantThatCannotBeWrittenFailsTheCheck) {
    const std::string missing = harness::makeTempDir() + "/missing";
    try {
        checkMutations(handMadeTests(), missing, missing + "/kept", kValidator,
                       validatorAt(kValidator));
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "cannot write " + missing + "/001-crlf_to_lf-line2.dat: No such file or directory");
    }
}

TEST(Mutations, AValidatorThatForgetsARuleFailsOnEveryTestWithTheVariantKept) {
    const std::string lax = LAX_VALIDATOR;
    const std::string work = harness::makeTempDir(), keep = harness::makeTempDir() + "/kept";
    const CheckResult result = checkMutations(handMadeTests(), work, keep, lax, validatorAt(lax));
    // An empty line can be appended at one place in each test, so six tests give six problems.
    ASSERT_EQ(result.problems.size(), 6u) << result.summary;
    // Test 1 has five segments: its seventh line is the empty one.
    EXPECT_EQ(result.problems[0].what,
              "test 1, rule \"an empty line appended\", line 7: must be rejected, accepted");
    EXPECT_EQ(result.problems[0].reproduce,
              lax + " < " + keep + "/001-empty_line_appended-line7.dat");
    // The kept file must hold the variant's exact bytes, since the command under reproduce reads
    // it from there.
    EXPECT_EQ(harness::readFile(keep + "/001-empty_line_appended-line7.dat"),
              harness::readFile(std::string(SOURCE_DIR) + "/tools/tests/001.dat") + "\r\n");
    for (const CheckFinding& problem : result.problems)
        EXPECT_NE(problem.what.find("an empty line appended"), std::string::npos) << problem.what;

    // Without the duplicate check every repeated segment gets through, at every line tried.
    const std::string blind = DUPLICATE_BLIND_VALIDATOR;
    const CheckResult repeated =
        checkMutations(handMadeTests(), harness::makeTempDir(), keep, blind, validatorAt(blind));
    EXPECT_NE(repeated.details.find("{\"rule\": \"repeated\", \"description\": \"a segment "
                                    "repeated on the next line, the count one higher\", "
                                    "\"variants\": 15, \"as_expected\": 0}"),
              std::string::npos)
        << repeated.details;
    // At most three lines are tried in a test, which would allow 18 variants; short tests have
    // fewer places, which leaves 15. Every one of them is reported, not just the first of a test.
    ASSERT_EQ(repeated.problems.size(), 15u);
    EXPECT_EQ(repeated.problems[0].what,
              "test 1, rule \"a segment repeated on the next line, the count one higher\", line 2: "
              "must be rejected, accepted");
}

// The bounds by their definitions, at any cost: the model that shapeOf must agree with.
TestShape bruteShape(const std::vector<SegmentEnds>& s) {
    // Containment takes shared ends, so 0 10 contains 0 8, but a segment does not contain itself.
    // Segments are expected to be distinct: two equal ones would contain each other.
    const int n = static_cast<int>(s.size());
    auto contains = [&](int j, int i) {
        return j != i && s[j].first <= s[i].first && s[i].second <= s[j].second;
    };
    TestShape shape;
    shape.segments = n;
    // A segment alone is a chain of length 1.
    std::vector<int> depth(n, 1);
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    // Containers are longer: by length, every chain is built from its outer end.
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return s[a].second - s[a].first > s[b].second - s[b].first; });
    // When a segment's turn comes, the depths of its containers are final, because they are longer
    // and were handled earlier. For 0 10, 0 8 and 0 6 this gives 1, 2 and 3. Distinct segments of
    // equal length cannot contain each other, so their order does not matter.
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < a; ++b)
            if (contains(order[b], order[a]))
                depth[order[a]] = std::max(depth[order[a]], depth[order[b]] + 1);
    for (int i = 0; i < n; ++i) {
        shape.depth = std::max(shape.depth, depth[i]);
        int containers = 0, minimal = 0;
        for (int j = 0; j < n; ++j) {
            if (!contains(j, i)) continue;
            ++containers;
            // Container j is minimal for i when no third segment k lies between them, inside j and
            // around i. In the chain 0 10, 0 8, 0 6 the innermost has two containers, but only 0 8
            // is minimal.
            bool is_minimal = true;
            for (int k = 0; k < n; ++k)
                if (k != i && k != j && contains(j, k) && contains(k, i)) is_minimal = false;
            minimal += is_minimal;
        }
        shape.outermost += containers == 0;
        shape.several_minimal |= minimal >= 2;
        // Taking only j below i looks at each pair once and never compares a segment with itself.
        for (int j = 0; j < i; ++j) {
            shape.shared_left |= s[j].first == s[i].first;
            shape.shared_right |= s[j].second == s[i].second;
        }
    }
    return shape;
}

TEST(LimitsReached, ShapesAgreeWithTheDefinitions) {
    struct Case {
        std::vector<SegmentEnds> segments;
        int depth, outermost;
        bool several_minimal;
    };
    // The chains share a left end and then a right end, where a strict comparison would miss the
    // nesting. Segments 0 5 and 5 9 only touch, so the depth stays 1 and both are outermost.
    const Case cases[] = {
        {segtest::kExample, 3, 3, true},  // the problem's example
        {{{0, 10}, {0, 8}, {0, 6}}, 3, 1, false}, {{{0, 10}, {2, 10}, {4, 10}}, 3, 1, false},
        {{{0, 5}, {5, 9}}, 1, 2, false},          {{{-1000000000, 1000000000}}, 1, 1, false},
    };
    for (const Case& c : cases) {
        const TestShape shape = shapeOf(1, c.segments);
        EXPECT_EQ(shape.depth, c.depth);
        EXPECT_EQ(shape.outermost, c.outermost);
        EXPECT_EQ(shape.several_minimal, c.several_minimal);
    }
    // The first segment spans the full range and holds both extreme ends; the second has length 1
    // and shares only its left end.
    const TestShape full = shapeOf(1, {{-1000000000, 1000000000}, {-1000000000, -999999999}});
    EXPECT_TRUE(full.full_range && full.lowest_end && full.highest_end && full.unit_segment &&
                full.shared_left);
    EXPECT_FALSE(full.shared_right);

    // The fixed seed makes each run draw the same rounds, and a failed assertion prints the number
    // of its round.
    std::mt19937 random(15);
    for (int round = 0; round < 3000; ++round) {
        // The set keeps segments distinct, as bruteShape needs. Ends from 0 to 8 allow 36 segments
        // and at most 9 are drawn, so the loop always finishes, while the few coordinates make
        // shared ends and nesting frequent.
        std::set<SegmentEnds> drawn;
        const int n = 1 + static_cast<int>(random() % 9);
        while (static_cast<int>(drawn.size()) < n) {
            int32_t l = static_cast<int32_t>(random() % 9), r = static_cast<int32_t>(random() % 9);
            if (l != r) drawn.insert({std::min(l, r), std::max(l, r)});
        }
        std::vector<SegmentEnds> segments(drawn.begin(), drawn.end());
        // The set yields its segments sorted; shuffling them shows that shapeOf does not rely on
        // the order of its input.
        std::shuffle(segments.begin(), segments.end(), random);
        const TestShape fast = shapeOf(1, segments), slow = bruteShape(segments);
        ASSERT_EQ(fast.depth, slow.depth) << round;
        ASSERT_EQ(fast.outermost, slow.outermost) << round;
        ASSERT_EQ(fast.several_minimal, slow.several_minimal) << round;
        ASSERT_EQ(fast.shared_left, slow.shared_left) << round;
        ASSERT_EQ(fast.shared_right, slow.shared_right) << round;
    }
}

TEST(LimitsReached, ABoundNoTestReachesIsAWarning) {
    // Test 1 is the problem's example and test 2 a chain of three segments with depth 3, so the
    // bound on the deepest nesting lists test 2.
    const TestShape example = shapeOf(1, segtest::kExample);
    const TestShape chain = shapeOf(2, {{0, 10}, {0, 8}, {0, 6}});
    const CheckResult without = checkLimitsReached({example, chain});
    // An unreached bound only warns, so the check still passes.
    EXPECT_TRUE(without.passed());
    const std::vector<std::string> warned = whats(without.warnings);
    EXPECT_NE(std::find(warned.begin(), warned.end(), "no test reaches n = 1"), warned.end());
    EXPECT_NE(without.details.find(
                  "{\"bound\": \"deepest_nesting\", \"description\": "
                  "\"nesting as deep as the test is long (a chain of all n >= 2 segments)\", "
                  "\"tests\": [2]}"),
              std::string::npos);
    EXPECT_NE(
        without.details.find("\"bound\": \"several_minimal\", \"description\": "
                             "\"a segment with two or more minimal containers\", \"tests\": [1]}"),
        std::string::npos);

    // The third test has a single segment of length 2. It reaches n = 1 and no other bound that
    // was still open, so exactly one warning goes away.
    const CheckResult with = checkLimitsReached({example, chain, shapeOf(3, {{5, 7}})});
    EXPECT_EQ(with.warnings.size(), without.warnings.size() - 1);
    for (const std::string& line : whats(with.warnings)) EXPECT_NE(line, "no test reaches n = 1");
}

// A manifest that fixes OK everywhere but group 3, which allows a time-out.
const Manifest& marginManifest() {
    // Parsed once and kept until the program ends, so references to its solvers stay valid after
    // the call. For solve_slow, group 4 must time out, which the second run of the time-outs
    // relies on.
    static const Manifest manifest = parseManifest(
        "solver group1 group2 group3 group4 score\n"
        "solve_fast OK OK OK OK 100\n"
        "solve_slow OK OK OK+TL? TL 60|30\n");
    return manifest;
}

// Builds a result over 35 tests. From the test numbered timed_out on, each run is a time-out at
// 1.01 s; 0 stands for no time-outs. The other runs are accepted at 0.01 s.
SolverResult resultWith(const SolverExpectation& expected,
                        std::vector<std::pair<int, double>> times, int timed_out = 0) {
    std::vector<RunRecord> runs(35);
    for (int t = 0; t < 35; ++t) {
        runs[t].test = t + 1;
        runs[t].verdict = t + 1 >= timed_out && timed_out ? Verdict::TL : Verdict::OK;
        runs[t].cpu_seconds = runs[t].verdict == Verdict::TL ? 1.01 : 0.01;
    }
    // Applied last, so a time given for a test replaces the default; the verdict stays as it was.
    for (const auto& [test, seconds] : times) runs[test - 1].cpu_seconds = seconds;
    return summarize(expected, runs, 100);
}

TEST(TimeMargins, ARunNearTheLimitOfAFixedGroupIsAWarning) {
    const Manifest& manifest = marginManifest();
    const std::vector<SolverResult> results = {
        resultWith(manifest.solvers[0], {{12, 0.5}, {30, 0.2}}),
        // 0.8 s in group 3, where the manifest allows TL: no warning; the time-outs of group 4
        // are stopped at the limit.
        resultWith(manifest.solvers[1], {{20, 0.8}}, 28),
    };
    const CheckResult result = checkTimeMargins(
        results, 1.0,
        [](const std::string& solver, int test) { return solver + " on " + std::to_string(test); });
    EXPECT_TRUE(result.passed());
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].what,
              "sensitive to the time limit: solve_fast on test 12 took 0.50 s of the 1.00 s limit, "
              "where the manifest fixes OK for group 3");
    EXPECT_EQ(result.warnings[0].reproduce, "solve_fast on 12");
    // Tests 28 to 35 of solve_slow are the eight time-outs.
    EXPECT_NE(result.summary.find("8 stopped at the limit"), std::string::npos) << result.summary;
    // The 0.8 s of solve_slow is longer but does not count here, because its group may time out.
    // The suggestion is therefore 3 × 0.5 s = 1.5 s.
    EXPECT_NE(result.summary.find(
                  "slowest accepted run solve_fast on test 12 0.50 s, three times over it: 1.50 s"),
              std::string::npos)
        << result.summary;
    EXPECT_NE(result.details.find("\"suggested_limit_seconds\": 1.500"), std::string::npos);

    // The same run at a limit three times higher is safe.
    EXPECT_TRUE(checkTimeMargins(results, 1.5, [](const std::string&, int) {
                    return "";
                }).warnings.empty());

    // Run again under three times the limit, a time-out of test 31 finishes in 2 s: too close.
    std::vector<std::string> rerun;
    // Guards rerun, so the hook may be called from several threads.
    std::mutex mutex;
    const CheckResult measured = checkTimeMargins(
        results, 1.0, [](const std::string&, int) { return std::string("again"); },
        [&](const std::string& solver, int test) {
            std::lock_guard<std::mutex> lock(mutex);
            rerun.push_back(solver + " " + std::to_string(test));
            // Three times the limit is 3.0 s: test 31 finishes within it, and the other seven, at
            // 3.5 s, do not.
            return test == 31 ? 2.0 : 3.5;
        });
    // Only the time-outs are run again, not the accepted runs.
    EXPECT_EQ(rerun.size(), 8u);
    // The warning about solve_fast stays first, and the one from the second measurement follows
    // it.
    ASSERT_EQ(measured.warnings.size(), 2u);
    EXPECT_EQ(measured.warnings[1].what,
              "sensitive to the time limit: solve_slow on test 31 needs 2.00 s, less than three "
              "times the 1.00 s limit, where the manifest fixes TL for group 4");
    EXPECT_NE(measured.summary.find("8 stopped at the limit, run again under three times it: 1 "
                                    "finished there"),
              std::string::npos)
        << measured.summary;
}

// Stand-ins: the generator writes one-segment tests whose bytes name seed and file; "solve_good"
// gets OK everywhere, "solve_sweep_list_b" (a faulty build) WA from seed 2, "solve_bad" WA on
// one test of the small series, "solve_faulty_hidden" (a faulty build no test catches) OK, and
// "solve_slow" is judged on the small series only (files 12 to 19 end at 1012 to 1019).
TEST(Stress, JudgesNewSeedsAndReportsTheFirstFailureOfEachSolver) {
    const Manifest manifest = parseManifest(
        "solver group1 group2 group3 group4 score\n"
        "solve_good OK OK OK OK 100\n"
        "solve_sweep_list_b WA OK+WA OK+WA OK+WA 0\n"
        "solve_bad OK OK OK OK 100\n"
        "solve_faulty_hidden OK OK+WA WA OK+WA 0\n"
        "solve_slow OK OK TL TL 30\n");
    std::vector<std::vector<std::string>> generated;
    std::mutex mutex;
    StressHooks hooks;
    hooks.generate = [&](const std::vector<std::string>& args, const std::string& folder) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            generated.push_back(args);
        }
        // The first argument is the number of the first file and the last is the seed. A second
        // argument other than 0 means the small series, files 2 to 6; otherwise files 12 to 27 are
        // written. Seed 3 and file 4 give the segment 3 1004.
        const int first = std::stoi(args[0]), count = args[1] != "0" ? 5 : 16;
        for (int file = first; file < first + count; ++file)
            harness::writeFile(folder + "/" + std::to_string(file),
                               "1\r\n" + args[4] + " " + std::to_string(1000 + file) + "\r\n");
        return std::string();
    };
    hooks.validate = [](const std::string& test) {
        return harness::readFile(test).rfind("1\r\n", 0) == 0 ? "" : "not a test";
    };
    hooks.answer = [](const std::string&, const std::string& answer) {
        harness::writeFile(answer, "0\n");
        return std::string();
    };
    hooks.judge = [](const std::string& solver, const std::string& test,
                     const std::string& answer) {
        // The answer must be the one that hooks.answer wrote, which shows that it is made before
        // judging.
        EXPECT_EQ(harness::readFile(answer), "0\n");
        const std::string bytes = harness::readFile(test);
        RunRecord record;
        record.verdict = Verdict::OK;
        // The left end of the segment is the seed, so a test without "1 " at the start of its
        // second line comes from a later seed.
        if (solver == "solve_sweep_list_b" && bytes.find("\r\n1 ") == std::string::npos)
            record.verdict = Verdict::WA;
        if (solver == "solve_bad" && bytes == "1\r\n3 1004\r\n") record.verdict = Verdict::WA;
        // The right end is 1000 plus the file number, so " 101" matches files 10 to 19, which here
        // means the large series.
        if (solver == "solve_slow" && bytes.find(" 101") != std::string::npos)
            ADD_FAILURE() << "judged on a group it is not expected to pass";
        record.message = "wrong answer";
        return record;
    };
    const std::string work = harness::makeTempDir(), keep = harness::makeTempDir() + "/kept";
    const CheckResult result = checkStress(3, manifest, hooks, work, keep);

    // The order in which the generator is called is not part of the test. Sorting compares
    // strings, so the rows with "12" come before those with "2".
    std::sort(generated.begin(), generated.end());
    EXPECT_EQ(generated, (std::vector<std::vector<std::string>>{{"12", "0", "1", "0", "1"},
                                                                {"12", "0", "1", "0", "2"},
                                                                {"12", "0", "1", "0", "3"},
                                                                {"2", "1", "0", "0", "1"},
                                                                {"2", "1", "0", "0", "2"},
                                                                {"2", "1", "0", "0", "3"}}));
    // The failures of solve_sweep_list_b are expected of a faulty build and are no problem. What
    // counts is a wrong answer from a correct solver, and a faulty build that gets through every
    // seed.
    ASSERT_EQ(result.problems.size(), 2u);
    EXPECT_EQ(result.problems[0].what,
              "solve_bad: WA on generator 2 1 0 0 3 (file 4), seed 3 (wrong answer); kept as " +
                  keep + "/solve_bad-seed3-4.dat; the manifest expects OK on group 2");
    EXPECT_EQ(result.problems[0].reproduce, "generator 2 1 0 0 3 (file 4)");
    // The failing test is copied under a name made of solver, seed and file, with its bytes
    // unchanged.
    EXPECT_EQ(harness::readFile(keep + "/solve_bad-seed3-4.dat"), "1\r\n3 1004\r\n");
    EXPECT_EQ(result.problems[1].what,
              "solve_faulty_hidden is a faulty build, but no stress test of 3 seeds catches it");
    EXPECT_EQ(whats(result.warnings), std::vector<std::string>{});
    // All 39 tests are run although the solver already fails at seed 2, file 2; only that first
    // failure is described.
    EXPECT_NE(
        result.details.find("{\"solver\": \"solve_sweep_list_b\", \"faulty\": true, \"runs\": 39, "
                            "\"first_failure\": {\"seed\": 2, \"series\": \"small\", "
                            "\"command\": \"generator 2 1 0 0 2 (file 2)\""),
        std::string::npos)
        << result.details;
    EXPECT_NE(result.summary.find("39 new tests of 3 seeds"), std::string::npos) << result.summary;
    EXPECT_NE(result.summary.find("1 of 2 faulty builds caught"), std::string::npos)
        << result.summary;
}

}  // namespace
