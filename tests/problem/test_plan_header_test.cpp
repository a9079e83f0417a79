// test_plan_header: a plan of problem.yaml becomes the constants the valuer is built from, and a
// plan the valuer could not score as the package build does stops the build, naming the line.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/harness.h"

namespace {

// A plan of four tests in three groups, in the shape of the segments problem's; each case below
// changes one part of it.
const std::string kTests =
    "tests:\n"
    "  - {file: tests/001.dat, group: sample}\n"
    "  - {generate: gen 2 1, files: 2-3, group: small}\n"
    "  - {generate: gen 4 0, files: 4-5, group: large, stress: 1}\n";
// With kTests this makes a plan that is accepted: the points add up to 100, large's 40 split into
// 20 for each of its two tests, and its gate names small, the only other group worth points.
// Changing a number here can make the cases below fail for another reason than the one they name.
const std::string kGroups =
    "groups:\n"
    "  sample: {points: 0}\n"
    "  small: {points: 60}\n"
    "  large: {points: 40, scoring: each, require_pass: [small]}\n";

harness::Result headerOf(const std::string& yaml, std::string* header = nullptr) {
    const std::string folder = harness::makeTempDir();
    harness::writeFile(folder + "/problem.yaml", "name: Plan\n" + yaml);
    harness::Result result =
        harness::run(TEST_PLAN_HEADER, {folder + "/problem.yaml", folder + "/plan.h"});
    if (header) *header = harness::readFile(folder + "/plan.h");
    return result;
}

TEST(TestPlanHeader, WritesTheSourcesAndGroupsOfThePlan) {
    std::string header;
    const harness::Result result = headerOf(kTests + kGroups, &header);
    ASSERT_EQ(result.status, 0) << result.err;
    // A generate: command is split at its first blank into program and arguments, while a file:
    // entry has nullptr for both. In small's row, 2, 3 and 60 are its first test, last test and
    // points; the closing true in large's row comes from require_pass.
    const char* const lines[] = {
        "inline constexpr int kTestCount = 5;\n",
        "    {1, 1, nullptr, nullptr},  // tests/001.dat\n",
        "    {2, 3, \"gen\", \"2 1\"},  // gen 2 1\n",
        "    {4, 5, \"gen\", \"4 0\"},  // gen 4 0\n",
        "    {1, 1, 1, 0, Scoring::wholeGroup, false},  // sample\n",
        "    {2, 2, 3, 60, Scoring::wholeGroup, false},  // small\n",
        "    {3, 4, 5, 40, Scoring::perTest, true},  // large\n",
    };
    // Each text is searched for from the start of the header, so spacing and line end must match
    // but the order of the rows is not checked.
    for (const char* line : lines) EXPECT_NE(header.find(line), std::string::npos) << line;
}

TEST(TestPlanHeader, RefusesWhatTheValuerCannotScore) {
    // The cases that rewrite the points keep the rest valid: 30 + 30 + 40 is 100, but the gate
    // leaves out sample, which now has points; 59 + 41 is 100 too, but 41 is odd. The plans that
    // rewrite the tests may leave other groups without any, as where small alone has tests, and
    // the message about the entry's own line must still appear.
    const struct {
        const char* name;
        std::string yaml;
        // A part of the message, looked for anywhere in the error output. For text that is no YAML
        // only the program's name is expected, so the parser's wording is left open.
        const char* message;
    } cases[] = {
        {"a gate on part of the open groups",
         kTests + "groups:\n  sample: {points: 30}\n  small: {points: 30}\n"
                  "  large: {points: 40, scoring: each, require_pass: [small]}\n",
         "line 9: group large: the valuer opens its gate once the groups worth points"},
        {"points that do not split evenly",
         kTests + "groups:\n  sample: {points: 0}\n  small: {points: 59}\n"
                  "  large: {points: 41, scoring: each}\n",
         "large is scored each, and its 41 points do not split evenly over its 2 tests"},
        {"points short of 100",
         kTests + "groups:\n  sample: {points: 0}\n  small: {points: 50}\n  large: {points: 40}\n",
         "the groups' points add up to 90, not 100"},
        {"a group's tests apart",
         "tests:\n  - {file: a.dat, group: small}\n  - {file: b.dat, group: sample}\n"
         "  - {file: c.dat, group: small}\n" +
             kGroups,
         "line 5: group small's tests must follow one another"},
        {"a generator run per test",
         "tests:\n  - {generate: gen 1, count: 5, group: small}\n" + kGroups,
         "line 3: the built-in plan knows a test of file: or of generate: with files:"},
        {"files that skip a test",
         "tests:\n  - {generate: gen 1, files: 2-6, group: small}\n" + kGroups,
         "line 3: files must be the range FIRST-LAST from test 1"},
        {"a group no test names", kTests + kGroups + "  extra: {points: 0}\n",
         "group extra has no tests"},
        {"a group before the one its tests follow",
         "tests:\n  - {file: a.dat, group: sample}\n  - {generate: gen 1, files: 2-3, group: "
         "large}\n  - {generate: gen 2, files: 4-5, group: small}\n" +
             kGroups,
         "line 4: group large begins here, after a test of a later group or before any of small"},
        {"no YAML", "tests: [\n", "test_plan_header: "},
    };
    for (const auto& c : cases) {
        std::string header;
        const harness::Result result = headerOf(c.yaml, &header);
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
        EXPECT_EQ(header, "") << c.name << ": nothing is written";
    }
}

}  // namespace
