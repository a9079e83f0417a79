// The package's tests: made by the test plan, then validated.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "runner/limited_run.h"
#include "tools/checks/bounds_reached.h"
#include "tools/checks/check_result.h"
#include "tools/core/program_runner.h"
#include "tools/core/progress.h"
#include "tools/report/report.h"
#include "tools/setup/workspace.h"
#include "tools/problem/problem.h"
#include "tools/stages/programs.h"

namespace package_build {

// Makes every test of the problem's plan in the workspace's tests folder: copies the hand-made
// files, runs the generators (through runner, under limits, in folders of work) for the rest, side
// by side on jobs. Returns the tests in test order; the first failing entry in plan order stops the
// build.
std::vector<TestRecord> makeTests(const Problem& problem, const Programs& programs,
                                  const runner::Limits& limits, const Workspace& workspace,
                                  int jobs, Progress& progress, const ProgramRunner& runner);

// Each test's size as the report shows it: the number the problem names (checks.size), else the
// test's bytes.
void measureTests(std::vector<TestRecord>& tests, const Problem& problem,
                  const Workspace& workspace, const std::vector<TestBounds>& bounds);

// The validator as the build runs it: a test on its standard input, under limits, in folder,
// through runner.
class Validator {
public:
    Validator(std::filesystem::path program, runner::Limits limits, std::filesystem::path folder,
              const ProgramRunner& runner)
        : program_(std::move(program)),
          limits_(limits),
          folder_(std::move(folder)),
          runner_(runner) {}
    const std::filesystem::path& program() const { return program_; }
    // A run on the test file, with what it printed (standard output, then error); with a
    // bounds file, the validator is asked to record its named reads there (--bounds=<file>).
    ProgramRun run(const std::filesystem::path& test,
                   const std::filesystem::path& bounds = {}) const;
    // The same as the checks take it.
    RunValidator forChecks() const;

private:
    std::filesystem::path program_;
    runner::Limits limits_;
    std::filesystem::path folder_;
    const ProgramRunner& runner_;
};

// Whether the problem needs what its validator's named reads record: the bounds the tests reach,
// or a test's size by a read's name.
bool wantsBounds(const Problem& problem);

// Runs the validator on every test of the workspace; invalid tests stop the build, all of them
// named with where they come from. With a bounds folder, each run records its named reads there
// (NNN.txt), and they are returned, one per test.
std::vector<TestBounds> validateTests(const Validator& validator, const Workspace& workspace,
                                      const std::vector<TestRecord>& tests, int jobs,
                                      Progress& progress,
                                      const std::filesystem::path& bounds_folder = {});

}  // namespace package_build
