// The ejudge export's rules: the [problem] section of serve.cfg, and the status codes by which
// ejudge reports a submission's tests to the valuer.
#pragma once

#include <optional>
#include <string>

#include "tools/problem/judgement.h"
#include "runner/limited_run.h"
#include "tools/core/verdict.h"
#include "tools/problem/problem.h"

namespace package_export {

// The status ejudge gives a test: from the run alone when it ended badly (run_verdict TL, ML, OL
// or RE),
// otherwise from the ejudge checker's exit code (0 OK, 1 WA, 2 PE, anything else check failed).
EjudgeStatus ejudgeStatus(std::optional<package_build::Verdict> run_verdict,
                          const runner::RunOutcome& checker);

// The [problem] section for conf/serve.cfg of the problem named internal_name, whose submissions
// read and write as io says, with the limits of the package build's submission runs (a memory limit
// of 0 leaves the memory lines out).
std::string serveCfgProblem(const runner::Limits& limits, const std::string& internal_name,
                            const package_build::Io& io);

}  // namespace package_export
