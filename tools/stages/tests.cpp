/*
 * Turns a problem's test plan into numbered files in the workspace, then checks and measures them.
 * makeTests expands the plan into work items, runs these in a pool and afterwards builds one
 * record per test from the plan and the file on disk. validateTests feeds the same files to a
 * Validator and can return the bounds each run recorded, which measureTests uses to pick the
 * reported size, so validation comes before measuring. Test numbers start at 1 and most vector
 * indexes at 0, hence the recurring - 1. Failed generator and validator runs end in an Error.
 */
#include "tools/stages/tests.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "runner/read_file.h"
#include "tools/core/error.h"
#include "tools/core/task_pool.h"
#include "tools/core/test_names.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

// The test must already be in the workspace: file_size throws when the file is missing, so
// makeTests calls this only after the pool has finished.
TestRecord recordOf(const Problem& problem, const Workspace& workspace, int test) {
    TestRecord record;
    record.number = test;
    record.name = problem.tests[test - 1].name;
    record.source = problem.tests[test - 1].source;
    record.bytes = fs::file_size(workspace.test(test));
    return record;
}

void copyTest(const Problem& problem, const TestSource& source, const Workspace& workspace) {
    const fs::path file = problem.folder / source.file;
    if (!fs::is_regular_file(file))
        throw Error("test " + std::to_string(source.first) + ": " + file.string() + " is missing");
    runner::copyFile(file, workspace.test(source.first));
}

std::vector<std::string> argvOf(const Programs& programs, const TestSource& source, int test) {
    std::vector<std::string> argv = {programs.of(generatorProgram(source.generator)).string()};
    for (const std::string& arg : source.argsFor(test)) argv.push_back(arg);
    return argv;
}

// A generator run per test, which writes the test on standard output.
void generateTest(const TestSource& source, int test, const Programs& programs,
                  const runner::Limits& limits, const Workspace& workspace,
                  const ProgramRunner& runner) {
    // Named by test number, so generators running at the same time do not write into each other's
    // folder.
    const fs::path folder = workspace.work() / ("generator-" + std::to_string(test));
    fs::create_directories(folder);
    runner::Redirects streams;
    // Standard output goes straight into the test's file, so there is nothing to copy afterwards,
    // and a failure is described from run.err.
    streams.stdout_path = workspace.test(test).string();
    const runner::RunOutcome run =
        runner.run({argvOf(programs, source, test), folder, streams, limits});
    if (!run.endedWell())
        throw Error("test " + std::to_string(test) + ": " + source.commandFor(test) +
                    " failed: " + runner::describeEnd(run, run.err));
}

// One generator run in a fresh folder, whose files are named by test number.
void generateFiles(const TestSource& source, const Programs& programs, const runner::Limits& limits,
                   const Workspace& workspace, const ProgramRunner& runner) {
    const std::string command = source.commandFor(source.first);
    const fs::path folder = workspace.work() / ("generator-" + std::to_string(source.first));
    fs::create_directories(folder);
    const runner::RunOutcome run =
        runner.run({argvOf(programs, source, source.first), folder, {}, limits});
    if (!run.endedWell()) throw Error(command + " failed: " + runner::describeEnd(run, run.err));
    // With first = 4 and last = 6 the run must leave files named 4, 5 and 6; one missing stops the
    // build, and files under other names are ignored.
    for (int test = source.first; test <= source.last; ++test) {
        const fs::path file = folder / std::to_string(test);
        if (!fs::exists(file)) throw Error(command + " did not write test " + std::to_string(test));
        runner::copyFile(file, workspace.test(test));
    }
}

}  // namespace

std::vector<TestRecord> makeTests(const Problem& problem, const Programs& programs,
                                  const runner::Limits& limits, const Workspace& workspace,
                                  int jobs, Progress& progress, const ProgramRunner& runner) {
    // Each test, or each run that writes several, on its own, side by side: every run has a
    // folder of its own.
    struct Item {
        // Points into problem.sources, which stays unchanged while the items are in use.
        const TestSource* source;
        int test;
    };
    std::vector<Item> items;
    for (const TestSource& source : problem.sources) {
        // A copied file for test 1, a generate source for 2 to 4 and a files source for 5 to 9
        // become 1 + 3 + 1 = 5 items.
        if (source.kind == TestSource::Kind::generate)
            for (int test = source.first; test <= source.last; ++test)
                items.push_back({&source, test});
        else
            items.push_back({&source, source.first});
    }
    {
        Progress::Stage stage(progress, "making tests");
        // The pool is never asked for more than one worker per item: jobs = 8 with 5 items gives
        // 5.
        TaskPool pool(static_cast<int>(std::min<size_t>(jobs, items.size())), &progress);
        // The first failure in plan order, whichever ended first.
        pool.forEachInOrder(
            items.size(),
            [&](size_t i) {
                const TestSource& source = *items[i].source;
                switch (source.kind) {
                case TestSource::Kind::file: copyTest(problem, source, workspace); break;
                case TestSource::Kind::generate:
                    generateTest(source, items[i].test, programs, limits, workspace, runner);
                    break;
                case TestSource::Kind::files:
                    generateFiles(source, programs, limits, workspace, runner);
                    break;
                }
            },
            nullptr);
    }
    // The sizes are read after the block above has ended the pool, in test order whatever order
    // the items finished in.
    std::vector<TestRecord> tests;
    for (int test = 1; test <= problem.testCount(); ++test)
        tests.push_back(recordOf(problem, workspace, test));
    return tests;
}

