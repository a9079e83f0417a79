// The checker as the exports install it, run through each contest system's protocol: ejudge
// calls "checker <input> <output> <answer>" and reads the exit code (6 for a failed check);
// CMS calls "checker <input> <answer> <output>" and reads the score from the first line of
// standard output, the message from the first line of standard error, a failure from the exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "tests/common/example.h"
#include "tests/common/harness.h"
#include "tools/exports/cms.h"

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

// The files of one check, any bytes in them.
struct Files {
    std::string input, output, answer;
};

// The package's own checker and the CMS build on the same files, each called as its system
// calls it.
std::pair<harness::Result, harness::Result> ownAndCms(const Files& files) {
    const std::string dir = harness::makeTempDir();
    harness::writeFile(dir + "/in.txt", files.input);
    harness::writeFile(dir + "/out.txt", files.output);
    harness::writeFile(dir + "/ans.txt", files.answer);
    return {harness::run(harness::bin("checker"), {"in.txt", "out.txt", "ans.txt"}, "", dir),
            harness::run(harness::bin("checker_cms"), {"in.txt", "ans.txt", "out.txt"}, "", dir)};
}

// Whatever bytes a contestant's output or a jury file holds, the CMS build's message is the
// package checker's own with every byte outside printable ASCII written as \xNN, on one line
// that CMS's parser takes.
TEST(ExportedCheckers, CmsBuildMessageIsOneLineCmsTakesWhateverTheBytes) {
    const std::string verdicts[] = {"ok ", "wrong answer ", "wrong output format ", "FAIL "};
    const std::string scores[] = {"1.0\n", "0.0\n", "0.0\n", ""};
    std::vector<Files> cases;
    for (int byte = 0; byte < 256; ++byte)
        cases.push_back({kTest, "0 0 " + std::string(1, char(byte)) + " 3 0", kReference});
    // Mixed tokens; one runs past the 500 bytes a message quotes, cutting a character in two.
    for (const std::string& output : std::vector<std::string>{
             "0 0 90\xc2\xb0 3 0", "0 0 \x1b[31m2\x1b[0m 3 0",
             "\xef\xbb\xbf"
             "0 0 2 3 0",
             "0 0 " + std::string(499, '7') + "\xc2\xb0" + " 3 0", "0 0 2\r\x01\n\x7f 3 0"})
        cases.push_back({kTest, output, kReference});
    cases.push_back({kTest, kReference, "0 0 2\x01 3 0"});
    cases.push_back(
        {"5\r\n1 10\r\n2 12\r\n3 5\r\n3 4\xff\x80\r\n13 14\r\n", kReference, kReference});
    for (const Files& files : cases) {
        SCOPED_TRACE(testing::PrintToString(files.input + "|" + files.output + "|" + files.answer));
        const auto [own, cms] = ownAndCms(files);
        ASSERT_TRUE(own.status >= 0 && own.status <= 3) << own.status;
        const std::string& verdict = verdicts[own.status];
        ASSERT_EQ(own.out.compare(0, verdict.size(), verdict), 0) << own.out;
        ASSERT_EQ(own.out.back(), '\n');
        std::string escaped;
        for (unsigned char c :
             own.out.substr(verdict.size(), own.out.size() - verdict.size() - 1)) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            escaped += c >= 0x20 && c < 0x7f ? std::string(1, char(c)) : code;
        }
        EXPECT_EQ(cms.err, escaped + "\n");
        EXPECT_EQ(package_export::cmsMessageRefusal(cms.err), std::nullopt);
        EXPECT_EQ(cms.out, scores[own.status]);
        EXPECT_EQ(cms.status != 0, own.status == 3);
    }

    // What CMS shows of a few of them.
    const std::pair<Files, std::string> shown[] = {
        {{kTest, "0 0 90\xc2\xb0 3 0", kReference}, "Expected integer, but \"90\\xc2\\xb0\" found"},
        {{kTest, "0 0 90\xb0 3 0", kReference}, "Expected integer, but \"90\\xb0\" found"},
        {{kTest, "0 0 2\x01\x02\x7f 3 0", kReference},
         "Expected integer, but \"2\\x01\\x02\\x7f\" found"},
        {{kTest, kReference, "0 0 2\x01 3 0"}, "Expected integer, but \"2\\x01\" found (ans.txt)"},
    };
    for (const auto& [files, message] : shown)
        EXPECT_EQ(ownAndCms(files).second.err, message + "\n");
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
