// The package build: makes the problem's tests, validates them, stores them with the reference
// answers in a contest system's layout, judges every submission of the manifest on every test,
// scores each with the valuer and compares everything with the manifest.
//
// Exit status: 0 when every submission got what the manifest expects, 1 when something differs,
// 2 when the package could not be built (bad option or manifest, missing program, invalid test,
// failing reference submission, checker or valuer).

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>
#include <utility>

#include "runner/limited_run.h"
#include "runner/run_folder.h"
#include "tools/checks/check_table.h"
#include "tools/core/machine.h"
#include "tools/core/program_runner.h"
#include "tools/new_problem/new_problem.h"
#include "tools/problem/problem.h"
#include "tools/setup/options.h"
#include "tools/setup/run_limits.h"
#include "tools/setup/workspace.h"
#include "tools/stages/judging.h"
#include "tools/stages/package_checks.h"
#include "tools/stages/package_exports.h"
#include "tools/stages/programs.h"
#include "tools/stages/results.h"
#include "tools/stages/tests.h"

using namespace package_build;

namespace {

// SIGINT, SIGTERM and SIGHUP are taken by one thread, which ends every run in progress; the build
// then unwinds as after a failure (the previous package untouched, temporary folders removed).
std::atomic<int> caught_signal{0};
struct StopSignal {
    int number;
    const char* name;
};
const StopSignal kStopSignals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

void watchStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const StopSignal& signal : kStopSignals) sigaddset(&signals, signal.number);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // in every thread started from here on
    std::thread([signals] {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) return;
        caught_signal = signal;
        runner::cancelRuns();
    }).detach();
}

// After an interruption: ends the way the signal would have ended the build.
[[noreturn]] void endBySignal(int signal) {
    std::fflush(stdout);
    const char* name = "a signal";
    for (const StopSignal& stop : kStopSignals)
        if (stop.number == signal) name = stop.name;
    std::fprintf(stderr, "package_build: interrupted by %s; the previous package is unchanged\n",
                 name);
    std::signal(signal, SIG_DFL);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, signal);
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    raise(signal);
    std::_Exit(128 + signal);
}

}  // namespace

int main(int argc, char** argv) {
    // First, while this process has one thread: its mounts are its own, so that each run's folder
    // can be a file system of its own.
    runner::enterPrivateMounts();
    watchStopSignals();
    try {
        const auto started = std::chrono::steady_clock::now();
        const Options options = parseOptions(argc, argv);
        if (options.help) {
            std::fputs(usage(), stdout);
            return 0;
        }
        if (!options.new_problem.empty()) {
            writeNewProblem(options.new_problem);
            std::printf("a new problem folder in %s: build it with\n  %s %s\n",
                        options.new_problem.string().c_str(), argv[0],
                        options.new_problem.string().c_str());
            return 0;
        }
        const Problem problem =
            loadProblem(options.problem, {options.time_limit, options.memory_mib, options.manifest},
                        checkNames());
        Workspace workspace(options.out);
        // What this machine lets the runs have, found once; every program runs through runner.
        const Machine machine = probeMachine();
        const SandboxRunner runner;
        Programs programs = findPrograms(options.bin, options.korvex);
        Progress progress(isatty(2));
        // Compiled into the package, where the reproducing commands of the findings name them.
        preparePrograms(programs, problem, workspace.package() / "programs", options.jobs, progress,
                        runner);
        const runner::Limits submission_limits =
            submissionLimits(problem.time_limit, problem.memory_mib, problem.output_mib);
        const runner::Limits tool_limits = toolLimits(problem.memory_mib);
        const runner::Isolation isolation =
            chooseIsolation(options.sandbox, options.processes, programs, workspace.work(),
                            submission_limits, machine, runner);

        Report report;
        report.groups = problem.groups;
        report.tests =
            makeTests(problem, programs, tool_limits, workspace, options.jobs, progress, runner);
        const Validator validator(programs.of("validator"), tool_limits, workspace.work(), runner);
        const std::vector<TestBounds> bounds = validateTests(
            validator, workspace, report.tests, options.jobs, progress,
            wantsBounds(problem) ? workspace.work() / "bounds" : std::filesystem::path());
        measureTests(report.tests, problem, workspace, bounds);

        SubmissionRuns runs(programs, {problem.io, problem.reference.name}, workspace.work(),
                            submission_limits, tool_limits, isolation, runner);
        JudgingSteps steps;
        Refusal no_problem_package;  // why, where the exports hold none
        steps.write_exports = [&] {
            return exportPackage(problem, programs, workspace, submission_limits,
                                 &no_problem_package);
        };
        steps.check_tests = [&](TaskPool& pool) {
            return checkTests(problem, report.tests, bounds, validator, programs, tool_limits,
                              workspace, runner, pool);
        };
        Judging judging =
            judgePackage(problem, report.tests, workspace, runs, steps, options.jobs, progress);
        report.sections = std::move(judging.test_checks);
        report.submissions = std::move(judging.submissions);
        const CheckSettings check_settings{options.margin_reruns, options.stress_seeds,
                                           options.jobs};
        for (ReportSection& section :
             checkRuns(problem, report.tests, bounds, report.submissions, check_settings, runs,
                       validator, workspace, progress))
            report.sections.push_back(std::move(section));
        report.sections.push_back(exportsSection(problem, workspace, *judging.exports,
                                                 no_problem_package, report.submissions));
        report.settings =
            settingsOf(problem, options, submission_limits, isolation, machine, started);

        writeReport(workspace, report);
        if (caught_signal) throw runner::Cancelled();
        workspace.commit();
        return printResults(workspace, report);
    } catch (const runner::Cancelled&) {
        if (caught_signal) endBySignal(caught_signal);
        std::fflush(stdout);
        std::fprintf(stderr, "package_build: interrupted\n");
        return 2;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "package_build: %s\n", error.what());
        return 2;
    }
}
