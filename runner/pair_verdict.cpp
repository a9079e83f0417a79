/*
 * Turns the record of a finished interactive pair into one verdict with its reason, and verdicts
 * into short codes. The judgement is a chain of early returns, so the first match wins and later
 * tests rely on what earlier ones ruled out. It keeps no state.
 */
#include "runner/pair_verdict.h"

namespace runner {

const char* pairVerdictName(PairVerdict verdict) {
    switch (verdict) {
    case PairVerdict::accepted: return "AC";
    case PairVerdict::wrong_answer: return "WA";
    case PairVerdict::time_limit: return "TL";
    case PairVerdict::run_error: return "RE";
    case PairVerdict::memory_limit: return "ML";
    case PairVerdict::output_limit: return "OL";
    case PairVerdict::judge_error: return "JE";
    }
    return "?";
}

PairJudgement judgePair(const PairOutcome& pair) {
    const RunOutcome& in = pair.interactor.run;
    const RunOutcome& sub = pair.submission.run;
    if (!in.started || !in.error.empty())
        return {PairVerdict::judge_error, "the interactor could not run: " + in.error};
    if (!sub.started) return {PairVerdict::run_error, sub.error};
    // Going over its own CPU or wall limit does not set ended_by_pair, so such an interactor still
    // counts here and becomes a judge error below.
    const bool on_its_own = !pair.interactor.ended_by_pair;
    const bool judged = in.signal == 0 && !in.timeExceeded() && !in.memory_exceeded &&
                        (in.exit_code == 42 || in.exit_code == 43);
    if (on_its_own && !judged)
        return {PairVerdict::judge_error,
                "the interactor ended without a verdict: " + describeEnd(in, in.err)};
    if (pair.wall_exceeded && pair.submission.ended_by_pair)
        return {PairVerdict::time_limit, "the pair's wall-clock limit ended the submission"};
    if (pair.wall_exceeded && !on_its_own)
        return {PairVerdict::judge_error,
                "the interactor did not end within the pair's wall-clock limit"};
    // A 43 that came second falls through: if the submission exited with 1 first, the result is
    // RE, not WA.
    if (pair.first == PairFirst::interactor && on_its_own && in.exit_code == 43)
        return {PairVerdict::wrong_answer, "the interactor rejected first"};
    // Limits are tested before the crash, since a submission killed at one may also show a signal
    // or nonzero code.
    if (sub.timeExceeded()) return {PairVerdict::time_limit, describeEnd(sub, "")};
    if (sub.memory_exceeded) return {PairVerdict::memory_limit, describeEnd(sub, "")};
    if (pair.output_exceeded)
        return {PairVerdict::output_limit, "the submission sent more than its output limit"};
    if (sub.disk_exceeded) return {PairVerdict::output_limit, describeEnd(sub, "")};
    if (!sub.error.empty() || sub.signal != 0 || sub.exit_code != 0)
        return {PairVerdict::run_error, describeEnd(sub, sub.err)};
    if (!on_its_own)
        return {PairVerdict::judge_error, "the interactor was ended before its verdict"};
    // The interactor ended on its own with 42 or 43 by now, so the last return means 43.
    if (in.exit_code == 42) return {PairVerdict::accepted, "the interactor accepted"};
    return {PairVerdict::wrong_answer, "the interactor rejected"};
}

}  // namespace runner
