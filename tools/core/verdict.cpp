/*
 * Judges in two stages: the submission's own run first, then the checker's run where the first
 * stage gives nothing. An empty result means "let the checker decide" in the first stage, but "no
 * verdict can be given" in the second.
 */
#include "tools/core/verdict.h"

namespace package_build {

const char* verdictName(Verdict verdict) {
    switch (verdict) {
    case Verdict::OK: return "OK";
    case Verdict::WA: return "WA";
    case Verdict::PE: return "PE";
    case Verdict::TL: return "TL";
    case Verdict::ML: return "ML";
    case Verdict::OL: return "OL";
    case Verdict::RE: return "RE";
    }
    return "?";
}

std::optional<Verdict> verdictFromName(const std::string& name) {
    for (Verdict verdict : kAllVerdicts)
        if (name == verdictName(verdict)) return verdict;
    return std::nullopt;
}

std::optional<Verdict> verdictOfRun(const runner::RunOutcome& run) {
    // Budgets are tested before the exit state, so a run that exceeded its time and also ended by
    // a signal is TL, not RE.
    if (run.timeExceeded()) return Verdict::TL;
    if (run.memory_exceeded) return Verdict::ML;
    if (run.disk_exceeded) return Verdict::OL;
    if (!run.started || !run.error.empty() || run.signal != 0 || run.exit_code != 0)
        return Verdict::RE;
    return std::nullopt;
}

std::optional<Verdict> verdictOfChecker(const runner::RunOutcome& checker) {
    if (!checker.started || checker.timeExceeded() || checker.signal != 0) return std::nullopt;
    switch (checker.exit_code) {
    case 0: return Verdict::OK;
    case 1: return Verdict::WA;
    case 2: return Verdict::PE;
    default: return std::nullopt;
    }
}

}  // namespace package_build
