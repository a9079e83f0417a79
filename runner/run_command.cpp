#include "runner/run_command.h"

#include "runner/sandbox.h"

namespace runner {

RunCommand wrapCommand(const std::vector<std::string>& argv, const std::string& cwd,
                       const Isolation& isolation, bool counted_cpu) {
    RunCommand command;
    command.argv = argv;
    command.launched = !isolation.launcher.empty();
    command.sandboxed = !isolation.bwrap.empty() && command.launched;
    if (!command.sandboxed) {
        if (command.launched) command.argv.insert(command.argv.begin(), isolation.launcher);
        return command;
    }
    command.filter.may_fork = isolation.processes > 0;
    command.filter.keep_sigchld = command.filter.may_fork && !counted_cpu;
    SandboxSpec spec;
    spec.bwrap = isolation.bwrap;
    spec.launcher = isolation.launcher;
    spec.folder = cwd;
    command.argv = sandboxCommand(spec, argv);
    return command;
}

const std::string& filterOf(const RunCommand& command) {
    static const std::string none;
    return command.sandboxed ? processFilter(command.filter) : none;
}

}  // namespace runner
