// Two programs joined by pipes, as an interactive problem runs them: the interactor (a problem's
// output validator, `validator input answer feedback_dir [args]`) and the submission, each a run
// of its own (its own sandbox, group, user, folder and limits, as its isolation says), the
// interactor's standard output to the submission's standard input and the submission's standard
// output to the interactor's standard input. The runner owns the pipes: each side's streams are
// pipes between it and the runner, which passes the bytes on, so that neither side holds an end
// of the other's and neither can reach the other through them (nor reopen anything by a path).
//
// What each side sees of the other's end:
// - the interactor sees the end of its input only once the submission's run has ended (not when
//   the submission closes its output), so that "who ended first" is what the two runs did;
// - the submission sees the end of its input as soon as the interactor closes its output while
//   it runs on (an interactor that sends the whole input at once and then waits for the answer),
//   but, when the interactor ended, only once its end is recorded: a submission that fails on
//   that end always ends after it;
// - what one side writes after the other ended is read and dropped, so that it never blocks.
//
// The ends: a side that goes over a limit of its own (CPU, wall clock; the submission over its
// output cap) is ended with the other; at the pair's wall-clock limit both are; an interactor that
// ends first with anything but exit code 42 ends the submission (its verdict is in). Otherwise the
// other side runs on to its own end. Several passes of a multi-pass problem are several pairs,
// the same feedback folder (a writable path of the interactor's isolation, given to each pass's
// own user whole) and a fresh folder for each pass's submission.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/limited_run.h"

namespace runner {

// One side of a pair. Its standard input and output are the pair's pipes: the redirects give its
// standard error (kept up to keep_bytes, the rest read and dropped) and its environment alone.
struct PairSide {
    std::vector<std::string> argv;
    std::string cwd;
    Redirects redirects;
    Limits limits;
    Isolation isolation;
};

struct PairLimits {
    double wall_seconds = 0;               // both ended when it runs out, from the start; 0: none
    uint64_t submission_output_bytes = 0;  // what the submission may send; 0: no cap
    size_t transcript_bytes = 0;           // bytes of the exchange kept (PairOutcome::transcript)
};

// How one side ended.
struct PairEnd {
    RunOutcome run;  // its end, as runLimited tells one; out stays empty
    double wall_seconds = 0;
    // The runner ended it because of the other side (over a limit, or an interactor that ended
    // first other than with 42) or at the pair's wall-clock limit, not for a limit of its own.
    bool ended_by_pair = false;
    uint64_t bytes_sent = 0;  // what it wrote to the other side
};

enum class PairFirst { interactor, submission };

// A piece of the exchange in the order the runner passed it on.
struct PairMessage {
    bool to_submission = false;  // from the interactor to the submission; else the other way
    std::string bytes;
};

struct PairOutcome {
    PairEnd interactor, submission;
    PairFirst first = PairFirst::interactor;  // whose run ended first
    bool wall_exceeded = false;           // the pair's wall-clock limit ended whichever still ran
    bool output_exceeded = false;         // the submission sent more than its cap and was ended
    std::vector<PairMessage> transcript;  // the first transcript_bytes of the exchange
};

// Runs the pair to the end of both; the interactor starts first. A side that cannot start says
// why in its run's error (a submission that cannot start ends the interactor; an interactor that
// cannot start leaves the submission unstarted). Throws Cancelled when cancelRuns() was called
// before or during the runs, which it ends.
PairOutcome runPair(const PairSide& interactor, const PairSide& submission,
                    const PairLimits& limits = {});

}  // namespace runner
