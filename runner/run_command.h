// The command a run executes: the program itself, or wrapped in the sandbox and started by the
// launcher, as the run's isolation asks.
#pragma once

#include <string>
#include <vector>

#include "runner/limited_run.h"

namespace runner {

struct RunCommand {
    std::vector<std::string> argv;
    bool sandboxed = false;  // in the sandbox
    bool filtered = false;   // in the sandbox, under the process filter: may start no process
    bool launched = false;   // started by the launcher, which reports on the program

    // The processes of the run besides the program and what it may start: the launcher and the
    // sandbox's own process.
    int helpers() const { return (launched ? 1 : 0) + (sandboxed ? 1 : 0); }
};

RunCommand wrapCommand(const std::vector<std::string>& argv, const std::string& cwd,
                       const Isolation& isolation);

// The process filter's bytes for a filtered run, else empty.
const std::string& filterOf(const RunCommand& command);

}  // namespace runner
