// The package checks as steps of the build: the table's checks on the tests while the submissions
// are judged, those on the runs after. Each check is one section of the report.
#pragma once

#include <vector>

#include "tools/checks/bounds_reached.h"
#include "tools/checks/package_check.h"
#include "tools/core/program_runner.h"
#include "tools/core/progress.h"
#include "tools/core/task_pool.h"
#include "tools/problem/problem.h"
#include "tools/report/report.h"
#include "tools/setup/workspace.h"
#include "tools/stages/programs.h"
#include "tools/stages/submission_runs.h"
#include "tools/stages/tests.h"

namespace package_build {

// The checks on the validated tests, as tasks of the pool, beside the other tasks there; the
// problem's mutators among the programs run through runner under the tools' limits.
std::vector<ReportSection> checkTests(const Problem& problem, const std::vector<TestRecord>& tests,
                                      const std::vector<TestBounds>& bounds,
                                      const Validator& validator, const Programs& programs,
                                      const runner::Limits& tool_limits, const Workspace& workspace,
                                      const ProgramRunner& runner, TaskPool& pool);

// The checks on the runs, in turn; their runs go through runs, on the settings' jobs.
std::vector<ReportSection> checkRuns(const Problem& problem, const std::vector<TestRecord>& tests,
                                     const std::vector<TestBounds>& bounds,
                                     const std::vector<SubmissionResult>& results,
                                     const CheckSettings& settings, SubmissionRuns& runs,
                                     const Validator& validator, const Workspace& workspace,
                                     Progress& progress);

// The sections of the checks of one stage of a table, run in the context: the stage's loop,
// for any table.
std::vector<ReportSection> checkSections(const CheckTable& table, CheckStage stage,
                                         const CheckContext& context);

}  // namespace package_build
