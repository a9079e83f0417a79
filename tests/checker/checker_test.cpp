/*
 * Runs the checker program as a child process and compares its exit status, its message and what
 * it prints with expected values. Tables of small cases go through runChecker, which writes the
 * given files into a folder of their own and collects the outcome; the tests of console output and
 * of the command line start the process themselves. The last test runs the solver builds on random
 * tests, judges their answers with firstWrong from the definitions, and demands the same verdict
 * from the checker.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>

#include "tests/common/harness.h"
#include "tests/common/example.h"

namespace {

using Text = std::optional<std::string>;  // a file's bytes; nullopt: the file does not exist

struct Checked {
    // 0 for a right output, 1 for a wrong answer, 2 for an output that is missing or breaks the
    // format, 3 when the test or the jury's answer is at fault.
    int status;
    std::string result;  // the result file: exactly the message, or the XML document
    std::string out;     // standard output
};

// Runs the checker in a fresh folder on in.txt, out.txt and ans.txt, with the result file
// result.txt (plus the given options after it).
Checked runChecker(const Text& test, const Text& output, const Text& answer,
                   const std::vector<std::string>& options = {}) {
    const std::string dir = harness::makeTempDir();
    const std::pair<const char*, const Text*> files[] = {
        {"in.txt", &test}, {"out.txt", &output}, {"ans.txt", &answer}};
    // A nullopt file is not written at all, while an empty string creates an empty file. The
    // checker tells them apart: an empty out.txt ends in "Unexpected end of file", an absent one
    // in "File not found".
    for (const auto& f : files)
        if (*f.second) harness::writeFile(dir + "/" + f.first, **f.second);
    std::vector<std::string> args = {"in.txt", "out.txt", "ans.txt", "result.txt"};
    args.insert(args.end(), options.begin(), options.end());
    harness::Result r = harness::run(harness::bin("checker"), args, "", dir);
    return {r.status, harness::readFile(dir + "/result.txt"), r.out};
}

// The example's segments are 1 (1, 10), 2 (2, 12), 3 (3, 5), 4 (3, 4) and 5 (13, 14). Segments 1
// and 2 cross and both contain 3, so 3 may be answered with 1 or 2; for 4 only 3 is minimal; 1, 2
// and 5 need 0.
const std::string kTest = segtest::kExampleTest;
const std::string kReference = segtest::kExampleReference;
const std::string kAccepted = "n = 5: every answer is a minimal container, or 0 where none exists";

struct Case {
    const char* name;
    Text test, output, answer;
    int status;
    std::string message;
};

// The rows also fix which fault wins when there are several. The output is read to its end before
// it is judged: "0 7 x" gives status 2 for the x, although 7 is already outside 0..5. The jury's
// answer comes before the output: if it is wrong, even the output "x" gives 3. A byte 0x1A ends
// the output, so the junk after it is not extra output.
TEST(Checker, JudgesEachKindOfAnswerFile) {
    // The lower limit for r is l + 1, so the segment 5 5 is refused against [6, 1000000000].
    const Case cases[] = {
        // Any minimal container in any of the solvers' layouts is right.
        {"one per line", kTest, kReference, kReference, 0, kAccepted},
        {"blank-separated, the other minimal container", kTest, "0 0 1 3 0 ", kReference, 0,
         kAccepted},
        {"blank-joined", kTest, "0 0 2 3 0", kReference, 0, kAccepted},
        {"CR LF lines", kTest, "0\r\n0\r\n2\r\n3\r\n0\r\n", kReference, 0, kAccepted},
        {"free layout", kTest, "\t0 0\n\n 2  3\r\n0", kReference, 0, kAccepted},
        {"trailing blanks and an end byte", kTest,
         "0 0 2 3 0\n \t\r\n\x1A"
         "junk",
         kReference, 0, kAccepted},
        {"jury chose the other container", kTest, kReference, "0 0 1 3 0", 0, kAccepted},
        {"one segment", "1\r\n-5 5\r\n", "0\n", "0\n", 0,
         "n = 1: every answer is a minimal container, or 0 where none exists"},
        // Wrong answers name the first wrong segment and why.
        {"not minimal", kTest, "0 0 2 1 0", kReference, 1,
         "segment 4 (3, 4): answer 1 (1, 10) is not minimal: segment 3 (3, 5) lies between"},
        {"0 although a container exists", kTest, "0 0 0 3 0", kReference, 1,
         "segment 3 (3, 5): answer 0, but segment 2 (2, 12) contains it"},
        {"a container named although none exists", kTest, "0 0 2 3 2", kReference, 1,
         "segment 5 (13, 14): answer 2 (2, 12) does not contain it; no segment contains it, "
         "expected 0"},
        {"not containing", kTest, "0 0 4 3 0", kReference, 1,
         "segment 3 (3, 5): answer 4 (3, 4) does not contain it"},
        {"the segment itself", kTest, "0 0 2 4 0", kReference, 1,
         "segment 4 (3, 4): answer 4 is the segment itself"},
        {"above n", kTest, "0 6 2 3 0", kReference, 1,
         "segment 2 (2, 12): answer 6 is outside 0..5"},
        {"negative", kTest, "0 0 2 3 -1", kReference, 1,
         "segment 5 (13, 14): answer -1 is outside 0..5"},
        {"the first of two wrong answers", kTest, "0 0 0 1 0", kReference, 1,
         "segment 3 (3, 5): answer 0, but segment 2 (2, 12) contains it"},
        {"a wrong answer before malformed ones", kTest, "0 7 x", kReference, 2,
         "Expected integer, but \"x\" found"},
        // The format is the library's business.
        {"one answer missing", kTest, "0 0 2 3\n", kReference, 2,
         "Unexpected end of file - int32 expected"},
        {"empty output", kTest, "", kReference, 2, "Unexpected end of file - int32 expected"},
        {"not a number", kTest, "0 0 2 three 0", kReference, 2,
         "Expected integer, but \"three\" found"},
        {"leading zero", kTest, "0 0 02 3 0", kReference, 2, "Expected integer, but \"02\" found"},
        {"beyond 32 bits", kTest, "0 0 2 3 4294967296", kReference, 2,
         "Expected int32, but \"4294967296\" found"},
        {"extra output", kTest, "0 0 2 3 0 0\n", kReference, 2,
         "Extra information in the output file"},
        {"no output file", kTest, std::nullopt, kReference, 2, "File not found: \"out.txt\""},
        // Faults of the jury's files are failures, never the contestant's fault.
        {"wrong jury answer", kTest, kReference, "0 0 2 3 1", 3,
         "jury's answer is wrong: segment 5 (13, 14): answer 1 (1, 10) does not contain it; "
         "no segment contains it, expected 0 (ans.txt)"},
        {"wrong jury answer, malformed output", kTest, "x", "0 0 0 3 0", 3,
         "jury's answer is wrong: segment 3 (3, 5): answer 0, but segment 2 (2, 12) contains it "
         "(ans.txt)"},
        {"short jury answer", kTest, kReference, "0 0 2", 3,
         "Unexpected end of file - int32 expected (ans.txt)"},
        {"no jury answer file", kTest, kReference, std::nullopt, 3,
         "Unexpected end of file - int32 expected (ans.txt)"},
        {"jury answer for another test", kTest, kReference, "0 0 2 3 0 0", 3,
         "Extra information in the answer file (ans.txt)"},
        {"malformed test", "2\r\n1 x\r\n", "0 0", "0 0", 3,
         "Expected integer, but \"x\" found (in.txt)"},
        {"short test", "2\r\n1 5\r\n", "0 0", "0 0", 3,
         "Unexpected end of file - int32 expected (in.txt)"},
        {"no test file", std::nullopt, "0", "0", 3,
         "Unexpected end of file - int32 expected (in.txt)"},
        {"count below 1", "0\r\n", "", "", 3,
         "Integer parameter [name=n] equals to 0, violates the range [1, 100000] (in.txt)"},
        {"count above the limit", "100001\r\n", "", "", 3,
         "Integer parameter [name=n] equals to 100001, violates the range [1, 100000] (in.txt)"},
        {"empty segment", "1\r\n5 5\r\n", "0", "0", 3,
         "Integer parameter [name=r] equals to 5, violates the range [6, 1000000000] (in.txt)"},
        {"end beyond the limit", "1\r\n-1000000001 0\r\n", "0", "0", 3,
         "Integer parameter [name=l] equals to -1000000001, violates the range [-1000000000, "
         "1000000000] (in.txt)"},
    };
    for (const Case& c : cases) {
        Checked r = runChecker(c.test, c.output, c.answer);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.result, c.message) << c.name;
        // With a result file named, standard output holds just this pointer to it, whatever the
        // verdict.
        EXPECT_EQ(r.out, "\nSee file to check exit message\n") << c.name;
    }
}

TEST(Checker, JudgesEverySolversAnswerToTheExample) {
    for (const segtest::ExampleRun& example : segtest::kExampleRuns) {
        Checked r = runChecker(kTest, std::string(example.output), kReference);
        const bool right = std::string(example.checked).empty();
        EXPECT_EQ(r.status, right ? 0 : 1) << example.solver;
        EXPECT_EQ(r.result, right ? kAccepted : example.checked) << example.solver;
    }
}

// Starts the process directly because runChecker always names a result file. Without one the
// message goes to standard output, with the verdict in words before it and a line break after it.
TEST(Checker, ReportsOnTheConsoleWithoutResultFile) {
    const std::string dir = harness::makeTempDir();
    harness::writeFile(dir + "/in.txt", kTest);
    harness::writeFile(dir + "/out.txt", "0 0 2 2 0");
    harness::writeFile(dir + "/ans.txt", kReference);
    harness::Result r =
        harness::run(harness::bin("checker"), {"in.txt", "out.txt", "ans.txt"}, "", dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "wrong answer segment 4 (3, 4): answer 2 (2, 12) is not minimal: segment 3 (3, 5) "
              "lies between\n");
}

// The option turns the result file into an XML document whose outcome attribute follows the
// status: 0 accepted, 1 wrong-answer, 2 presentation-error, 3 fail. Double quotes in the message
// are written as XML entities, while the apostrophe in "jury's" stays as it is.
TEST(Checker, WritesXmlResultsWithAppes) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
    const Case cases[] = {
        {"accepted", kTest, kReference, kReference, 0,
         head + "<result outcome = \"accepted\">" + kAccepted + "</result>\n"},
        {"wrong answer", kTest, "0 0 2 1 0", kReference, 1,
         head + "<result outcome = \"wrong-answer\">segment 4 (3, 4): answer 1 (1, 10) is not "
                "minimal: "
                "segment 3 (3, 5) lies between</result>\n"},
        {"extra output", kTest, "0 0 2 3 0 1", kReference, 2,
         head + "<result outcome = \"presentation-error\">Extra information in the output "
                "file</result>\n"},
        {"no output file", kTest, std::nullopt, kReference, 2,
         head + "<result outcome = \"presentation-error\">File not found: "
                "&quot;out.txt&quot;</result>\n"},
        {"wrong jury answer", kTest, kReference, "0 0 0 3 0", 3,
         head +
             "<result outcome = \"fail\">jury's answer is wrong: segment 3 (3, 5): answer 0, but "
             "segment 2 (2, 12) contains it (ans.txt)</result>\n"},
    };
    for (const Case& c : cases) {
        Checked r = runChecker(c.test, c.output, c.answer, {"-appes"});
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.result, c.message) << c.name;
    }
}

TEST(Checker, HelpShowsTheCheckerName) {
    harness::Result r = harness::run(harness::bin("checker"), {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(
        r.out.find("Checker name: \"segments: a minimal container or 0 for every segment\"\n"),
        std::string::npos);
    harness::Result usage = harness::run(harness::bin("checker"), {"in.txt", "out.txt"});
    EXPECT_EQ(usage.status, 3);
}

// The first segment (1-based) whose answer is neither a minimal container nor a rightful 0;
// 0 when every answer is right.
size_t firstWrong(const segtest::Segments& s, const std::vector<int>& answers) {
    // Goes in index order because the checker names the lowest wrong segment. The list needs an
    // entry for each segment; the caller asserts that first.
    for (size_t i = 0; i < s.size(); i++) {
        int a = answers[i];
        // A 0 is right just when nothing contains the segment. Any other answer must pass the
        // range test 1..n before a - 1 serves as an index, so -1 or n + 1 is wrong without a
        // lookup.
        bool right = a == 0 ? !segtest::hasContainer(s, i)
                            : a >= 1 && a <= static_cast<int>(s.size()) &&
                                  segtest::isMinimalContainer(s, i, static_cast<size_t>(a - 1));
        if (!right) return i + 1;
    }
    return 0;
}

TEST(Checker, AcceptsCorrectSolversAndCatchesFaultyBuildsOnRandomTests) {
    // Builds a and f of the list sweep belong here: one counts steps on standard error, the other
    // joins the answers with blanks, and neither changes an answer.
    const std::vector<std::string> correct = {
        "solve_sweep_set", "solve_orders",  "solve_orders_alt",   "solve_shortest",
        "solve_pairs",     "solve_triples", "solve_sweep_list_a", "solve_sweep_list_f"};
    const std::vector<std::string> faulty = {"solve_sweep_list_b", "solve_sweep_list_c",
                                             "solve_sweep_list_d", "solve_sweep_list_e"};
    std::vector<std::string> solvers = correct;
    solvers.insert(solvers.end(), faulty.begin(), faulty.end());
    // Reading a missing key gives 0, so a build that never erred fails the final count instead of
    // being passed over.
    std::map<std::string, int> rejected;

    std::mt19937 gen(4099);
    for (int round = 0; round < 60; round++) {
        // Sizes run from 2 to 26 and the second argument from 4 to 16. Their periods 25 and 13
        // share no factor, so no pair comes twice in 60 rounds; round 30 gives 7 and 8.
        segtest::Segments s = segtest::randomSegments(gen, 2 + round % 25, 4 + round % 13);
        const std::string test = segtest::testText(s);
        // solve_sweep_set is also first in solvers, so its answers go through firstWrong too; a
        // wrong reference would make the checker fail with 3.
        const std::string reference = harness::runSolver("solve_sweep_set", test).output;
        for (const std::string& solver : solvers) {
            const std::string output = harness::runSolver(solver, test).output;
            std::vector<int> answers = segtest::parseAnswers(output);
            // Stops the test here, since firstWrong would read past the end of a shorter list.
            ASSERT_EQ(answers.size(), s.size()) << solver << "\n" << test;
            const size_t wrong = firstWrong(s, answers);
            Checked r = runChecker(test, output, reference);
            if (wrong == 0) {
                EXPECT_EQ(r.status, 0) << solver << "\n" << test << r.result;
                continue;
            }
            // A wrong answer from a solver listed as correct is that solver's error, so the test
            // stops before the checker's verdict is looked at.
            ASSERT_TRUE(std::find(correct.begin(), correct.end(), solver) == correct.end())
                << solver << " answered wrongly for segment " << wrong << "\n"
                << test << output;
            // Counts the wrong outputs firstWrong found, whatever the checker made of them.
            rejected[solver]++;
            EXPECT_EQ(r.status, 1) << solver << "\n" << test << r.result;
            // The blank and bracket close the number, so that "segment 1" does not match "segment
            // 12".
            const std::string prefix = "segment " + std::to_string(wrong) + " (";
            EXPECT_EQ(r.result.substr(0, prefix.size()), prefix) << solver << "\n"
                                                                 << test << r.result;
        }
    }
    // A faulty build that never erred here would leave its half of the comparison untested.
    for (const std::string& solver : faulty) EXPECT_GT(rejected[solver], 0) << solver;
}

}  // namespace
