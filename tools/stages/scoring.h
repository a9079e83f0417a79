// Each solver's runs scored: by the package's valuer and, with the exports, through each
// export's own rules, then compared with the manifest.
#pragma once

#include <vector>

#include "tools/report/report.h"
#include "tools/stages/solver_runs.h"

namespace package_build {

// The valuer's score for one solver's runs, one per test in test order.
int scoreWithValuer(const SolverRuns& runs, const std::string& solver,
                    const std::vector<RunRecord>& records);

// One solver's runs, one per test in test order, scored (with exports, also through each export's
// rules) and compared with the manifest.
SolverResult resultOf(const SolverRuns& runs, const package_export::Exports* exports,
                      const SolverExpectation& solver, const std::vector<RunRecord>& records);

}  // namespace package_build
