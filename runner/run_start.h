// A run started and not yet ended: what runLimited (limited_run.h) and the pair run
// (pair_run.h) share. Each watches its run in its own way (one program, or two joined by pipes)
// and then finishes it here: what it left ended, its output drained, reaped, its figures settled.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "runner/folder_streams.h"
#include "runner/limited_run.h"
#include "runner/process_tree.h"
#include "runner/run_command.h"
#include "runner/run_group.h"
#include "runner/run_pipes.h"
#include "runner/run_user.h"
#include "runner/run_watch.h"

namespace runner {

// A run of a pair: the ends of the pair's pipes that are its standard input and output, in place
// of what its redirects say; -1 for a run of its own.
struct PairStreams {
    int input = -1, output = -1;
};

class StartedRun {
public:
    // Starts argv as runLimited does; where it cannot start, started() is false and the outcome
    // says why. The caller keeps its own ends of pair's pipes.
    StartedRun(const std::vector<std::string>& argv, const std::string& cwd,
               const Redirects& redirects, const Limits& limits, const Isolation& isolation,
               const PairStreams& pair = {});
    StartedRun(const StartedRun&) = delete;
    StartedRun& operator=(const StartedRun&) = delete;

    bool started() const { return outcome_.started; }
    const RunOutcome& outcome() const { return outcome_; }
    const RunTree& tree() const { return *tree_; }
    int exitFd() const { return exit_fd_; }  // readable when the run's process has ended; or -1
    RunStreams& streams() { return streams_; }
    const Limits& limits() const { return limits_; }
    std::chrono::steady_clock::time_point start() const { return start_; }
    // The processes of the run that are the program's (not the launcher or the sandbox's own).
    std::vector<pid_t> programProcesses() const;

    // Once the run's process has ended (or was killed): ends the rest, reads the streams out,
    // reaps it and settles its figures. Throws Cancelled when the watch was interrupted.
    RunOutcome finish(const Watch& watch);

private:
    std::vector<std::string> argv_;
    std::string cwd_;
    Redirects redirects_;
    Limits limits_;
    RunOutcome outcome_;
    std::optional<RunGroup> group_;
    std::optional<RunUser> user_;
    RunCommand command_;
    Descriptors own_;
    RunPipes pipes_;
    FolderStreams folder_streams_;
    int helpers_ = 0;
    int exit_fd_ = -1;
    std::chrono::steady_clock::time_point start_;
    std::optional<RunTree> tree_;
    RunStreams streams_{};
};

}  // namespace runner
