// The mutator program as the package build runs it: its rules, a rule's variants written and
// listed, and every way a call can fail, each with its exit status.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/common/harness.h"

namespace {

// Each test runs the built mutator through harness::run and judges it only by what a caller sees:
// exit status, the two output streams and the files left behind. The tests that need input write
// it into a temporary folder of their own, so they share nothing but the program's path.
const std::string kMutator = harness::bin("mutator");

// getline drops each "\n", so a closing newline adds no empty last line: "a\nb\n" gives two lines,
// and empty text gives none.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Mutator, ListsItsRulesAKeyAndADescriptionALine) {
    const harness::Result result = harness::run(kMutator, {"--rules"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = linesOf(result.out);
    // This stops the test before front() and back() could be called on an empty vector. The number
    // is fixed, so adding or removing a rule means changing it here.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines.front(), "crlf_to_lf one CR LF replaced by LF");
    EXPECT_EQ(lines.back(), "last_line_dropped the last segment dropped with the count one lower");
}

TEST(Mutator, WritesARulesVariantsAndListsThem) {
    const std::string folder = harness::makeTempDir();
    harness::writeFile(folder + "/test", "3\r\n0 5\r\n-7 -2\r\n12 30\r\n");
    // The mutator does not make its output folder: the last test has it end with status 1 when the
    // folder is absent.
    harness::run("/bin/mkdir", {folder + "/out"});
    const harness::Result swapped =
        harness::run(kMutator, {"swapped", "3", folder + "/test", folder + "/out"});
    ASSERT_EQ(swapped.status, 0) << swapped.err;
    const std::vector<std::string> lines = linesOf(swapped.out);
    // The first, a drawn and the last segment line: seed 3 draws the middle one of three.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "swapped-2 reject 2 0");
    EXPECT_EQ(lines[1], "swapped-3 reject 3 0");
    EXPECT_EQ(lines[2], "swapped-4 reject 4 0");
    EXPECT_EQ(harness::readFile(folder + "/out/swapped-4"), "3\r\n0 5\r\n-7 -2\r\n30 12\r\n");

    const harness::Result dropped =
        harness::run(kMutator, {"last_line_dropped", "7", folder + "/test", folder + "/out"});
    // Two segments under a count of 2 are still a valid test, hence accept; the line is 1 because
    // the count changes there.
    EXPECT_EQ(dropped.out, "last_line_dropped-1 accept 1 0\n");
    EXPECT_EQ(harness::readFile(folder + "/out/last_line_dropped-1"), "2\r\n0 5\r\n-7 -2\r\n");
}

TEST(Mutator, RefusesWhatItCannotTakeApartOrWrite) {
    const std::string folder = harness::makeTempDir();
    harness::writeFile(folder + "/test", "1\r\n0 5\r\n");
    harness::writeFile(folder + "/lax", "1\r\n0 5\r\n\x1a");  // valid, and not plain
    const struct {
        const char* name;
        std::vector<std::string> args;
        // Status 2 is for a test outside the plain layout; the other five cases end with 1.
        int status;
        // Compared whole, so the wording is part of what is tested. It is a std::string because
        // some messages carry the temporary folder's path.
        std::string message;
    } cases[] = {
        {"not in the plain layout",
         {"swapped", "1", folder + "/lax", folder},
         2,
         "not in the plain layout of a test (CR LF after every line, nothing after the last)\n"},
        {"no such rule",
         {"sideways", "1", folder + "/test", folder},
         1,
         "mutator: no rule sideways\n"},
        {"a seed that is no number",
         {"swapped", "x1", folder + "/test", folder},
         1,
         "mutator: the seed must be a whole number below 2^32, not x1\n"},
        {"a missing test",
         {"swapped", "1", folder + "/none", folder},
         1,
         "mutator: cannot read " + folder + "/none: No such file or directory\n"},
        {"a folder that is not there",
         {"swapped", "1", folder + "/test", folder + "/none"},
         1,
         "mutator: cannot write " + folder + "/none/swapped-2: No such file or directory\n"},
        {"too few arguments",
         {"swapped", "1"},
         1,
         "mutator: usage: mutator --rules | mutator RULE SEED TEST FOLDER\n"},
    };
    for (const auto& c : cases) {
        const harness::Result result = harness::run(kMutator, c.args);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.err, c.message) << c.name;
        // A failed write must not leave its variant listed on standard output.
        EXPECT_EQ(result.out, "") << c.name;
    }
}

}  // namespace
