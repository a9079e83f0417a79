// The runner's watch over a started run: it reads the program's standard output and error as
// they come, looks at the CPU and wall time at the right moments, and ends the run at a limit or
// at a cancel, until the process has ended.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "runner/limited_run.h"
#include "runner/process_tree.h"
#include "runner/run_pipes.h"

namespace runner {

// The read ends of the program's standard output and error and what was read of each.
struct RunStreams {
    int fds[2];
    std::string* texts[2];
    size_t keep;  // bytes kept of each; the rest is read and dropped
    Descriptors* own;
};

struct Watch {
    bool cpu_exceeded = false, wall_exceeded = false;
    bool interrupted = false;  // cancelRuns() ended it
    double polled_cpu = 0;     // the CPU time last seen while it ran
    long peak_at_kill = 0;     // the peak memory seen when a limit ended it
};

// The time to wait before the limits must be looked at again: soon after a start, then at
// intervals that shrink as the CPU time left does; -1 when no limit needs a look. Ends the run
// at a limit it went over (killed: ended already, so that its limits need no look).
int checkLimits(const RunTree& tree, const Limits& limits,
                std::chrono::steady_clock::time_point start, bool killed, Watch& watch);

// Whether the process has ended; it is left unreaped.
bool hasEnded(pid_t pid);

// Watches the run of tree's process (exit_fd: its pidfd, or -1 to look every 5 ms) until it has
// ended; it is left unreaped, so that its number is not taken while the rest is ended.
Watch watchRun(const RunTree& tree, int exit_fd, RunStreams& streams, const Limits& limits,
               std::chrono::steady_clock::time_point start);

// Reads what the streams still hold, waiting at most 100 ms each time for more.
void drainStreams(RunStreams& streams);

}  // namespace runner
