// The build's main stage: the reference answers, the exports, the checks on the tests and every
// solver of the manifest on every test, all at once on the build's jobs.
#pragma once

#include <vector>

#include "tools/stages/pipeline.h"
#include "tools/report/report.h"

namespace package_build {

struct Judging {
    std::vector<ReportSection> test_checks;  // the checks on the tests, in their order
    std::vector<SolverResult> solvers;       // in manifest order
};

// Writes every test's reference answer, then the exports from them, while the checks on the
// tests and the solvers' runs go on; every run is judged once the exports are there (one that
// ends before waits in a list, not on a job). The jobs take the longest tasks first, the
// reference runs before all. When the reference solver is in the manifest, its run that wrote an
// answer is also its judged run. Then every solver is scored and compared with the manifest.
Judging judgePackage(Build& build, const std::vector<TestRecord>& tests);

}  // namespace package_build
