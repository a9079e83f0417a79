// The command a run executes: the program itself, started by the launcher, or in the sandbox
// with the launcher inside it, as the run's isolation asks.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "runner/limited_run.h"
#include "runner/process_filter.h"

namespace runner {

struct RunCommand {
    std::vector<std::string> argv;
    bool sandboxed = false;  // in the sandbox, under the process filter
    bool launched = false;   // started by the launcher, which reports on the program
    FilterRules filter;      // the filter's rules, for a sandboxed run
    // For a sandboxed run, the files it reads at kLauncherFileFd and kProgramFileFd (sandbox.h).
    std::string launcher_file, program_file;
};

// What the run has besides its isolation, which the command passes on to the launcher.
struct RunSetting {
    bool counted_cpu = false;  // a control group counts the CPU time of every process
    uid_t user = 0;            // the run's own user; 0: the build's
    int task_cap = 0;          // the tasks its user may have, where no group caps them; 0: none
    std::vector<std::string> environment;  // a sandboxed program's whole environment
    bool pair_streams = false;  // a launched run of a pair: its streams at kPairInputFd and after
};

// The processes of a run besides the program and what it may start: the launcher and the
// sandbox's own process.
inline int runHelpers(const Isolation& isolation) {
    return (isolation.launcher.empty() ? 0 : 1) + (isolation.bwrap.empty() ? 0 : 1);
}

// The tasks the program may have, itself among them, processes and threads alike.
inline int programTasks(const Isolation& isolation, const Limits& limits) {
    return limits.tasks > 0 ? limits.tasks : 1 + isolation.processes + isolation.threads;
}

// The command for argv in the folder cwd. The sandbox needs the launcher: without it, the
// command is the program alone, unsandboxed, which the caller refuses.
RunCommand wrapCommand(const std::vector<std::string>& argv, const std::string& cwd,
                       const Isolation& isolation, const RunSetting& setting);

// The process filter's bytes for a sandboxed run, else empty.
const std::string& filterOf(const RunCommand& command);

}  // namespace runner
