/*
 * Turns a problem's groups, scores and hand-made tests into sorted or ordered text, and runs
 * validators, solutions and checkers on the tests of a problem folder. Paths from handMadeTests
 * are relative to that folder; testBytes turns them, or a generator command, into input that
 * Judge::verdict gives to the reference and the solution before the checker compares their
 * outputs. Validators, generators and checkers go through harness::run, which throws on a
 * time-out, while the reference and the solutions go through runOn, whose outcome lets a time-out
 * or a crash become a verdict.
 */
#include "tests/common/problem_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "runner/limited_run.h"
#include "tests/common/harness.h"
#include "tools/checks/invalid_tests.h"
#include "tools/checks/text_mutations.h"

namespace fs = std::filesystem;

namespace problem_folder {
namespace {

// A run of a program from a folder of the tests' own, with a wall bound well above its CPU
// limit so that a busy machine does not turn a slow run into a time-out.
runner::RunOutcome runOn(const std::string& program, const std::vector<std::string>& args,
                         const std::string& stdin_path, const std::string& cwd,
                         double cpu_seconds) {
    runner::Redirects streams;
    streams.stdin_path = stdin_path;
    streams.keep_bytes = size_t{64} << 20;
    runner::Limits limits;
    limits.cpu_seconds = cpu_seconds;
    // A CPU limit of 2 s allows 50 s of wall time, one of 60 s allows 630 s.
    limits.wall_seconds = 10 * cpu_seconds + 30;
    limits.file_bytes = size_t{64} << 20;
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    return runner::runLimited(argv, cwd, streams, limits);
}

}  // namespace

std::vector<std::string> groupLines(const package_build::Problem& problem) {
    std::vector<std::string> lines;
    for (const package_build::ProblemGroup& group : problem.groups) {
        // Any scoring other than each is written as "all". The word "gated" tells only that
        // require_pass is not empty, not what it holds.
        const bool each = group.scoring == package_build::ProblemGroup::Scoring::each;
        lines.push_back(group.name + " " + std::to_string(group.first) + "-" +
                        std::to_string(group.last) + " " + std::to_string(group.points) +
                        (each ? " each" : " all") + (group.require_pass.empty() ? "" : " gated"));
    }
    return lines;
}

// Lines keep the order of the submissions in the problem, so a comparison depends on that order.
std::vector<std::string> expectedScores(const package_build::Problem& problem) {
    std::vector<std::string> lines;
    for (const package_build::SubmissionExpectation& row : problem.expected.submissions)
        lines.push_back(row.name + " " + row.scoreText());
    return lines;
}

std::vector<std::string> handMadeTests(const std::string& folder) {
    std::vector<std::string> tests;
    // A part that does not exist is skipped, since the iterator would throw on it; a folder with
    // neither part gives an empty list.
    for (const char* part : {"data/sample", "data/secret"})
        if (fs::is_directory(fs::path(folder) / part))
            for (const fs::directory_entry& entry :
                 fs::recursive_directory_iterator(fs::path(folder) / part))
                if (entry.is_regular_file() && entry.path().extension() == ".in")
                    tests.push_back(fs::relative(entry.path(), folder).string());
    // Directory order is unspecified. The order is that of strings, so "10.in" comes before
    // "2.in", and it also fixes which seed a test gets in expectValidatorRejectsTextMutations.
    std::sort(tests.begin(), tests.end());
    return tests;
}

void expectValidatorRejectsTextMutations(const std::string& validator, const std::string& folder) {
    const std::vector<package_build::MutationRule>& rules = package_build::textRules();
    // The seed grows by one for each pair of test and rule: two tests and three rules use 1 to 6.
    // As the tests are sorted, the same folder gives the same seeds in every run.
    unsigned seed = 0;
    for (const std::string& test : handMadeTests(folder)) {
        const package_build::TextTest text =
            package_build::splitText(harness::readFile(folder + "/" + test));
        for (size_t rule = 0; rule < rules.size(); ++rule)
            for (const package_build::Variant& variant :
                 package_build::textVariants(text, rule, ++seed)) {
                const harness::Result r =
                    harness::run(validator, {}, package_build::variantBytes(text.bytes, variant));
                // Some mutations leave the test valid and must be accepted with status 0; the
                // others must be rejected with status 3, not merely with a nonzero status such as
                // a crash gives.
                EXPECT_EQ(r.status, variant.must_accept ? 0 : 3)
                    << test << ", " << rules[rule].description << " at line " << variant.line
                    << ", column " << variant.column << ": " << r.out;
            }
    }
}

std::string testBytes(const std::string& folder, const std::string& source,
                      const std::function<std::string(const std::string&)>& program) {
    // A source is either a path ending in ".in" or a command: "gen 5 7" runs program("gen") with
    // the arguments 5 and 7. Words are split at white space, with no quoting.
    if (fs::path(source).extension() == ".in") {
        // readFile returns an empty string for a missing file, so its absence has to be checked
        // apart.
        EXPECT_TRUE(harness::fileExists(folder + "/" + source)) << source;
        return harness::readFile(folder + "/" + source);
    }
    std::istringstream words(source);
    std::string generator;
    words >> generator;
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    const harness::Result r = harness::run(program(generator), args);
    EXPECT_EQ(r.status, 0) << source << ": " << r.out << r.err;
    // A failed generator is recorded above and yields an empty test, so the caller goes on with
    // the next run.
    return r.status == 0 ? r.out : "";
}

void expectValidatorJudgesFolder(const std::string& validator, const std::string& folder) {
    const std::vector<std::string> tests = handMadeTests(folder);
    EXPECT_FALSE(tests.empty()) << folder;
    for (const std::string& test : tests) {
        const harness::Result r =
            harness::run(validator, {}, harness::readFile(folder + "/" + test));
        EXPECT_EQ(r.status, 0) << test << ": " << r.out;
        EXPECT_EQ(r.out, "") << test;
    }

    const std::string invalid = folder + "/data/invalid_input";
    const std::vector<package_build::InvalidCase> cases =
        package_build::parseInvalidIndex(harness::readFile(invalid + "/expected.txt"));
    EXPECT_FALSE(cases.empty()) << invalid;
    // The index lies in the same folder as the tests and is listed here so that the last loop does
    // not report it.
    std::set<std::string> listed = {"expected.txt"};
    for (const package_build::InvalidCase& c : cases) {
        listed.insert(c.file);
        // Unlike the EXPECT checks, this one leaves the function, so the remaining cases and the
        // last loop are not run.
        ASSERT_TRUE(harness::fileExists(invalid + "/" + c.file)) << c.file;
        const harness::Result r =
            harness::run(validator, {}, harness::readFile(invalid + "/" + c.file));
        EXPECT_EQ(r.status, 3) << c.file;
        EXPECT_EQ(r.out, c.expected + "\n") << c.file;
    }
    // The opposite direction: each entry of the folder must have been named by the index, so a
    // file added without an expected message is noticed.
    for (const fs::directory_entry& entry : fs::directory_iterator(invalid))
        EXPECT_TRUE(listed.count(entry.path().filename().string()))
            << entry.path() << " has no line in expected.txt";
}

std::string Judge::verdict(const std::string& solution, const std::string& test,
                           double cpu_seconds) const {
    const std::string dir = harness::makeTempDir();
    harness::writeFile(dir + "/input.txt", test);
    const runner::RunOutcome answer = runOn(reference, {}, dir + "/input.txt", dir, 60);
    // This text equals none of the verdicts, so a broken reference shows up as a mismatch instead
    // of being blamed on the solution.
    if (!answer.endedWell()) return "reference: " + runner::describeEnd(answer, answer.err);
    harness::writeFile(dir + "/answer.txt", answer.out);

    const runner::RunOutcome run = runOn(solution, {}, dir + "/input.txt", dir, cpu_seconds);
    // Time comes first because a run stopped for its time may also have ended by a signal, which
    // the next line would call RE.
    if (run.timeExceeded()) return "TL";
    if (run.signal != 0 || run.exit_code != 0) return "RE";
    harness::writeFile(dir + "/output.txt", run.out);
    // The checker works in dir, so the bare names suffice; their order is input, the solution's
    // output, the reference's answer.
    const harness::Result checked =
        harness::run(checker, {"input.txt", "output.txt", "answer.txt"}, "", dir);
    const char* const verdicts[] = {"OK", "WA", "PE", "FAIL"};
    // The status is the index into verdicts, 0 for OK up to 3 for FAIL, so it is bounded before
    // use. A checker killed by signal 11 has status 139 and is reported with its output.
    if (checked.status < 0 || checked.status > 3) return "checker: " + checked.out;
    return verdicts[checked.status];
}

void expectVerdicts(const Judge& judge, const std::string& folder,
                    const std::vector<ExpectedRun>& runs,
                    const std::function<std::string(const std::string&)>& program) {
    for (const ExpectedRun& run : runs) {
        SCOPED_TRACE(run.solution + " on " + run.source);
        EXPECT_EQ(judge.verdict(program(run.solution), testBytes(folder, run.source, program)),
                  run.verdict);
    }
    // Here the reference is both the answer and the solution, so OK also requires it to finish
    // within the default CPU limit of verdict, not just within the 60 s given for the answer.
    for (const std::string& test : handMadeTests(folder)) {
        SCOPED_TRACE("the reference on " + test);
        EXPECT_EQ(judge.verdict(judge.reference, testBytes(folder, test, program)), "OK");
    }
}

}  // namespace problem_folder
