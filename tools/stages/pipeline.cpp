/*
 * Turns the test plan and the built programs into a folder of tests, reference answers and a
 * report, with child processes under limits doing the generating, validating, solving, checking
 * and scoring. The test files come first, because validation, answers and solver runs read them
 * through Build::testPath. A solver run passes from runSolver, which copies the test in and
 * segments.out back, to judgeRun, which makes a RunRecord of it, and resultOf gathers one solver's
 * records into scores. chooseIsolation has to precede the solver runs, since runSolver uses the
 * isolation the Build holds at that moment. A bad solver run is recorded as a verdict, while a
 * failing tool stops the build with BuildError.
 */
#include "tools/stages/pipeline.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/core/build_error.h"
#include "runner/output_file.h"
#include "tools/core/parallel_for.h"
#include "problem/test_plan.h"
#include "runner/read_file.h"
#include "tools/report/report_html.h"
#include "runner/run_group.h"
#include "runner/sandbox.h"
#include "tools/core/verdict.h"

namespace fs = std::filesystem;

namespace package_build {

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this source file.
const char* const kReferenceSolver = "solve_sweep_set";

namespace {

using runner::describeEnd;
using runner::Limits;
using runner::Redirects;
using runner::runLimited;
using runner::RunOutcome;

std::string readOrThrow(const fs::path& path) {
    std::optional<std::string> bytes = runner::readFile(path.string());
    if (!bytes) throw BuildError("cannot read " + path.string());
    return *bytes;
}

// Pads to three digits, so 7 becomes "007" and names sort in test order up to 999. A larger number
// keeps all its digits, and 16 bytes hold any 32-bit int with its sign.
std::string testName(int test) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d", test);
    return name;
}

// Splits at white space with no quoting, so a single generator argument cannot contain a space.
// Blank text gives an empty list.
std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Reads the segment count and the size back from the file in the output folder, so the test must
// already have been copied there; both callers copy first.
TestRecord recordOf(const Build& build, int test, const std::string& source) {
    TestRecord record;
    record.number = test;
    record.source = source;
    std::ifstream in(build.testPath(test));
    in >> record.segments;
    // This overload of file_size throws when the file does not exist.
    record.bytes = fs::file_size(build.testPath(test));
    return record;
}

// Both ends of the range count: first 1 and last 3 copy 001.dat, 002.dat and 003.dat. The recorded
// source is relative to the source folder, so the record does not depend on where that folder
// lies.
void copyHandMadeTests(Build& build, const test_plan::Source& source,
                       std::vector<TestRecord>& tests) {
    for (int test = source.first; test <= source.last; ++test) {
        fs::path file = build.options.source / "problem" / "tests" / (testName(test) + ".dat");
        if (!fs::exists(file))
            throw BuildError("test " + std::to_string(test) + ": " + file.string() + " is missing");
        runner::copyFile(file, build.testPath(test));
        tests.push_back(recordOf(build, test, "problem/tests/" + testName(test) + ".dat"));
    }
}

// One generator run in a fresh folder, whose files are named by test number.
void generateTests(Build& build, const test_plan::Source& source, std::vector<TestRecord>& tests) {
    // The first word also names the run folder, so the text must hold at least one word, and
    // sources made side by side need different first words. For example, "big 5" runs the
    // generator with the arguments big and 5 in generator-big.
    const std::vector<std::string> args = splitWords(source.generator);
    const std::string command = "generator " + std::string(source.generator);
    fs::path folder = build.work() / ("generator-" + args[0]);
    fs::create_directories(folder);
    std::vector<std::string> argv = {build.program("generator").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    RunOutcome run = runLimited(argv, folder.string(), Redirects{}, build.tool_limits);
    if (!run.endedWell()) throw BuildError(command + " failed: " + describeEnd(run, run.err));
    // The generator names its files by the bare number, so its file "7" becomes 007.dat in the
    // package. Files outside the range are ignored.
    for (int test = source.first; test <= source.last; ++test) {
        fs::path file = folder / std::to_string(test);
        if (!fs::exists(file))
            throw BuildError(command + " did not write test " + std::to_string(test));
        runner::copyFile(file, build.testPath(test));
        tests.push_back(recordOf(build, test, command));
    }
}

}  // namespace

// The manifest is kept by reference and must outlive the Build. output_ is a member, so it is
// constructed before the body runs and before the temporary folder exists.
Build::Build(const Options& options, const Manifest& manifest)
    : options(options),
      manifest(manifest),
      started(std::chrono::steady_clock::now()),
      progress(isatty(2)),
      output_(options.out) {
    solver_limits.cpu_seconds = options.time_limit;
    // Generous: it only catches a run that sleeps or blocks, and must not cut short a run
    // that waits for a core on a busy machine.
    solver_limits.wall_seconds = 4 * options.time_limit + 4;
    // MiB to bytes: 256 becomes 268435456, and 0 stays 0, which stands for no limit.
    solver_limits.memory_bytes = options.memory_mib << 20;
    // An answer file holds at most 100000 short numbers; a runaway writer must not fill the disk.
    solver_limits.file_bytes = uint64_t{64} << 20;
    // The tools' time does not follow the solvers' time limit. Their memory does: shifting MiB by
    // 22 gives four times the solvers' bytes, with a floor of 1 GiB, so 64 MiB is raised to 1 GiB
    // and 512 MiB gives 2 GiB.
    tool_limits.cpu_seconds = 60;
    tool_limits.wall_seconds = 120;
    // The checker and the validator are bounded too, far above what they need (none at all
    // where the solvers have none: a sanitized program reserves far more than it uses).
    tool_limits.memory_bytes =
        options.memory_mib ? std::max<uint64_t>(options.memory_mib << 22, uint64_t{1} << 30) : 0;
    tool_limits.file_bytes = uint64_t{256} << 20;
    // bwrap is not set here. chooseIsolation fills it in once a trial run has worked, and
    // settingsOf takes an empty bwrap to mean no sandbox.
    solver_isolation.group = true;
    solver_isolation.processes = options.processes;
    // Beside this program, as part of the build, not of the package in --bin.
    solver_isolation.launcher =
        (fs::read_symlink("/proc/self/exe").parent_path() / "run_launcher").string();
    // Checked before the temporary folder is made: when a constructor throws, its destructor does
    // not run, so ~Build would not remove the folder.
    if (access(solver_isolation.launcher.c_str(), X_OK) != 0)
        throw BuildError("program " + solver_isolation.launcher + " is missing");

    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string and
    // the folder's name is read back from it afterwards.
    std::string pattern = (fs::temp_directory_path() / "package_build.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw BuildError("cannot create a temporary folder");
    work_ = pattern;
    judged_outputs.keepIn(work_ / "judged-outputs");
}

// The error_code overload reports a failed removal without throwing, which matters because an
// exception leaving a destructor ends the program.
Build::~Build() {
    std::error_code ignored;
    fs::remove_all(work_, ignored);
}

fs::path Build::program(const std::string& name) const { return options.bin / name; }
// Works on the text of the paths alone: with the new package built in /a/new and the output folder
// /a/pkg, /a/new/tests becomes /a/pkg/tests.
fs::path Build::finalPath(const fs::path& inside) const {
    return options.out / inside.lexically_relative(output_.building());
}
fs::path Build::testsFolder() const { return output_.building() / "tests"; }
fs::path Build::checksFolder() const { return output_.building() / "checks"; }
fs::path Build::reportPath() const { return output_.building() / "report.json"; }
fs::path Build::pagePath() const { return output_.building() / "report.html"; }
fs::path Build::testPath(int test) const { return testsFolder() / (testName(test) + ".dat"); }
fs::path Build::answerPath(int test) const { return testsFolder() / (testName(test) + ".ans"); }

// Runs body(0) ... body(count - 1) on the build's jobs, showing the stage's progress.
void inParallel(Build& build, const std::string& stage, size_t count,
                const std::function<void(size_t)>& body) {
    build.progress.start(stage, count);
    // The progress display is ended on the failing path too, before the exception goes on to the
    // caller. An item whose body throws is not ticked.
    try {
        parallelFor(count, build.options.jobs, [&](size_t item) {
            body(item);
            build.progress.tick();
        });
    } catch (...) {
        build.progress.finish();
        throw;
    }
    build.progress.finish();
}

Manifest readManifest(const fs::path& path) {
    try {
        return parseManifest(readOrThrow(path));
    } catch (const ManifestError& error) {
        // parseManifest receives only the text, so the file's name is put in front of its message
        // here.
        throw BuildError(path.string() + ": " + error.what());
    }
}

// Stops at the first program that is absent or not executable, the fixed names first and then the
// manifest's solvers. The exported checkers are required whatever the options say.
void checkPrograms(const Build& build) {
    std::vector<std::string> names = {"generator",   "validator",      "checker", "checker_ejudge",
                                      "checker_cms", kReferenceSolver, "valuer"};
    for (const SolverExpectation& solver : build.manifest.solvers) names.push_back(solver.solver);
    for (const std::string& name : names)
        if (access(build.program(name).c_str(), X_OK) != 0)
            throw BuildError("program " + build.program(name).string() + " is missing");
}

// Tries the sandbox once and changes the Build only if the trial ends well. In every other case
// that does not throw, solver_isolation stays as the constructor set it.
void chooseIsolation(Build& build) {
    if (build.options.sandbox == runner::SandboxMode::Off) return;
    std::string bwrap = runner::findBwrap(), why = "bwrap is not on PATH";
    if (!bwrap.empty()) {
        // An empty run of a program every machine has, under the solvers' limits.
        const fs::path folder = build.work() / "sandbox-check";
        fs::create_directories(folder);
        // The trial uses a copy, so a failed attempt leaves no bwrap path behind in the Build.
        runner::Isolation isolation = build.solver_isolation;
        isolation.bwrap = bwrap;
        RunOutcome run =
            runLimited({"/bin/true"}, folder.string(), Redirects{}, build.solver_limits, isolation);
        if (run.endedWell()) {
            build.solver_isolation = isolation;
            return;
        }
        why = describeEnd(run, run.err);
    }
    if (build.options.sandbox == runner::SandboxMode::On)
        throw BuildError("the sandbox cannot start (" + why + "); --sandbox on requires it");
    // Reached only when the mode neither forbids nor demands the sandbox; why holds either the
    // missing bwrap or how the trial run ended.
    std::fprintf(
        stderr,
        "package_build: the sandbox cannot start (%s); solvers run under the plain limits only\n",
        why.c_str());
}

void startOutput(const Build& build) { fs::create_directories(build.testsFolder()); }

std::vector<TestRecord> makeTests(Build& build) {
    // Each source on its own, side by side: the generator runs write folders of their own.
    const size_t sources = std::size(test_plan::kSources);
    // One slot per source, so parallel bodies write to separate elements and need no lock.
    std::vector<std::vector<TestRecord>> made(sources);
    std::vector<std::exception_ptr> failures(sources);
    inParallel(build, "making tests", sources, [&](size_t s) {
        const test_plan::Source& source = test_plan::kSources[s];
        try {
            if (source.generator)
                generateTests(build, source, made[s]);
            else
                copyHandMadeTests(build, source, made[s]);
        } catch (...) {
            // Kept rather than thrown, so the other sources still finish and the failure reported
            // does not depend on timing.
            failures[s] = std::current_exception();
        }
    });
    // The first failure in plan order, whichever ended first.
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    // Joined in plan order, not in finishing order, which gives test order as long as the plan
    // lists its ranges in ascending order.
    std::vector<TestRecord> tests;
    for (const std::vector<TestRecord>& part : made)
        tests.insert(tests.end(), part.begin(), part.end());
    return tests;
}

// The validator gets the test on standard input and no file argument. It runs in the shared work
// folder, which parallel validator runs use at the same time.
RunOutcome runValidator(Build& build, const fs::path& test, std::string* said) {
    Redirects streams;
    streams.stdin_path = test.string();
    RunOutcome run = runLimited({build.program("validator").string()}, build.work().string(),
                                streams, build.tool_limits);
    *said = run.out + run.err;
    return run;
}

void validateTests(Build& build) {
    // Indexed by test number, hence one spare element at 0: item 0 of the parallel loop is test 1.
    // An empty string means the test passed.
    std::vector<std::string> problems(test_plan::kTestCount + 1);
    inParallel(build, "validating", test_plan::kTestCount, [&](size_t item) {
        int test = static_cast<int>(item) + 1;
        std::string said;
        RunOutcome run = runValidator(build, build.testPath(test), &said);
        if (!run.endedWell()) problems[test] = describeEnd(run, said);
    });
    // Every invalid test, one to a line.
    std::string invalid;
    for (int test = 1; test <= test_plan::kTestCount; ++test)
        if (!problems[test].empty())
            invalid += (invalid.empty() ? "" : "\n") + std::string("test ") + std::to_string(test) +
                       " is invalid: validator " + problems[test];
    if (!invalid.empty()) throw BuildError(invalid);
}

// Largest answer file taken from a run; the same bound as the file size limit of a solver run.
const uint64_t kAnswerBytes = uint64_t{64} << 20;

// Does not clear the folder first, so the caller must hand over a new one; writeAnswer and
// judgeRun remove theirs after use to keep this true. *refused is written only after a run that
// ended well, so it should come in empty.
RunOutcome runSolver(Build& build, const std::string& solver, const fs::path& test,
                     const fs::path& folder, const fs::path& answer, std::string* refused) {
    fs::path cwd = folder / "work";
    fs::create_directories(cwd);
    runner::copyFile(test, cwd / "segments.in");
    // Opened before the solver starts, so the descriptor still refers to this folder if the solver
    // renames or replaces the path. O_CLOEXEC keeps it from being inherited by the executed
    // program.
    int cwd_fd = open(cwd.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (cwd_fd < 0) throw BuildError("cannot open " + cwd.string() + ": " + std::strerror(errno));
    // Closes the descriptor on every way out, including an exception from the run or the copy.
    struct CloseFolder {
        int fd;
        ~CloseFolder() { close(fd); }
    } close_folder{cwd_fd};
    RunOutcome run = runLimited({build.program(solver).string()}, cwd.string(), Redirects{},
                                build.solver_limits, build.solver_isolation);
    if (run.endedWell())
        *refused = runner::copyRunFile(cwd_fd, "segments.out", kAnswerBytes, answer).error;
    return run;
}

// Tells three failures apart in order: the run ended badly, its output was refused, or no answer
// file is there at the end.
std::string writeAnswer(Build& build, const fs::path& test, const fs::path& answer,
                        const std::string& name, RunOutcome* reference_run) {
    fs::path folder = build.work() / ("answer-" + name);
    std::string refused;
    RunOutcome run = runSolver(build, kReferenceSolver, test, folder, answer, &refused);
    // The answer was already copied out of this folder, and removing it at once lets the same name
    // be used again.
    fs::remove_all(folder);
    // Set before the early returns, so the caller gets the run's figures even when the answer
    // failed.
    if (reference_run) *reference_run = run;
    if (!run.endedWell()) return describeEnd(run, run.err);
    if (!refused.empty()) return refused;
    return fs::exists(answer) ? "" : "no segments.out";
}

// The form for tests of the plan. Only here does the record get its test number, since the
// path-based form knows just a name, and the exported checkers are asked for.
RunRecord runAndCheck(Build& build, const std::string& solver, int test) {
    RunRecord record = runAndCheck(build, solver, build.testPath(test), build.answerPath(test),
                                   "test " + std::to_string(test), true);
    record.test = test;
    return record;
}

RunRecord runAndCheck(Build& build, const std::string& solver, const fs::path& test,
                      const fs::path& answer, const std::string& name, bool with_exports) {
    // Lies beside the solver's working folder, not in it: the solver writes work/segments.out, and
    // the copy to be judged goes one level up.
    const fs::path output = runFolder(build, solver, name) / "segments.out";
    std::string refused;
    RunOutcome run = runSolver(build, solver, test, output.parent_path(), output, &refused);
    return judgeRun(build, solver, run, refused, test, output, answer, name, with_exports);
}

// Only computes the path: solver "a" on "test 12" gives run-a-test-12. Runs going on at the same
// time need different pairs of solver and name, or they would share a folder.
fs::path runFolder(const Build& build, const std::string& solver, const std::string& name) {
    std::string folder_name = "run-" + solver + "-" + name;
    std::replace(folder_name.begin(), folder_name.end(), ' ', '-');
    return build.work() / folder_name;
}

// The first source that can decide wins: the run's own end, then the refused output, then a
// judgement remembered for the same output, and last a checker run.
RunRecord judgeRun(Build& build, const std::string& solver, const RunOutcome& run,
                   const std::string& refused, const fs::path& test, const fs::path& output,
                   const fs::path& answer, const std::string& name, bool with_exports) {
    const fs::path folder = runFolder(build, solver, name);
    // Does nothing when runSolver already made the folder, but the checker needs it as its working
    // folder in any case.
    fs::create_directories(folder);
    RunRecord record;
    record.cpu_seconds = run.cpu_seconds;
    record.peak_kib = run.peak_kib;
    record.exit_code = run.exit_code;
    record.signal = run.signal;
    const bool exporting = build.exports && with_exports;
    // Stays empty when the run or the refusal decided the verdict, which also keeps such records
    // out of judged_outputs below.
    std::optional<JudgedOutputs::Lookup> lookup;  // where the checkers judge the output
    if (std::optional<Verdict> verdict = verdictOfRun(run)) {
        record.verdict = *verdict;
        record.message = describeEnd(run, run.err);
    } else if (!refused.empty()) {
        record.verdict = Verdict::PE;
        record.message = refused;
    } else {
        lookup = build.judged_outputs.find(test, answer, output, exporting);
        if (const std::optional<OutputJudgement>& known = lookup->judgement) {
            record.verdict = known->verdict;
            record.message = known->message;
            record.exported = known->exported;
        } else {
            // The checker reads the pristine test and the copy of the answer, whatever the
            // solver did to its own folder.
            RunOutcome check = runLimited({build.program("checker").string(), test.string(),
                                           output.string(), answer.string()},
                                          folder.string(), Redirects{}, build.tool_limits);
            std::string said = runner::firstLine(check.err + check.out);
            // No verdict means the checker itself failed. That says nothing about the solver, so
            // it stops the build instead of counting against the run.
            std::optional<Verdict> judged = verdictOfChecker(check);
            if (!judged)
                throw BuildError("checker failed on " + name + " judging " + solver + ": " +
                                 describeEnd(check, said));
            record.verdict = *judged;
            record.message = said;
        }
    }
    // Also done for runs that ended badly or had their output refused, so while exporting every
    // record leaves with exported filled in; resultOf relies on that.
    if (exporting && !record.exported)
        record.exported = package_export::judgeForExports(
            *build.exports, test, answer, verdictOfRun(run), output, folder, build.tool_limits);
    // A new output: what the checkers said of it, for the next one with the same bytes.
    if (lookup && !lookup->judgement)
        build.judged_outputs.add(*lookup, output,
                                 {record.verdict, record.message, record.exported});
    // Last, because the output lies in this folder and both the exported checkers and
    // judged_outputs are given its path.
    fs::remove_all(folder);
    return record;
}

// Passes one status per run in the order given, so the runs must already be in test order. The
// scratch folder is named after the solver, which keeps different solvers apart.
int scoreWithValuer(Build& build, const std::string& solver, const std::vector<RunRecord>& runs) {
    std::vector<int> statuses;
    for (const RunRecord& run : runs) statuses.push_back(valuerStatus(run.verdict));
    try {
        return package_export::runValuerProgram(build.program("valuer"), {}, statuses,
                                                build.work() / ("valuer-" + solver),
                                                build.tool_limits);
    } catch (const package_export::ExportError& error) {
        throw BuildError("scoring " + solver + ": " + error.what());
    }
}

SolverResult resultOf(Build& build, const SolverExpectation& solver,
                      const std::vector<RunRecord>& runs) {
    SolverResult result = summarize(solver, runs, scoreWithValuer(build, solver.solver, runs));
    if (!build.exports) return result;
    std::vector<package_export::ExportJudgement> judged;
    // Dereferenced without a test: once the build has exports, each run given here must have been
    // judged with them, as the test-number form of runAndCheck does.
    for (const RunRecord& run : runs) judged.push_back(*run.exported);
    const fs::path scratch = build.work() / ("ejudge-valuer-" + solver.solver);
    result.ejudge_score =
        package_export::ejudgeScore(*build.exports, judged, scratch, build.tool_limits);
    result.cms_score = package_export::cmsScore(*build.exports, judged);
    return result;
}

// Takes a snapshot of elapsed and CPU time, so it belongs after the runs it should cover. The
// steady clock keeps the elapsed time unaffected by changes to the system clock.
Settings settingsOf(const Build& build) {
    Settings settings;
    settings.time_limit = build.options.time_limit;
    settings.memory_limit_bytes = build.solver_limits.memory_bytes;
    settings.jobs = build.options.jobs;
    settings.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - build.started).count();
    settings.runs_cpu_seconds = runner::cpuSecondsOfRuns();
    settings.isolation = build.solver_isolation.bwrap.empty() ? "none" : "sandbox";
    settings.control_groups = runner::RunGroup::supported();
    return settings;
}

// Writes into the new package's folder, so it has to come before commitOutput.
void writeReport(const Build& build, const Report& report) {
    runner::writeFile(build.reportPath(), formatJson(report));
    runner::writeFile(build.pagePath(), formatHtml(report));
}

void commitOutput(Build& build) { build.output().commit(); }

int printResults(const Build& build, const Report& report) {
    std::cout << formatTable(report.solvers, report.settings.time_limit, isatty(1));
    for (const ReportSection& section : report.sections) std::cout << section.summary << "\n";
    for (const ReportSection& section : report.sections)
        for (const std::string& line : section.lines) std::cout << line << "\n";
    // The last line goes through printf, so cout is emptied first to keep the table above it even
    // if the two streams buffer separately.
    std::cout.flush();
    const bool as_expected = report.asExpected();
    // Shows the paths through finalPath, so the line names the output folder and not the folder
    // the package was built in.
    std::printf("%s: %d tests and answers in %s, report %s; %zu solvers, %d jobs, %.1f s\n",
                as_expected ? "as expected" : "NOT as expected", test_plan::kTestCount,
                build.finalPath(build.testsFolder()).string().c_str(),
                build.finalPath(build.reportPath()).string().c_str(), report.solvers.size(),
                report.settings.jobs, report.settings.wall_seconds);
    return as_expected ? 0 : 1;
}

}  // namespace package_build