void measureTests(std::vector<TestRecord>& tests, const Problem& problem,
                  const Workspace& workspace, const std::vector<TestBounds>& bounds) {
    for (TestRecord& test : tests) {
        test.size = static_cast<long>(test.bytes);
        test.size_label = "bytes";
        // The largest value the validator read under the name the problem gives.
        if (static_cast<size_t>(test.number) <= bounds.size())
            for (const ReadBounds& read : bounds[test.number - 1].reads)
                if (read.name == problem.checks.size && !read.real) {
                    // real is tested first because std::get throws when the value holds another
                    // type. When several reads match, the last one wins.
                    test.size = static_cast<long>(std::get<long long>(read.largest));
                    test.size_label = read.name;
                }
        if (problem.checks.size == "first_number") {
            // The test is valid: its first token is the number.
            std::ifstream in(workspace.test(test.number), std::ios::binary);
            long first = 0;
            // A file starting with 12 5 gets size 12 and label n; if no number that fits a long
            // can be read, the size set above stays.
            if (in >> first) {
                test.size = first;
                test.size_label = "n";
            }
        }
    }
}

ProgramRun Validator::run(const fs::path& test, const fs::path& bounds) const {
    runner::Redirects streams;
    streams.stdin_path = test.string();
    std::vector<std::string> command = {program_.string()};
    if (!bounds.empty()) command.push_back("--bounds=" + bounds.string());
    ProgramRun run;
    run.run = runner_.run({command, folder_, streams, limits_});
    run.output = run.run.out + run.run.err;
    return run;
}

// The returned function holds this, not a copy, so the Validator must outlive it. It passes no
// bounds file.
RunValidator Validator::forChecks() const {
    return [this](const std::string& test) { return run(test); };
}

namespace {

// A hint for a test rejected at a line end whose lines end with LF alone.
std::string lineEndHint(const fs::path& test, const std::string& said) {
    if (said.find("Expected EOLN") == std::string::npos) return "";
    const std::optional<std::string> bytes = runner::readFile(test.string());
    // Only the first line end is examined: 3 followed by LF gives the hint, 3 followed by CR LF
    // does not, and an LF as the very first byte counts as bare. An unreadable file gives no hint.
    const size_t lf = bytes ? bytes->find('\n') : std::string::npos;
    if (lf == std::string::npos || (lf > 0 && (*bytes)[lf - 1] == '\r')) return "";
    return " (its lines end with LF alone; strict reads take CR LF)";
}

}  // namespace

// first_number is excluded because measureTests takes that size from the test file itself, without
// the bounds record.
bool wantsBounds(const Problem& problem) {
    return problem.checks.limits_reached == "bounds" ||
           (!problem.checks.size.empty() && problem.checks.size != "first_number");
}

std::vector<TestBounds> validateTests(const Validator& validator, const Workspace& workspace,
                                      const std::vector<TestRecord>& records, int jobs,
                                      Progress& progress, const fs::path& bounds_folder) {
    const int tests = static_cast<int>(records.size());
    // Indexed by test number, with slot 0 unused. Each task writes only its own slot, so the tasks
    // need no lock, and a string left empty means the test is valid.
    std::vector<std::string> problems(tests + 1);
    auto boundsOf = [&](int test) {
        return bounds_folder.empty() ? fs::path() : bounds_folder / (testStem(test) + ".txt");
    };
    if (!bounds_folder.empty()) fs::create_directories(bounds_folder);
    {
        Progress::Stage stage(progress, "validating");
        TaskPool pool(std::min(jobs, tests), &progress);
        pool.forEach(
            tests,
            [&](size_t item) {
                const int test = static_cast<int>(item) + 1;
                const ProgramRun run = validator.run(workspace.test(test), boundsOf(test));
                if (!run.run.endedWell())
                    problems[test] = runner::describeEnd(run.run, run.output) +
                                     lineEndHint(workspace.test(test), run.output);
            },
            nullptr);
    }
    // Every invalid test, one to a line.
    std::string invalid;
    for (int test = 1; test <= tests; ++test)
        if (!problems[test].empty())
            invalid += (invalid.empty() ? "" : "\n") + std::string("test ") + std::to_string(test) +
                       " (" + records[test - 1].source + ") is invalid: validator " +
                       problems[test];
    if (!invalid.empty()) throw Error(invalid);
    // Reached only when every test is valid. Entry test - 1 belongs to that test, as measureTests
    // expects; without a bounds folder the vector stays empty and measureTests falls back to its
    // other sizes.
    std::vector<TestBounds> bounds;
    if (!bounds_folder.empty())
        for (int test = 1; test <= tests; ++test)
            bounds.push_back(testBounds(test, boundsOf(test).string()));
    return bounds;
}

}  // namespace package_build
