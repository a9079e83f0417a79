// The package checks as steps of the build: those on the tests before the solvers are judged,
// those on the runs after. Each check is one section of the report.
#pragma once

#include <vector>

#include "tools/stages/pipeline.h"
#include "tools/report/report.h"
#include "tools/core/task_pool.h"

namespace package_build {

// The invalid tests of the repository, the mutations of every test and the bounds the tests
// reach, on the validated tests, as tasks of the pool, beside the other tasks there.
std::vector<ReportSection> checkTests(Build& build, const std::vector<TestRecord>& tests,
                                      TaskPool& pool);

// The time margins of the runs, then the stress tests (a section that says "off" without
// --stress).
std::vector<ReportSection> checkRuns(Build& build, const std::vector<SolverResult>& results);

}  // namespace package_build
