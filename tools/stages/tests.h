// The package's tests: made by the test plan, then validated.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "runner/limited_run.h"
#include "tools/checks/check_result.h"
#include "tools/core/progress.h"
#include "tools/report/report.h"
#include "tools/setup/workspace.h"
#include "tools/problem/problem.h"
#include "tools/stages/programs.h"

namespace package_build {

// Makes every test of the problem's plan in the workspace's tests folder: copies the hand-made
// files, runs the generators (under limits, in folders of work) for the rest, side by side on
// jobs. Returns the tests in test order; the first failing entry in plan order stops the build.
std::vector<TestRecord> makeTests(const Problem& problem, const Programs& programs,
                                  const runner::Limits& limits, const Workspace& workspace,
                                  int jobs, Progress& progress);

// Each test's size as the report shows it: the number the problem names (checks.size), else the
// test's bytes.
void measureTests(std::vector<TestRecord>& tests, const Problem& problem,
                  const Workspace& workspace);

// The validator as the build runs it: a test on its standard input, under limits, in folder.
class Validator {
public:
    Validator(std::filesystem::path program, runner::Limits limits, std::filesystem::path folder)
        : program_(std::move(program)), limits_(limits), folder_(std::move(folder)) {}
    const std::filesystem::path& program() const { return program_; }
    // A run on the test file, with what it printed (standard output, then error).
    ProgramRun run(const std::filesystem::path& test) const;
    // The same as the checks take it.
    RunValidator forChecks() const;

private:
    std::filesystem::path program_;
    runner::Limits limits_;
    std::filesystem::path folder_;
};

// Runs the validator on every test of the workspace; invalid tests stop the build, all of them
// named with where they come from.
void validateTests(const Validator& validator, const Workspace& workspace,
                   const std::vector<TestRecord>& tests, int jobs, Progress& progress);

}  // namespace package_build
