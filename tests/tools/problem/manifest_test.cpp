/*
 * Feeds small manifest texts to the parser through segments_problem::manifest and checks either
 * the submissions it returns or the exact text of the ManifestError it throws. A parsed row holds
 * a name, one set of required and one of optional verdicts per group, and a list of scores. Later
 * cases ask such a parsed cell whether it matches the verdicts seen in a run. The last test needs
 * no manifest and checks how a group's range of tests is worded.
 */
#include "tools/problem/manifest.h"
#include "tests/tools/segments_problem.h"

#include <gtest/gtest.h>

using namespace package_build;

namespace {

const char* const kHeader = "solver group1 group2 group3 group4 score\n";

TEST(Manifest, ReadsCellsScoresAndComments) {
    // A comment, blank lines, runs of spaces, tabs and a remark after the score must all leave
    // just two rows of six cells.
    Manifest manifest =
        segments_problem::manifest(std::string("# expected results\n\n") + kHeader +
                                   "solve_a  OK OK   OK+TL?  TL   60|30  # slow machines\n"
                                   "solve_b\tWA WA+OK RE+PE? OK?+TL? 0\n");
    ASSERT_EQ(manifest.submissions.size(), 2u);
    const SubmissionExpectation& a = manifest.submissions[0];
    EXPECT_EQ(a.name, "solve_a");
    ASSERT_EQ(a.groups.size(), 4u);
    // The cell OK+TL? is split at the plus: OK has no question mark and is required, TL has one
    // and is optional. Neither appears in both sets.
    EXPECT_EQ(a.groups[2].required, std::set<Verdict>{Verdict::OK});
    EXPECT_EQ(a.groups[2].optional, std::set<Verdict>{Verdict::TL});
    EXPECT_EQ(a.scores, (std::vector<int>{60, 30}));
    EXPECT_EQ(a.scoreText(), "60|30");
    const SubmissionExpectation& b = manifest.submissions[1];
    // Written back in table order, whatever order the manifest used.
    const char* texts[] = {"WA", "OK+WA", "PE?+RE", "OK?+TL?"};
    // The question mark stays with its verdict when the order changes: RE+PE? is written back as
    // PE?+RE.
    for (int g = 0; g < 4; ++g) EXPECT_EQ(b.groups[g].text(), texts[g]);
    EXPECT_EQ(b.scores, std::vector<int>{0});
}

// The header's first word is the new one or the old one; any other is a defect (below).
TEST(Manifest, HeaderNamesTheSubmissionsInTheNewWordOrTheOld) {
    for (const char* first : {"submission", "solver"}) {
        SCOPED_TRACE(first);
        const Manifest manifest = segments_problem::manifest(
            std::string(first) + " group1 group2 group3 group4 score\nsolve_a OK OK OK OK 100\n");
        ASSERT_EQ(manifest.submissions.size(), 1u);
        EXPECT_EQ(manifest.submissions[0].name, "solve_a");
    }
}

TEST(Manifest, RejectsDefectsNamingTheLine) {
    struct Case {
        std::string text;
        const char* message;
    };
    const std::string row = "solve_a OK OK OK OK 100\n";
    const Case cases[] = {
        {"", "no submission listed"},
        {"# only a comment\n", "no submission listed"},
        {kHeader, "no submission listed"},
        {row, "line 1: expected the header \"submission group1 group2 group3 group4 score\""},
        {"solution group1 group2 group3 group4 score\n" + row,
         "line 1: expected the header \"submission group1 group2 group3 group4 score\""},
        {"solver group1 group2 group3 score\n" + row,
         "line 1: expected the header \"submission group1 group2 group3 group4 score\""},
        {std::string(kHeader) + "solve_a OK OK OK 100\n", "line 2: expected 6 columns, found 5"},
        {std::string(kHeader) + "solve_a OK OK OK OK OK 100\n",
         "line 2: expected 6 columns, found 7"},
        {std::string(kHeader) + "solve_a OK OK ok OK 100\n",
         "line 2: unknown verdict \"ok\" in \"ok\""},
        {std::string(kHeader) + "solve_a OK OK OK+ OK 100\n",
         "line 2: unknown verdict \"\" in \"OK+\""},
        {std::string(kHeader) + "solve_a OK OK OK+ML+XL OK 100\n",
         "line 2: unknown verdict \"XL\" in \"OK+ML+XL\""},
        {std::string(kHeader) + "solve_a OK OK TL+TL? OK 100\n",
         "line 2: verdict TL listed twice in \"TL+TL?\""},
        {std::string(kHeader) + "solve_a OK OK OK OK 101\n",
         "line 2: score \"101\" is not 0 to 100"},
        {std::string(kHeader) + "solve_a OK OK OK OK 60|\n", "line 2: score \"\" is not 0 to 100"},
        {std::string(kHeader) + "solve_a OK OK OK OK -5\n", "line 2: score \"-5\" is not 0 to 100"},
        {std::string(kHeader) + "\n" + row + row, "line 4: solve_a listed twice"},
        {std::string(kHeader) + "../x OK OK OK OK 100\n",
         "line 2: submission name \"../x\" is not a plain file name"},
        {std::string(kHeader) + "/bin/sh OK OK OK OK 100\n",
         "line 2: submission name \"/bin/sh\" is not a plain file name"},
        {std::string(kHeader) + ".. OK OK OK OK 100\n",
         "line 2: submission name \"..\" is not a plain file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            segments_problem::manifest(c.text);
            // Reached only when nothing was thrown; it does not end the test, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ManifestError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// The seen set must contain the required verdicts and stay within required plus optional. For
// OK+TL?, {OK} matches, {TL} lacks OK, and {OK, RE} has the unlisted RE.
TEST(Manifest, GroupMatchesWhenEveryRequiredVerdictOccursAndNothingUnlisted) {
    using V = Verdict;
    struct Case {
        const char* cell;
        std::set<Verdict> seen;
        bool matches;
    };
    const Case cases[] = {
        {"OK", {V::OK}, true},
        {"OK", {V::OK, V::WA}, false},
        {"OK", {V::TL}, false},
        {"OK+WA", {V::OK, V::WA}, true},
        {"OK+WA", {V::WA}, false},  // a faulty build that fails everywhere is not what was declared
        {"OK+WA", {V::OK}, false},
        {"OK+TL?", {V::OK}, true},
        {"OK+TL?", {V::OK, V::TL}, true},
        {"OK+TL?", {V::TL}, false},
        {"OK+TL?", {V::OK, V::RE}, false},
        {"OK?+TL?", {V::TL}, true},
        {"OK?+TL?", {V::PE}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // The cell under test stands in the third group column, hence groups[2] below; the other
        // cells only complete the row.
        Manifest manifest =
            segments_problem::manifest(std::string(kHeader) + "s OK OK " + c.cell + " OK 0\n");
        EXPECT_EQ(manifest.submissions[0].groups[2].matches(c.seen), c.matches)
            << verdictSetText(c.seen);
    }
}

TEST(Manifest, GroupTitlesNameTheTests) {
    EXPECT_EQ(groupTitle(segments_problem::groups()[0]), "test 1");
    EXPECT_EQ(groupTitle(segments_problem::groups()[1]), "tests 2-11");
}

}  // namespace
