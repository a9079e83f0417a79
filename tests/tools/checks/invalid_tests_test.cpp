// The invalid-test folder against the real validator and against a copy that forgets one rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/common/example.h"
#include "tests/common/harness.h"
#include "tests/tools/checks/check_support.h"
#include "tools/checks/invalid_tests.h"

using namespace package_build;
using namespace check_support;

namespace {

TEST(InvalidTests, TheRepositoryFolderIsRejectedLineForLine) {
    TaskPool pool(4);
    const CheckResult result =
        checkInvalidTests(kInvalid, kValidator, validatorAt(kValidator), pool);
    EXPECT_EQ(whats(result.problems), std::vector<std::string>{});
    EXPECT_EQ(result.status(), "ok");
    // The blank after the second 34 keeps a longer total such as 340 from matching. The count is
    // fixed here, so adding or removing an invalid test means changing it.
    EXPECT_NE(result.summary.find("34 of 34 "), std::string::npos) << result.summary;
}

TEST(InvalidTests, AValidatorThatForgetsARuleFails) {
    TaskPool pool(4);
    const std::string lax = LAX_VALIDATOR;
    // The validator path is passed twice: as text for the reproduce command and wrapped as the
    // function that runs it. Both must name the same program, or the command would not reproduce
    // the finding.
    const CheckResult result = checkInvalidTests(kInvalid, lax, validatorAt(lax), pool);
    // Stops here unless there is exactly one problem, since the next lines index it.
    ASSERT_EQ(result.problems.size(), 1u) << result.summary;
    EXPECT_EQ(result.problems[0].what,
              "empty_line_at_end.dat: expected \"FAIL Expected EOF (stdin)\", but \"accepted\"");
    EXPECT_EQ(result.problems[0].reproduce, lax + " < " + kInvalid + "/empty_line_at_end.dat");
    EXPECT_EQ(result.status(), "FAILED");

    // One forgotten rule can let several files through, and each gets its own problem.
    const std::string blind = DUPLICATE_BLIND_VALIDATOR;
    EXPECT_EQ(whats(checkInvalidTests(kInvalid, blind, validatorAt(blind), pool).problems),
              (std::vector<std::string>{
                  "duplicate.dat: expected \"FAIL Segments is not different\", but \"accepted\"",
                  "duplicate_adjacent.dat: expected \"FAIL Segments is not different\", but "
                  "\"accepted\""}));
}

// Every defect of the folder is reported at once: a wrong expectation, a listed file that is
// missing, a file without an expectation (with the line the validator printed for it, to list).
TEST(InvalidTests, ReportsEveryDefectOfTheFolder) {
    TaskPool pool(4);
    const std::string folder = harness::makeTempDir();
    // The comment and the blank line are skipped. The doubled backslash puts the two characters \t
    // into the index, which its parser turns into a real tab. The expectation for lf.dat is wrong
    // on purpose, and gone.dat is never created.
    harness::writeFile(
        folder + "/expected.txt",
        "# comment\n\nzero.dat FAIL Integer 0 violates the range [1, 100000] (stdin)\n"
        "tab.dat FAIL Unexpected character '\\t', but ' ' expected (stdin)\n"
        "lf.dat FAIL Expected EOF (stdin)\n"
        "gone.dat FAIL Expected EOF (stdin)\n");
    harness::writeFile(folder + "/zero.dat", "0\r\n");
    harness::writeFile(folder + "/tab.dat", "1\r\n1\t2\r\n");
    // Bare LF line ends make the validator stop at the end of the first line with "Expected EOLN",
    // not the listed "Expected EOF".
    harness::writeFile(folder + "/lf.dat", "1\n1 2\n");
    harness::writeFile(folder + "/stray.dat", "1\r\n1 2\r\n");
    const CheckResult result = checkInvalidTests(folder, kValidator, validatorAt(kValidator), pool);
    EXPECT_EQ(whats(result.problems),
              (std::vector<std::string>{"lf.dat: expected \"FAIL Expected EOF (stdin)\", but "
                                        "\"rejected: FAIL Expected EOLN (stdin)\"",
                                        "gone.dat is listed in expected.txt but missing",
                                        "stray.dat has no expected line in expected.txt; the "
                                        "validator says \"accepted\""}));
    EXPECT_EQ(result.problems.back().reproduce, feedCommand(kValidator, folder + "/stray.dat"));
    // The total of 5 is the four listed files plus the unlisted stray.dat. Only zero.dat and
    // tab.dat behave as listed.
    EXPECT_EQ(result.summary, "2 of 5 invalid tests rejected with the expected line");
    const Json& cases = result.details.at("cases");
    // The cases follow the index in its order, so stray.dat appears among the problems but not
    // here.
    ASSERT_EQ(cases.size(), 4u);
    // "got" has the prefix "rejected: " and "expected" does not, yet the two count as a match. The
    // tab is stored decoded.
    EXPECT_EQ(cases.at(1),
              (Json{{"file", "tab.dat"},
                    {"expected", "FAIL Unexpected character '\t', but ' ' expected (stdin)"},
                    {"got", "rejected: FAIL Unexpected character '\t', but ' ' expected (stdin)"},
                    {"as_expected", true}}));
    EXPECT_EQ(cases.at(2).at("got"), "rejected: FAIL Expected EOLN (stdin)");
    EXPECT_EQ(cases.at(2).at("as_expected"), false);
    // A missing file is never fed to the validator, so "got" stays empty.
    EXPECT_EQ(cases.at(3), (Json{{"file", "gone.dat"},
                                 {"expected", "FAIL Expected EOF (stdin)"},
                                 {"got", ""},
                                 {"as_expected", false}}));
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
    // After the C++ escapes the index holds \xff, a doubled backslash and \t as plain characters.
    // The parser must turn them into the byte 0xFF, one backslash and a tab.
    const std::vector<InvalidCase> read = parseInvalidIndex("a.dat FAIL '\\xff' \\\\ \\t.\n");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].expected, "FAIL '\xff' \\ \t.");
}

}  // namespace
