// The exports as steps of the package build.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/exports/exports.h"
#include "tools/problem/problem.h"
#include "tools/report/report.h"
#include "tools/setup/workspace.h"
#include "tools/stages/programs.h"

namespace package_build {

// Writes <new package>/ejudge and <new package>/cms/<short name> from the workspace's tests and
// answers, the problem's settings, its exported programs and its statement, with the solvers'
// limits.
package_export::Exports exportPackage(const Problem& problem, const Programs& programs,
                                      const Workspace& workspace,
                                      const runner::Limits& solver_limits);

// The problem package export's settings, where the problem can have one; else nothing, and
// *why_not says why.
std::optional<package_export::ProblemPackageSettings> problemPackageOf(
    const Problem& problem, const Programs& programs, const Workspace& workspace,
    const runner::Limits& solver_limits, std::string* why_not);

// The report's section on the exports: their folders and whether they score every solver as
// the valuer does.
ReportSection exportsSection(const Problem& problem, const Workspace& workspace,
                             const package_export::Exports& exports,
                             const std::vector<SolverResult>& solvers);

}  // namespace package_build
