// The inside of a run: what the new process does between its start and the program, a short
// list of steps, each a system call or two. Everything the steps use is prepared beforehand in a
// ChildPlan: until its exec the new process shares the runner's memory, where other threads may
// hold the allocator's locks, so it makes system calls only.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "runner/limited_run.h"

namespace runner {

// The descriptors the program gets besides its streams (0-2); the launcher's is
// kLauncherReportFd (launcher_report.h).
constexpr int kFilterFd = 3;   // the process filter, which the sandbox reads
constexpr int kFailureFd = 4;  // the report of a step that failed; closed by the exec
// A launched run of a pair (pair_run.h): its standard input and output, which the launcher moves
// into place for the program alone, so that no other process holds them (the sandbox's own
// process keeps whatever it was given as 0-2 until the run ends).
constexpr int kPairInputFd = 8;
constexpr int kPairOutputFd = 9;

struct ChildPlan {
    std::vector<char*> args;  // the command, ended by a null pointer
    std::vector<char*> env;   // its environment, ended by a null pointer
    const char* stdin_path = nullptr;
    int stdin_fd = -1;  // standard input already open, in place of stdin_path
    const char* folder = nullptr;
    int out = -1, err = -1;  // write ends of the stream pipes
    int failure = -1;        // write end of the failure pipe
    int filter = -1;         // read end of the filter pipe, or -1
    int launcher = -1;       // write end of the launcher's report pipe, or -1
    // A sandboxed run's files, for kLauncherFileFd and kProgramFileFd (sandbox.h), or -1.
    int launcher_file = -1, program_file = -1;
    // A launched run of a pair: its program's standard input and output, for kPairInputFd and
    // kPairOutputFd, or -1.
    int pair_input = -1, pair_output = -1;
    const std::vector<std::string>* join_files = nullptr;  // the control group's, or none
    rlimit cpu{}, memory{}, file{}, stack{};
};

// The limits a run's process gets: the CPU limit as a backstop a second above the limit (the
// runner ends the run as soon as it is over), and none above what this process runs under.
void setChildLimits(ChildPlan& plan, const Limits& limits);

// Starts the new process on plan; its pid, or -1 with errno set.
pid_t startChild(const ChildPlan& plan);

// A step that failed before the program started, as the new process reports it.
struct ChildFailure {
    int step;
    int error;
};

// The failure in words, naming the program, its standard input or its folder.
std::string describeFailure(const ChildFailure& failure, const std::vector<std::string>& argv,
                            const std::string& cwd, const Redirects& redirects);

}  // namespace runner
