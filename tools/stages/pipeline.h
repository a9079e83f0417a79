// The steps of the package build, in the order main takes them. Every step works on one Build:
// the options, the manifest, the folders and the limits of the runs.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/exports/exports.h"
#include "tools/stages/judged_outputs.h"
#include "runner/limited_run.h"
#include "tools/setup/manifest.h"
#include "tools/setup/options.h"
#include "tools/setup/package_folder.h"
#include "tools/core/progress.h"
#include "tools/report/report.h"

namespace package_build {

// What every step shares. Locks the output folder and makes the new package's folder beside it
// and a temporary folder for the runs; both are removed with the Build unless committed.
class Build {
public:
    Build(const Options& options, const Manifest& manifest);
    ~Build();
    Build(const Build&) = delete;
    Build& operator=(const Build&) = delete;

    const Options options;
    const Manifest& manifest;
    const std::chrono::steady_clock::time_point started;
    runner::Limits solver_limits, tool_limits;
    runner::Isolation solver_isolation;  // set by chooseIsolation
    Progress progress;
    // The exports once written; every run is then also judged as ejudge and CMS judge it.
    std::optional<package_export::Exports> exports;
    // What the checkers said of each different output so far.
    JudgedOutputs judged_outputs;

    std::filesystem::path program(const std::string& name) const;  // in --bin
    std::filesystem::path testsFolder() const;                     // <new package>/tests
    std::filesystem::path checksFolder() const;                    // <new package>/checks
    std::filesystem::path reportPath() const;                      // <new package>/report.json
    std::filesystem::path pagePath() const;                        // <new package>/report.html
    std::filesystem::path testPath(int test) const;                // <new package>/tests/NNN.dat
    std::filesystem::path answerPath(int test) const;              // <new package>/tests/NNN.ans
    const std::filesystem::path& work() const { return work_; }    // the temporary folder
    PackageFolder& output() { return output_; }
    // Where a path inside the new package will be once the package is in place.
    std::filesystem::path finalPath(const std::filesystem::path& inside) const;

private:
    PackageFolder output_;
    std::filesystem::path work_;
};

// Runs body(0) ... body(count - 1) on the build's jobs, showing the stage's progress.
void inParallel(Build& build, const std::string& stage, size_t count,
                const std::function<void(size_t)>& body);

// Reads the manifest file; a defect throws BuildError naming the file and the line.
Manifest readManifest(const std::filesystem::path& path);

// Every program the build runs exists: generator, validator, checker and its exported builds,
// valuer, the reference solver and the manifest's solvers.
void checkPrograms(const Build& build);

// How the solvers run, by --sandbox: in the sandbox where it starts (with "on", a build error
// where it does not; with "auto", one line on standard error says so), else under the plain
// limits only.
void chooseIsolation(Build& build);

// Makes the tests folder of the new package.
void startOutput(const Build& build);

// Makes every test of the test plan in the output folder: copies the hand-made files, runs the
// generator for the rest. Returns the tests in test order.
std::vector<TestRecord> makeTests(Build& build);

// Runs the validator on a test file; what it printed (standard output, then error) goes to *said.
runner::RunOutcome runValidator(Build& build, const std::filesystem::path& test, std::string* said);

// Runs the validator on every test; invalid tests stop the build, all of them named.
void validateTests(Build& build);

// The solver whose answers are the reference answers.
extern const char* const kReferenceSolver;

// Runs a solver on a test in folder/work, which holds nothing but segments.in, then takes its
// segments.out to output (out of the solver's reach) when it is a regular file of bounded size.
// Returns the run; *refused says why segments.out was not taken.
runner::RunOutcome runSolver(Build& build, const std::string& solver,
                             const std::filesystem::path& test, const std::filesystem::path& folder,
                             const std::filesystem::path& output, std::string* refused);

// Writes a test's reference answer with the reference solver; name keeps its run folder apart.
// Returns "" or how the solver's run ended badly; the run itself goes to *reference_run.
std::string writeAnswer(Build& build, const std::filesystem::path& test,
                        const std::filesystem::path& answer, const std::string& name,
                        runner::RunOutcome* reference_run = nullptr);

// Writes <out>/ejudge and <out>/cms/segments from the tests, answers and exported programs.
void exportPackage(Build& build);

// What the exports of the build need to know of it: the tests, the programs, the limits.
package_export::ExportSettings exportSettingsOf(const Build& build);

// Runs one solver on one test and, when the run ended well, the checker on its answer; with
// exports, also each exported checker. runSolver, then judgeRun.
RunRecord runAndCheck(Build& build, const std::string& solver, int test);
// The same on any test file with its answer; name ("test 12") keeps the run folder apart and
// names the test in a failure. The exported checkers judge the run only when with_exports is set
// (and the build has exports).
RunRecord runAndCheck(Build& build, const std::string& solver, const std::filesystem::path& test,
                      const std::filesystem::path& answer, const std::string& name,
                      bool with_exports = false);
// The folder of one solver's run on the test called name.
std::filesystem::path runFolder(const Build& build, const std::string& solver,
                                const std::string& name);
// The record of a finished run: its verdict when the run alone decides it (TL, RE), PE when its
// output was refused, else the checker's on output; then, with exports, each exported checker's.
// The run's folder is removed.
RunRecord judgeRun(Build& build, const std::string& solver, const runner::RunOutcome& run,
                   const std::string& refused, const std::filesystem::path& test,
                   const std::filesystem::path& output, const std::filesystem::path& answer,
                   const std::string& name, bool with_exports);

// The valuer's score for one solver's runs, one per test in test order.
int scoreWithValuer(Build& build, const std::string& solver, const std::vector<RunRecord>& runs);

// One solver's runs, one per test in test order, scored (by the valuer and, with exports,
// through each export's rules) and compared with the manifest.
SolverResult resultOf(Build& build, const SolverExpectation& solver,
                      const std::vector<RunRecord>& runs);

// The report's section on the exports: their folders and whether they score every solver as
// the valuer does.
ReportSection exportsSection(const Build& build, const std::vector<SolverResult>& solvers);

// The build's settings as the report records them, its time measured up to now.
Settings settingsOf(const Build& build);

// Writes report.json and the same report as a page, report.html.
void writeReport(const Build& build, const Report& report);

// Puts the new package in the place of the output folder.
void commitOutput(Build& build);

// Prints the table, every section's summary line and the last line; returns the exit status:
// 0 when everything is as expected, 1 otherwise.
int printResults(const Build& build, const Report& report);

}  // namespace package_build
