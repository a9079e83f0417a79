// The sandbox a solver runs in, on bubblewrap: its own folder is the only writable place, the
// program and the system libraries are read-only, and nothing else of the machine is visible
// (not the package, the repository, other runs, /tmp or the build's processes). No network, its
// own namespaces of every kind, no inherited descriptors, an empty environment. The launcher is
// the first process of its process namespace and starts the program under the process filter
// (process_filter.h); every process the program starts ends with the run.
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
    std::string bwrap;                          // the bubblewrap program
    std::string launcher;                       // run_launcher, which starts the program inside
    std::vector<std::string> launcher_options;  // before the program (run_launcher.cpp)
    std::string folder;  // the run's folder: the only writable place, the working folder
    // The launcher gives the program a user of its own (the build is root): no user namespace
    // then, and the launcher keeps the capabilities to change users and to end the program.
    bool switches_user = false;
};

// The command that runs argv (argv[0]: the program's absolute path) in the sandbox. Inside, the
// program is /sandbox/bin/<its file name>, the folder is /sandbox/run.
std::vector<std::string> sandboxCommand(const SandboxSpec& spec,
                                        const std::vector<std::string>& argv);

// The bubblewrap program found on PATH, or "" when there is none.
std::string findBwrap();

}  // namespace runner
