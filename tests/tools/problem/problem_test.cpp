// Problem folders read from their problem.yaml: the segments problem's own, a folder in the
// default layout, and every defect a setter's folder can have, each named with its file and line.
#include "tools/problem/problem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/common/harness.h"
#include "tools/checks/mutations.h"
#include "tools/core/error.h"
#include "tools/checks/check_table.h"

using namespace package_build;
namespace fs = std::filesystem;

namespace {

// A problem folder with these files (path -> bytes), in a fresh temporary folder.
std::string folderWith(const std::map<std::string, std::string>& files) {
    // The last folder name is fixed because a problem without a short_name takes it from its
    // folder; the default layout test expects "prob".
    const std::string folder = harness::makeTempDir() + "/prob";
    for (const auto& [path, bytes] : files) {
        // Parent folders are made first, since a file cannot be written into a folder that does
        // not exist. Making one that is already there, as for the second file in data/secret/easy,
        // is no error.
        fs::create_directories(fs::path(folder + "/" + path).parent_path());
        harness::writeFile(folder + "/" + path, bytes);
    }
    return folder;
}

// A small folder in the default layout: samples, two secret groups, four solutions.
std::map<std::string, std::string> defaultLayout() {
    // Each call returns a new map, so a test can add or replace entries without changing what
    // another test gets. The program sources are empty because the tests here look at names, paths
    // and rules, not at what the programs do.
    return {{"problem.yaml", "name: Small\n"},
            {"input_validators/validate.cpp", ""},
            {"output_validator/check.cpp", ""},
            {"data/sample/1.in", "1\n"},
            {"data/secret/easy/1.in", "2\n"},
            {"data/secret/easy/2.in", "3\n"},
            {"data/secret/hard/1.in", "4\n"},
            {"submissions/accepted/main.cpp", ""},
            {"submissions/accepted/other.c", ""},
            {"submissions/wrong_answer/greedy.cpp", ""},
            {"submissions/time_limit_exceeded/slow.cpp", ""}};
}

TEST(Problem, TheSegmentsProblemIsReadFromItsFolder) {
    // SOURCE_DIR must be defined by the build as the source tree's root; this test reads the real
    // folder there, so changes to that problem's settings or solutions can require changes here.
    const Problem problem = loadProblem(std::string(SOURCE_DIR) + "/problem");
    EXPECT_EQ(problem.name, "Nested segments");
    EXPECT_EQ(problem.short_name, "segments");
    EXPECT_EQ(problem.io.input, "segments.in");
    EXPECT_EQ(problem.io.output, "segments.out");
    // The expectations and the programs are separate lists, so both counts are checked: a solution
    // present in only one of them would make the two differ.
    ASSERT_EQ(problem.expected.submissions.size(), 12u);
    EXPECT_EQ(problem.submissions.size(), 12u);
    EXPECT_EQ(problem.reference.bin, "solve_sweep_set");
    // With at(), a missing entry throws and fails the test, where operator[] would need a mutable
    // map and would add an empty one.
    EXPECT_EQ(problem.checker_builds.at("cms"), "checker_cms");
    // Its mutation rules are its own mutator's; its bounds, its validator's record.
    EXPECT_EQ(problem.mutators.at("segments").bin, "mutator");
    EXPECT_EQ(problem.checks.mutations, std::vector<std::string>{"segments"});
    EXPECT_EQ(problem.checks.limits_reached, "bounds");
}

TEST(Problem, TheDefaultLayoutGivesTestsGroupsAndTheFoldersRules) {
    const Problem problem = loadProblem(folderWith(defaultLayout()));
    EXPECT_EQ(problem.short_name, "prob");
    // The yaml has no io key, so both directions fall back to the standard streams.
    EXPECT_TRUE(problem.io.standardInput() && problem.io.standardOutput());
    EXPECT_EQ(problem.validator.sources, "input_validators/validate.cpp");
    EXPECT_EQ(problem.checker.sources, "output_validator/check.cpp");
    // Samples come first, then the secret groups in name order: sample/1, easy/1, easy/2, hard/1.
    // The count is asserted because the lines below index into the list.
    ASSERT_EQ(problem.testCount(), 4);
    EXPECT_EQ(problem.tests[0].name, "sample/1");
    EXPECT_EQ(problem.tests[3].source, "data/secret/hard/1.in");
    ASSERT_EQ(problem.groups.size(), 3u);
    // The samples carry no points and the 100 are shared by the two secret groups, 50 each,
    // although easy has two tests and hard has one.
    const std::pair<const char*, int> groups[] = {{"sample", 0}, {"easy", 50}, {"hard", 50}};
    for (size_t g = 0; g < 3; ++g) {
        EXPECT_EQ(problem.groups[g].name, groups[g].first);
        EXPECT_EQ(problem.groups[g].points, groups[g].second);
    }
    // A group's first and last are test numbers counted from 1, and both ends belong to the group:
    // sample is test 1, easy is 2 to 3, hard is 4. The tests vector itself is indexed from 0.
    EXPECT_EQ(problem.groups[1].first, 2);
    EXPECT_EQ(problem.groups[1].last, 3);
    // Solutions in name order; the first accepted one is the reference.
    std::vector<std::string> names;
    for (const ProgramSource& solution : problem.submissions) names.push_back(solution.name);
    EXPECT_EQ(names, (std::vector<std::string>{"accepted/main", "accepted/other",
                                               "time_limit_exceeded/slow", "wrong_answer/greedy"}));
    EXPECT_EQ(problem.reference.name, "accepted/main");
    // Expectations follow the same name order as the solutions, so index 0 is accepted/main and
    // index 2 is time_limit_exceeded/slow.
    const SubmissionExpectation& accepted = problem.expected.submissions[0];
    EXPECT_EQ(accepted.groups[2].text(), "OK");
    EXPECT_EQ(accepted.scoreText(), "100");
    const SubmissionExpectation& slow = problem.expected.submissions[2];
    // Both verdicts are optional in the cell, so the cell alone would also match a solution that
    // is OK throughout. TL is therefore held separately in somewhere, as the next check shows.
    EXPECT_EQ(slow.groups[1].text(), "OK?+TL?");
    EXPECT_EQ(slow.somewhere, std::set<Verdict>{Verdict::TL});
    EXPECT_EQ(slow.scoreText(), "any");
    // No score is fixed for this folder, so an arbitrary value such as 37 has to match.
    EXPECT_TRUE(slow.scoreMatches(37));
}

TEST(Problem, APlanNamesEveryTestItsGroupAndCountsGeneratorRuns) {
    std::map<std::string, std::string> files = defaultLayout();
    // The plan below runs gen, and a plan that names a generator the folder does not have is
    // refused, so its source has to be there.
    files["generators/gen.cpp"] = "";
    // The plan takes the place of the tests found in data/: the secret files of the default layout
    // are not listed and do not count. One file, three runs of the first generator line and one of
    // the second give 5 tests. The points, 40 and 60, add up to the required 100.
    files["problem.yaml"] =
        "name: Small\n"
        "io: {input: small.in, output: stdout}\n"
        "tests:\n"
        "  - {file: data/sample/1.in, group: sample}\n"
        "  - {generate: gen 5 x, count: 3, group: small}\n"
        "  - {generate: gen 100, name: big, group: big}\n"
        "groups:\n"
        "  sample:\n"
        "  small: {points: 40}\n"
        "  big: {points: 60, scoring: each, require_pass: small}\n"
        "expected:\n"
        "  wrong_answer/greedy: OK WA WA 0\n";
    const Problem problem = loadProblem(folderWith(files));
    EXPECT_EQ(problem.io.input, "small.in");
    ASSERT_EQ(problem.testCount(), 5);
    // There is one source per entry of the plan, not per test, so the entry with count: 3 is a
    // single source that covers tests 2 to 4.
    ASSERT_EQ(problem.sources.size(), 3u);
    // argsFor takes the test number from 1. Test 4 is the third test of this source, so 3 is added
    // after the fixed arguments 5 and x. An entry without a count is not checked for this.
    EXPECT_EQ(problem.sources[1].argsFor(4), (std::vector<std::string>{"5", "x", "3"}));
    EXPECT_EQ(problem.tests[3].source, "gen 5 x 3");
    EXPECT_EQ(problem.tests[4].name, "big");
    // The name in require_pass is turned into an index into groups, counted from 0: small is 1,
    // after sample. In contrast, groupOf below takes a test number from 1, so 4 is the last test
    // of small and not the test named big.
    EXPECT_EQ(problem.groups[2].require_pass, std::vector<size_t>{1});
    EXPECT_EQ(problem.groupOf(4).name, "small");
    // The row sets the expectation of this one solution in place of its folder's rule, and the
    // solution keeps its position in name order.
    EXPECT_EQ(problem.expected.submissions[3].name, "wrong_answer/greedy");
    EXPECT_EQ(problem.expected.submissions[3].groups[1].text(), "WA");
    EXPECT_EQ(problem.expected.submissions[3].scoreText(), "0");
}

// Every defect stops the build naming the file, the line and what was expected.
TEST(Problem, DefectsNameTheFileTheLineAndWhatWasExpected) {
    struct Case {
        // Shown as the trace when a case fails, since the yaml alone does not say which defect is
        // meant.
        const char* what;
        std::string yaml;
        std::map<std::string, std::string> files;  // added to or replacing the default layout
        // Begins with a colon and a line number where the defect has a line in the yaml, or with a
        // colon and a space where it lies in the folder's files. The mark <folder> stands for the
        // temporary folder, whose path is not known until the case runs.
        std::string message;                       // after "<folder>/problem.yaml"
    };
    const std::string plan =
        "tests:\n"
        "  - {file: data/sample/1.in, group: a}\n"
        "  - {file: data/secret/easy/1.in, group: b}\n";
    const Case cases[] = {
        {"a key the build does not know",
         "name: X\ntime_limit: 2\n",
         {},
         ":2: unknown key \"time_limit\" in problem.yaml (expected one of checks, compile, "
         "expected, exports, groups, invalid_inputs, io, limits, name, programs, short_name, "
         "statement, submissions, tests)"},
        {"no name",
         "limits: {time_limit: 1}\n",
         {},
         ":1: missing key \"name\": the problem's title"},
        {"a wrong type",
         "name: X\nlimits: {time_limit: fast}\n",
         {},
         ":2: limits.time_limit must be a number from 0.01 to 1000"},
        {"a memory limit that is not whole",
         "name: X\nlimits: {memory: 1.5}\n",
         {},
         ":2: limits.memory must be a whole number from 0 to 1048576"},
        {"a missing file",
         "name: X\n" + plan +
             "  - {file: data/none.in, group: b}\n"
             "groups: {a: {}, b: {points: 100}}\n",
         {},
         ":5: test 3 " + std::string("<folder>") + "/data/none.in is missing"},
        {"a path out of the folder",
         "name: X\ntests:\n  - {file: ../x.in, group: a}\n",
         {},
         ":3: test 1 \"../x.in\" must be a path inside the problem folder"},
        {"a test in no group",
         "name: X\n" + plan +
             "  - {file: data/secret/hard/1.in}\n"
             "groups: {a: {}, b: {points: 100}}\n",
         {},
         ":5: test 3 (secret/hard/1) is in no group: give it group: NAME"},
        {"a test in two groups",
         "name: X\n" + plan +
             "  - {file: data/secret/hard/1.in, group: [a, b]}\n"
             "groups: {a: {}, b: {points: 100}}\n",
         {},
         ":5: test 3 (secret/hard/1) is in 2 groups: a test counts in one"},
        {"an unknown group",
         "name: X\n" + plan + "groups: {a: {}, c: {points: 100}}\n",
         {},
         ":4: test 2 (secret/easy/1): no group named b (the groups: a, c)"},
        {"points that do not add up",
         "name: X\n" + plan + "groups: {a: {points: 10}, b: {points: 80}}\n",
         {},
         ":5: the groups' points add up to 90, not 100"},
        {"points that do not split",
         "name: X\n" + plan +
             "  - {file: data/secret/hard/1.in, group: b}\n"
             "groups: {a: {points: 1}, b: {points: 99, scoring: each}}\n",
         {},
         ":6: group b: 99 points do not split evenly over its 2 tests"},
        {"a gate on a later group",
         "name: X\n" + plan + "groups: {a: {require_pass: b}, b: {points: 100}}\n",
         {},
         ":5: group a: require_pass names b, which comes after it: a group requires groups "
         "before it (none)"},
        {"a gate on no group",
         "name: X\n" + plan + "groups: {a: {}, b: {points: 100, require_pass: c}}\n",
         {},
         ":5: group b: require_pass names c, which is no group: a group requires groups before "
         "it (a)"},
        {"a gate on a group scored test by test",
         "name: X\n" + plan + "groups: {a: {scoring: each}, b: {points: 100, require_pass: a}}\n",
         {},
         ":5: group b: require_pass names a, which is scored each: a group can require only "
         "groups scored all (they pass or fail as a whole)"},
        {"invalid inputs without their lines",
         "name: X\n",
         {{"data/invalid_input/zero.in", "0\r\n"}},
         ": invalid inputs: <folder>/data/invalid_input/expected.txt is missing: list each input "
         "of the folder with the line the validator must print for it, \"zero.in FAIL ...\""},
        {"a group's tests apart",
         "name: X\n" + plan +
             "  - {file: data/secret/hard/1.in, group: a}\n"
             "groups: {a: {}, b: {points: 100}}\n",
         {},
         ":5: test 3 (secret/hard/1) is in group a, whose tests end at test 1: a group's tests "
         "follow one another"},
        {"an unknown generator",
         "name: X\ntests:\n  - {generate: nothing 5}\n",
         {},
         ":3: no generator named nothing (generators/ and programs.generators)"},
        {"a file range that skips",
         "name: X\ntests:\n  - {generate: gen 5, files: 2-3}\n",
         {{"generators/gen.cpp", ""}},
         ":3: files 2-3 must start at test 1, the next test of the plan"},
        {"an expected row too short",
         "name: X\n" + plan +
             "groups: {a: {}, b: {points: 100}}\n"
             "expected:\n  wrong_answer/greedy: OK WA\n",
         {},
         ":7: expected: wrong_answer/greedy: expected 3 cells (one per group, then the score), "
         "found 2"},
        {"a row for no solution",
         "name: X\nexpected:\n  accepted/nothing: OK OK OK 100\n",
         {},
         ":3: expected: no submission named accepted/nothing"},
        {"two validators",
         "name: X\n",
         {{"input_validators/other.cpp", ""}},
         ": more than one validator in input_validators/ (input_validators/other.cpp "
         "input_validators/validate.cpp): name one with programs.validator"},
        {"a source of no known language",
         "name: X\nprograms: {checker: output_validator/check.py}\n",
         {{"output_validator/check.py", ""}},
         ":2: programs.checker <folder>/output_validator/check.py is not a .c or .cpp file"},
        {"an unknown rule set",
         "name: X\nchecks: {mutations: [text, txt]}\n",
         {},
         ":2: checks.mutations: unknown rule set \"txt\" (expected one of: text)"},
        {"a rule set that no mutator of the folder has",
         "name: X\nchecks: {mutations: [fmt, txt]}\n",
         {{"mutators/fmt.cpp", ""}},
         ":2: checks.mutations: unknown rule set \"txt\" (expected one of: text, fmt)"},
        {"mutators that are no map",
         "name: X\nprograms: {mutators: [fmt.cpp]}\n",
         {},
         ":2: programs.mutators must map names to programs"},
        {"a limits check that is no more",
         "name: X\nchecks: {limits_reached: shapes}\n",
         {},
         ":2: checks.limits_reached must be bounds or none"},
        // A rule of a set the problem does not name: stopped before anything is built.
        {"a rule to skip that the sets do not have",
         "name: X\nchecks:\n  skip_mutations: [text_plus_sign, crlf_to_lf]\n",
         {},
         ":3: checks.skip_mutations: " + *unknownMutationName({{"text"}, {"crlf_to_lf"}})},
        {"broken YAML",
         "name: X\nlimits: {time_limit: 1\n",
         {},
         ":3: not YAML as the build reads it (end of map flow not found): look at the brackets "
         "and the indentation of this line and the one before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts again from the plain layout for each case, so files added for one defect cannot
        // cause or hide another.
        std::map<std::string, std::string> files = defaultLayout();
        for (const auto& [path, bytes] : c.files) files[path] = bytes;
        // Set after the case's own files, so the yaml of the case is the one that is read.
        files["problem.yaml"] = c.yaml;
        const std::string folder = folderWith(files);
        std::string expected = folder + "/problem.yaml" + c.message;
        // Searches from the start each time until no mark is left, as a message may name the
        // folder more than once; 8 is the length of "<folder>". The loop ends only if the folder's
        // own path does not contain the mark.
        for (size_t at; (at = expected.find("<folder>")) != std::string::npos;)
            expected.replace(at, 8, folder);
        try {
            loadProblem(folder, {}, checkNames());
            // Loading without an error is itself the failure; the loop still goes on to the next
            // case.
            ADD_FAILURE() << "accepted";
        } catch (const Error& error) {
            // The whole text is compared, path and line number included, so a reworded message has
            // to be changed here too. An exception of a type other than Error is not caught here
            // and ends the test with the later cases not run.
            EXPECT_EQ(error.what(), expected);
        }
    }
}

}  // namespace
