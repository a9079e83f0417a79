// The verdict of one submission on one test, and how the process's end and the checker's exit code
// turn into it.
#pragma once

#include <optional>
#include <string>

#include "runner/limited_run.h"

namespace package_build {

// In the order a table lists them.
// ML: the run went over its memory budget; OL: the files it wrote went over its folder's budget.
enum class Verdict { OK, WA, PE, TL, ML, OL, RE };
inline constexpr Verdict kAllVerdicts[] = {Verdict::OK, Verdict::WA, Verdict::PE, Verdict::TL,
                                           Verdict::ML, Verdict::OL, Verdict::RE};

const char* verdictName(Verdict verdict);                         // "OK", "WA", ...
std::optional<Verdict> verdictFromName(const std::string& name);  // inverse of verdictName

// The verdict that the run alone decides: TL when it went over a time limit, ML over its memory
// budget, OL over its folder's disk budget, RE when it was killed by a signal, could not start,
// could not have its streams or exited with a status other than 0. Nothing when the run
// ended well and the checker must judge its output.
std::optional<Verdict> verdictOfRun(const runner::RunOutcome& run);

// The checker's verdict from its exit code: 0 OK, 1 WA, 2 PE. Nothing for 3 (the checker found
// the jury's side wrong) and for any other ending: the package itself is broken then.
std::optional<Verdict> verdictOfChecker(const runner::RunOutcome& checker);

}  // namespace package_build
