// The sandbox a solver runs in, on bubblewrap: its own folder is the only writable place, the
// program and the system libraries are read-only, and nothing else of the machine is visible
// (not the package, the repository, other runs, /tmp or the build's processes), unless the run
// asks for further paths (a compiler's sources and output folder). No network, its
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

// The descriptors the sandbox's command reads, open on its start: the launcher's file, which
// it is started from, and the program's, which is copied into the sandbox. Neither is bound
// there, so that the run's mount table names no folder of the host.
constexpr int kLauncherFileFd = 6;
constexpr int kProgramFileFd = 7;

struct SandboxSpec {
    std::string bwrap;                          // the bubblewrap program
    std::vector<std::string> launcher_options;  // before the program (run_launcher.cpp)
    std::string folder;                         // the run's folder: the working folder
    // The launcher gives the program a user of its own (the build is root): no user namespace
    // then, and the launcher keeps the capabilities to change users and to end the program.
    bool switches_user = false;
    // Further host paths the sandbox shows at their own paths: read-only (a compiler's sources
    // and include folders, a toolchain outside /usr), or writable (a compiler's output folder).
    std::vector<std::string> read_only, writable;
    std::vector<std::string> environment;  // "NAME=value": the program's whole environment
};

// The command that runs argv (argv[0]: the program's absolute path) in the sandbox. Inside, the
// folder is /sandbox/run; the program runs at its own path where the sandbox shows it (in /usr
// or a read-only path of spec), else as a copy at /sandbox/bin/<its file name>.
std::vector<std::string> sandboxCommand(const SandboxSpec& spec,
                                        const std::vector<std::string>& argv);

// Where argv[0] runs in the sandbox of spec.
std::string programInside(const SandboxSpec& spec, const std::string& program);

// The machine's folders that toolchains read besides /usr, as this machine has them:
// /etc/alternatives (where javac, kotlinc and others lead) and /etc/java-* (a JVM's settings).
std::vector<std::string> toolchainFolders();

// The bubblewrap program found on PATH, or "" when there is none.
std::string findBwrap();

}  // namespace runner
