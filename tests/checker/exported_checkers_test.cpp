// The checker as the exports install it, run through each contest system's protocol: ejudge
// calls "checker <input> <output> <answer>" and reads the exit code (6 for a failed check);
// CMS calls "checker <input> <answer> <output>" and reads the score from the first line of
// standard output, the message from the first line of standard error, a failure from the exit.
#include <gtest/gtest.h>

#include <optional>

#include "tests/common/example.h"
#include "tests/common/harness.h"

namespace {

using Text = std::optional<std::string>;  // a file's bytes; nullopt: the file does not exist

const std::string& kTest = segtest::kExampleTest;
const std::string& kReference = segtest::kExampleReference;

struct Case {
    const char* name;
    Text output, answer;
    int status;           // the package's own checker: 0 OK, 1 WA, 2 PE, 3 fail
    std::string message;  // its message, which every build reports alike
};

const Case kCases[] = {
    {"right, the other minimal container", "0 0 1 3 0 ", kReference, 0,
     "n = 5: every answer is a minimal container, or 0 where none exists"},
    {"wrong", "0 0 2 1 0", kReference, 1,
     "segment 4 (3, 4): answer 1 (1, 10) is not minimal: segment 3 (3, 5) lies between"},
    {"malformed", "0 0 2 three 0", kReference, 2, "Expected integer, but \"three\" found"},
    {"extra output", "0 0 2 3 0 0", kReference, 2, "Extra information in the output file"},
    {"missing output", std::nullopt, kReference, 2, "File not found: \"out.txt\""},
    {"wrong jury answer", kReference, "0 0 0 3 0", 3,
     "jury's answer is wrong: segment 3 (3, 5): answer 0, but segment 2 (2, 12) contains it "
     "(ans.txt)"},
    {"missing jury answer", kReference, std::nullopt, 3,
     "Unexpected end of file - int32 expected (ans.txt)"},
};

// A fresh folder with in.txt and, where given, out.txt and ans.txt.
std::string folderWith(const Case& c) {
    const std::string dir = harness::makeTempDir();
    harness::writeFile(dir + "/in.txt", kTest);
    if (c.output) harness::writeFile(dir + "/out.txt", *c.output);
    if (c.answer) harness::writeFile(dir + "/ans.txt", *c.answer);
    return dir;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(ExportedCheckers, EjudgeBuildReportsAFailureAsSixAndKeepsEverythingElse) {
    const std::string verdicts[] = {"ok ", "wrong answer ", "wrong output format ", "FAIL "};
    for (const Case& c : kCases) {
        const std::string dir = folderWith(c);
        const std::vector<std::string> args = {"in.txt", "out.txt", "ans.txt"};
        harness::Result own = harness::run(harness::bin("checker"), args, "", dir);
        harness::Result ejudge = harness::run(harness::bin("checker_ejudge"), args, "", dir);
        EXPECT_EQ(own.status, c.status) << c.name;
        EXPECT_EQ(ejudge.status, c.status == 3 ? 6 : c.status) << c.name;
        EXPECT_EQ(ejudge.out, verdicts[c.status] + c.message + "\n") << c.name;
        EXPECT_EQ(ejudge.out, own.out) << c.name;
    }
}

TEST(ExportedCheckers, CmsBuildTakesCmsArgumentsAndReportsOnTheStandardStreams) {
    const std::string scores[] = {"1.0\n", "0.0\n", "0.0\n", ""};
    for (const Case& c : kCases) {
        const std::string dir = folderWith(c);
        harness::Result r =
            harness::run(harness::bin("checker_cms"), {"in.txt", "ans.txt", "out.txt"}, "", dir);
        EXPECT_EQ(r.out, scores[c.status]) << c.name;
        EXPECT_EQ(firstLine(r.err), c.message) << c.name;
        if (c.status == 3)
            EXPECT_NE(r.status, 0) << c.name;
        else
            EXPECT_EQ(r.status, 0) << c.name;
    }
}

TEST(ExportedCheckers, CmsBuildFailsOnAnyOtherCommandLine) {
    const std::string dir = folderWith(kCases[0]);
    for (std::vector<std::string> args : {std::vector<std::string>{"in.txt", "ans.txt"},
                                          {"in.txt", "out.txt", "ans.txt", "result.txt"}}) {
        harness::Result r = harness::run(harness::bin("checker_cms"), args, "", dir);
        EXPECT_NE(r.status, 0) << args.size();
        EXPECT_EQ(r.out, "") << args.size();
        EXPECT_EQ(firstLine(r.err),
                  "Program must be run with the following arguments: "
                  "<input-file> <answer-file> <output-file>");
    }
}

}  // namespace
