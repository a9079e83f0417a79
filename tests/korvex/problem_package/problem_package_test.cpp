// A checker built with PROBLEM_PACKAGE speaks the problem package format's output-validator
// protocol: "checker input_file answer_file feedback_dir [arguments] < team_output"; 42
// accepted, 43 rejected with the message in feedback_dir/judgemessage.txt, 1 for a failure of
// the jury's side. Both builds of the library, split and single-file, behave alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/common/harness.h"

namespace {

using Text = std::optional<std::string>;  // a file's bytes; nullopt: no such file

// Both test binaries' paths come from macros set outside the source. The table tests run every row
// against each of them, while the help test uses only the first.
const std::string kCheckers[] = {CHECKER, CHECKER_SINGLE};

// One run of a checker and what it must leave behind. An absent input or answer means the file is
// not created at all; an absent message or multiplier means the checker must not have written that
// file, which differs from an empty one.
struct Case {
    const char* name;
    Text input, answer;
    std::string output;  // on standard input
    int status;
    Text message;                    // judgemessage.txt
    Text multiplier = std::nullopt;  // score_multiplier.txt
    // Left empty, standard error is not compared, so a row cannot demand silence there.
    std::string err = "";            // the line on standard error
};

// Traced example: input "2 37" gives n = 2, both numbers agree, and the 37 still unread becomes
// the score, so the run ends with 42 and a multiplier of 0.37. A score of 150 is held at 1, though
// the message still says 150. Failures on the jury's side end with 1 and still leave their message
// in the feedback folder.
const Case kCases[] = {
    {"accepted", "2", "1 2", "1 2\n", 42, "2 numbers\n", std::nullopt, "ok 2 numbers\n"},
    {"accepted in any layout", "2", "1 2", "\n1\t\t2 \n\n", 42, "2 numbers\n"},
    {"wrong answer", "2", "1 2", "1 3", 43, "number 2 is 3, not 2\n", std::nullopt,
     "wrong answer number 2 is 3, not 2\n"},
    {"presentation error", "2", "1 2", "1 x", 43, "Expected integer, but \"x\" found\n",
     std::nullopt, "wrong output format Expected integer, but \"x\" found\n"},
    {"extra output", "2", "1 2", "1 2 3", 43, "Extra information in the output file\n"},
    {"no output", "2", "1 2", "", 43, "Unexpected end of file - int32 expected\n"},
    {"partial score", "2 37", "1 2", "1 2", 42, "37 of 100\n", "0.37\n"},
    {"partial score above the whole", "2 150", "1 2", "1 2", 42, "150 of 100\n", "1\n"},
    {"partial score of nothing", "2 0", "1 2", "1 2", 42, "0 of 100\n", "0\n"},
    {"bad jury answer", "2", "1 x", "1 2", 1, "Expected integer, but \"x\" found (ans.txt)\n",
     std::nullopt, "FAIL Expected integer, but \"x\" found (ans.txt)\n"},
    {"missing jury answer", "2", std::nullopt, "1 2", 1,
     "Unexpected end of file - int32 expected (ans.txt)\n"},
    {"missing input", std::nullopt, "1 2", "1 2", 1,
     "Unexpected end of file - int32 expected (in.txt)\n"},
};

// A fresh folder with in.txt and ans.txt where given, and an empty feedback folder.
std::string folderWith(const Text& input, const Text& answer) {
    // The names in.txt and ans.txt are repeated in the argument lists and in the expected
    // messages, so they must change together.
    const std::string dir = harness::makeTempDir();
    if (input) harness::writeFile(dir + "/in.txt", *input);
    if (answer) harness::writeFile(dir + "/ans.txt", *answer);
    std::filesystem::create_directory(dir + "/feedback");
    return dir;
}

// Keeps a missing file apart from an empty one, so one comparison checks both existence and
// content.
Text fileOrNothing(const std::string& path) {
    if (!harness::fileExists(path)) return std::nullopt;
    return harness::readFile(path);
}

TEST(KorvexProblemPackage, VerdictsByExitCodeAndFeedbackFolder) {
    for (const std::string& checker : kCheckers)
        for (const Case& c : kCases) {
            // A new folder for every run: a message left by the previous checker or row could
            // otherwise satisfy the checks.
            const std::string dir = folderWith(c.input, c.answer);
            // The file names are relative, so they resolve only because the run is given dir as
            // its last argument.
            const harness::Result r =
                harness::run(checker, {"in.txt", "ans.txt", "feedback/"}, c.output, dir);
            const std::string what = checker + ": " + c.name;
            EXPECT_EQ(r.status, c.status) << what;
            EXPECT_EQ(r.out, "") << what;
            EXPECT_EQ(fileOrNothing(dir + "/feedback/judgemessage.txt"), c.message) << what;
            EXPECT_EQ(fileOrNothing(dir + "/feedback/score_multiplier.txt"), c.multiplier) << what;
            if (!c.err.empty()) {
                EXPECT_EQ(r.err, c.err) << what;
            }
        }
}

TEST(KorvexProblemPackage, CommandLine) {
    const std::string usage =
        "FAIL Program must be run with the following arguments: <input_file> <answer_file> "
        "<feedback_dir> [<arguments>] < <team_output>\n";
    struct Line {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Every row runs on input "1" with answer and output "5", so a command line that is taken ends
    // with "ok 1 numbers". In the last row that verdict was already reached when writing failed,
    // and the exit code becomes 1 instead of 42.
    const Line lines[] = {
        {"the test's own arguments follow",
         {"in.txt", "ans.txt", "feedback/", "a", "b"},
         42,
         "ok 1 numbers\n"},
        {"a feedback folder without its final slash",
         {"in.txt", "ans.txt", "feedback"},
         42,
         "ok 1 numbers\n"},
        {"no feedback folder", {"in.txt", "ans.txt"}, 1, usage},
        {"an empty feedback folder name", {"in.txt", "ans.txt", ""}, 1, usage},
        {"nothing", {}, 1, usage},
        {"a feedback folder that does not exist",
         {"in.txt", "ans.txt", "missing/"},
         1,
         "FAIL Can not write to the feedback folder \"missing/\" (ok 1 numbers)\n"},
    };
    for (const std::string& checker : kCheckers)
        for (const Line& line : lines) {
            const std::string dir = folderWith("1", "5");
            const harness::Result r = harness::run(checker, line.args, "5", dir);
            const std::string what = checker + ": " + line.name;
            EXPECT_EQ(r.status, line.status) << what;
            EXPECT_EQ(r.err, line.err) << what;
            // Exit code 42 can stand for "a message was written" only because no row here ends in
            // a rejection, which writes one too. A row with 43 would need its own expectation.
            const bool accepted = line.status == 42;
            // Only the feedback folder is ever written: nothing lands in the working folder.
            EXPECT_EQ(harness::fileExists(dir + "/feedback/judgemessage.txt"), accepted) << what;
            // An empty folder name joined to the file name would land exactly here.
            EXPECT_FALSE(harness::fileExists(dir + "/judgemessage.txt")) << what;
        }
}

TEST(KorvexProblemPackage, HelpIsUnchanged) {
    const harness::Result r = harness::run(kCheckers[0], {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Checker name: \"untitled checker\""), std::string::npos) << r.out;
}

}  // namespace
