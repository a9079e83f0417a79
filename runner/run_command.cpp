#include "runner/run_command.h"

#include "runner/run_child.h"
#include "runner/sandbox.h"

namespace runner {

RunCommand wrapCommand(const std::vector<std::string>& argv, const std::string& cwd,
                       const Isolation& isolation) {
    RunCommand command;
    command.argv = argv;
    command.sandboxed = !isolation.bwrap.empty();
    command.filtered = command.sandboxed && isolation.processes == 0;
    command.launched = !isolation.launcher.empty();
    if (command.sandboxed) {
        SandboxSpec spec;
        spec.bwrap = isolation.bwrap;
        spec.folder = cwd;
        spec.may_fork = !command.filtered;
        spec.seccomp_fd = kFilterFd;
        command.argv = sandboxCommand(spec, argv);
    }
    if (command.launched) command.argv.insert(command.argv.begin(), isolation.launcher);
    return command;
}

const std::string& filterOf(const RunCommand& command) {
    static const std::string none;
    if (!command.filtered) return none;
    static const std::string filter = noNewProcessesFilter();
    return filter;
}

}  // namespace runner
