// The end of a build: its settings as the report records them, the report written, and the
// table and findings printed.
#pragma once

#include <chrono>

#include "tools/core/machine.h"
#include "tools/problem/problem.h"
#include "tools/report/report.h"
#include "tools/setup/options.h"
#include "tools/setup/workspace.h"

namespace package_build {

// The build's settings as the report records them: the options, how the submissions ran, and its
// time from started up to now.
Settings settingsOf(const Problem& problem, const Options& options,
                    const runner::Limits& submission_limits, const runner::Isolation& isolation,
                    const Machine& machine, std::chrono::steady_clock::time_point started);

// Writes report.json and the same report as a page, report.html, into the new package.
void writeReport(const Workspace& workspace, const Report& report);

// Prints the table, every section's summary line and the last line, naming the package where
// it will stand; returns the exit status: 0 when everything is as expected, 1 otherwise.
int printResults(const Workspace& workspace, const Report& report);

}  // namespace package_build
