// The exports as steps of the package build.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/core/error.h"
#include "tools/exports/exports.h"
#include "tools/problem/problem.h"
#include "tools/report/report.h"
#include "tools/setup/workspace.h"
#include "tools/stages/programs.h"

namespace package_build {

// Writes <new package>/ejudge and <new package>/cms/<short name> from the workspace's tests and
// answers, the problem's settings, its exported programs and its statement, with the submissions'
// limits; and the problem package where the problem can have one, else *no_problem_package
// says why.
package_export::Exports exportPackage(const Problem& problem, const Programs& programs,
                                      const Workspace& workspace,
                                      const runner::Limits& submission_limits,
                                      Refusal* no_problem_package);

// The report's section on the exports: their folders (and why there is no problem package, where
// there is none) and whether they score every submission as the valuer does.
ReportSection exportsSection(const Problem& problem, const Workspace& workspace,
                             const package_export::Exports& exports,
                             const Refusal& no_problem_package,
                             const std::vector<SubmissionResult>& submissions);

}  // namespace package_build
