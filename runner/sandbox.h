// The sandbox a solver runs in, on bubblewrap: its own folder is the only writable place, the
// program and the system libraries are read-only, and nothing else of the machine is visible
// (not the package, the repository, other runs, /tmp or the build's processes). No network, its
// own process namespace (every process it starts ends with the run), no inherited descriptors
// and an empty environment.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace runner {

// --sandbox: auto uses the sandbox where it can start and says so once where it cannot; on fails
// then; off never uses it.
enum class SandboxMode { Auto, On, Off };
std::optional<SandboxMode> sandboxModeFromName(const std::string& name);

struct SandboxSpec {
    std::string bwrap;      // the bubblewrap program
    std::string folder;     // the run's folder: the only writable place, the working folder
    bool may_fork = false;  // false: the program may start no other process (threads may)
    int seccomp_fd = -1;    // the descriptor bwrap reads the filter from when !may_fork
};

// The command that runs argv (argv[0]: the program's absolute path) in the sandbox. Inside, the
// program is /sandbox/bin/<its file name>, the folder is /sandbox/run.
std::vector<std::string> sandboxCommand(const SandboxSpec& spec,
                                        const std::vector<std::string>& argv);

// The seccomp program, as bwrap's --seccomp reads it, under which creating a process fails
// (EAGAIN) while threads and tasks that share the caller's memory can still be made.
std::string noNewProcessesFilter();

// The bubblewrap program found on PATH, or "" when there is none.
std::string findBwrap();

}  // namespace runner
