// The verdict of an interactive pair (pair_run.h) from how its two sides ended and which ended
// first: a pure function, so that a stage and its tests share one table. The rules, in order:
//
//  1. the interactor could not start or be run: JE (judge error);
//  2. the submission could not start: RE, as any run that cannot start;
//  3. the interactor ended on its own other than with exit code 42 or 43 (another code, a signal,
//     over its CPU, wall-clock or memory limit): JE;
//  4. the pair's wall-clock limit ended the submission: TL; it ended the interactor alone (the
//     submission had ended): JE, the interactor did not end;
//  5. the interactor ended first with 43: WA, whatever the submission did after (its end of the
//     stream came from the interactor's verdict);
//  6. the submission over a limit of its own: TL (CPU or wall clock), ML (memory), OL (its output
//     cap or its folder's disk budget);
//  7. the submission crashed (a signal, an exit code other than 0): RE, also when it ended after
//     an interactor that accepted, and when the interactor then rejected;
//  8. otherwise the interactor's verdict: 42 AC, 43 WA.
//
// An interactor ended by the runner (because the submission went over a limit) has no say.
// Multi-pass rules (nextpass.in with another code than 42, too many passes) are the caller's.
#pragma once

#include <string>

#include "runner/pair_run.h"

namespace runner {

enum class PairVerdict {
    accepted,
    wrong_answer,
    time_limit,
    run_error,
    memory_limit,
    output_limit,
    judge_error
};

const char* pairVerdictName(PairVerdict verdict);  // "AC", "WA", "TL", "RE", "ML", "OL", "JE"

struct PairJudgement {
    PairVerdict verdict;
    std::string why;  // which rule, in words, with the end of the side that decided
};

PairJudgement judgePair(const PairOutcome& pair);

}  // namespace runner
