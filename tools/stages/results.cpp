/*
 * Closes a build in three steps: the settings are gathered, the report holding them is written as
 * JSON and as a page, and its table and findings go to standard output. The wall time and the
 * runs' processor time are read at the moment settingsOf is called, so it belongs after the last
 * run that should count.
 */
#include "tools/stages/results.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "runner/read_file.h"
#include "runner/guarantees.h"
#include "tools/report/report_html.h"

namespace package_build {

Settings settingsOf(const Problem& problem, const Options& options,
                    const runner::Limits& submission_limits, const runner::Isolation& isolation,
                    const Machine& machine, std::chrono::steady_clock::time_point started) {
    Settings settings;
    settings.time_limit = problem.time_limit;
    settings.memory_limit_bytes = submission_limits.memory_bytes;
    settings.jobs = options.jobs;
    settings.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    settings.runs_cpu_seconds = runner::cpuSecondsOfRuns();
    // An empty bwrap in the isolation stands for runs without the sandbox.
    settings.isolation = isolation.bwrap.empty() ? "none" : "sandbox";
    settings.control_groups = machine.controlGroups();
    settings.guarantees = runner::guaranteesOf(isolation, submission_limits);
    return settings;
}

void writeReport(const Workspace& workspace, const Report& report) {
    runner::writeFile(workspace.reportJson(), formatJson(report));
    runner::writeFile(workspace.reportPage(), formatHtml(report));
}

int printResults(const Workspace& workspace, const Report& report) {
    // Descriptor 1 is standard output, so formatTable learns whether it writes to a terminal.
    std::cout << formatTable(report.groups, report.submissions, report.settings.time_limit,
                             isatty(1));
    for (const ReportSection& section : report.sections) std::cout << section.summary << "\n";
    for (const ReportSection& section : report.sections)
        for (const std::string& line : section.lines) std::cout << line << "\n";
    // The lines above go through std::cout and the last one through std::printf; flushing between
    // them keeps that line last even where the two do not share a buffer.
    std::cout.flush();
    const bool as_expected = report.asExpected();
    std::printf("%s: %zu tests and answers in %s, report %s; %zu submissions, %d jobs, %.1f s\n",
                as_expected ? "as expected" : "NOT as expected", report.tests.size(),
                workspace.finalPath(workspace.tests()).string().c_str(),
                workspace.finalPath(workspace.reportJson()).string().c_str(),
                report.submissions.size(), report.settings.jobs, report.settings.wall_seconds);
    return as_expected ? 0 : 1;
}

}  // namespace package_build
