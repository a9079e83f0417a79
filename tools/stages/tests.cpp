#include "tools/stages/tests.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>

#include "problem/test_plan.h"
#include "runner/read_file.h"
#include "tools/core/build_error.h"
#include "tools/core/task_pool.h"
#include "tools/core/test_names.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

TestRecord recordOf(const Workspace& workspace, int test, const std::string& source) {
    TestRecord record;
    record.number = test;
    record.source = source;
    std::ifstream in(workspace.test(test));
    in >> record.segments;
    record.bytes = fs::file_size(workspace.test(test));
    return record;
}

std::vector<TestRecord> copyHandMadeTests(const fs::path& source, const test_plan::Source& plan,
                                          const Workspace& workspace) {
    std::vector<TestRecord> tests;
    for (int test = plan.first; test <= plan.last; ++test) {
        const std::string file = "problem/tests/" + testStem(test) + ".dat";
        if (!fs::exists(source / file))
            throw BuildError("test " + std::to_string(test) + ": " + (source / file).string() +
                             " is missing");
        runner::copyFile(source / file, workspace.test(test));
        tests.push_back(recordOf(workspace, test, file));
    }
    return tests;
}

// One generator run in a fresh folder, whose files are named by test number.
std::vector<TestRecord> generateTests(const test_plan::Source& plan, const Programs& programs,
                                      const runner::Limits& limits, const Workspace& workspace) {
    const std::vector<std::string> args = splitWords(plan.generator);
    const std::string command = "generator " + std::string(plan.generator);
    const fs::path folder = workspace.work() / ("generator-" + args[0]);
    fs::create_directories(folder);
    std::vector<std::string> argv = {programs.of("generator").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    runner::RunOutcome run = runner::runLimited(argv, folder.string(), runner::Redirects{}, limits);
    if (!run.endedWell())
        throw BuildError(command + " failed: " + runner::describeEnd(run, run.err));
    std::vector<TestRecord> tests;
    for (int test = plan.first; test <= plan.last; ++test) {
        const fs::path file = folder / std::to_string(test);
        if (!fs::exists(file))
            throw BuildError(command + " did not write test " + std::to_string(test));
        runner::copyFile(file, workspace.test(test));
        tests.push_back(recordOf(workspace, test, command));
    }
    return tests;
}

}  // namespace

std::vector<TestRecord> makeTests(const fs::path& source, const Programs& programs,
                                  const runner::Limits& limits, const Workspace& workspace,
                                  int jobs, Progress& progress) {
    // Each source on its own, side by side: the generator runs write folders of their own.
    const size_t sources = std::size(test_plan::kSources);
    std::vector<std::vector<TestRecord>> made(sources);
    std::vector<std::exception_ptr> failures(sources);
    {
        Progress::Stage stage(progress, "making tests");
        TaskPool pool(static_cast<int>(std::min<size_t>(jobs, sources)), &progress);
        pool.forEach(
            sources,
            [&](size_t s) {
                const test_plan::Source& plan = test_plan::kSources[s];
                try {
                    made[s] = plan.generator ? generateTests(plan, programs, limits, workspace)
                                             : copyHandMadeTests(source, plan, workspace);
                } catch (...) {
                    failures[s] = std::current_exception();
                }
            },
            nullptr);
    }
    // The first failure in plan order, whichever ended first.
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    std::vector<TestRecord> tests;
    for (const std::vector<TestRecord>& part : made)
        tests.insert(tests.end(), part.begin(), part.end());
    return tests;
}

ProgramRun Validator::run(const fs::path& test) const {
    runner::Redirects streams;
    streams.stdin_path = test.string();
    ProgramRun run;
    run.run = runner::runLimited({program_.string()}, folder_.string(), streams, limits_);
    run.output = run.run.out + run.run.err;
    return run;
}

RunValidator Validator::forChecks() const {
    return [this](const std::string& test) { return run(test); };
}

void validateTests(const Validator& validator, const Workspace& workspace, int tests, int jobs,
                   Progress& progress) {
    std::vector<std::string> problems(tests + 1);
    {
        Progress::Stage stage(progress, "validating");
        TaskPool pool(std::min(jobs, tests), &progress);
        pool.forEach(
            tests,
            [&](size_t item) {
                const int test = static_cast<int>(item) + 1;
                const ProgramRun run = validator.run(workspace.test(test));
                if (!run.run.endedWell()) problems[test] = runner::describeEnd(run.run, run.output);
            },
            nullptr);
    }
    // Every invalid test, one to a line.
    std::string invalid;
    for (int test = 1; test <= tests; ++test)
        if (!problems[test].empty())
            invalid += (invalid.empty() ? "" : "\n") + std::string("test ") + std::to_string(test) +
                       " is invalid: validator " + problems[test];
    if (!invalid.empty()) throw BuildError(invalid);
}

}  // namespace package_build
