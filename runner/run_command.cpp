/*
 * Turns a program's command line into the one that is really executed. It has three forms: the
 * program alone, the launcher with its options in front of the program, or the sandbox command
 * built from a SandboxSpec. The result also carries the filter rules, which filterOf later turns
 * into bytes for sandboxed runs.
 */
#include "runner/run_command.h"

#include "runner/sandbox.h"

namespace runner {
namespace {

// The launcher's options (run_launcher.cpp) for the run.
std::vector<std::string> launcherOptions(bool filtered, const RunSetting& setting) {
    std::vector<std::string> options;
    if (filtered) options.push_back("-f");
    if (setting.pair_streams) options.push_back("-p");
    if (setting.user != 0) options.insert(options.end(), {"-u", std::to_string(setting.user)});
    // The cap counts the tasks of a user, so it is passed on only when the run has a user of its
    // own.
    if (setting.user != 0 && setting.task_cap > 0)
        options.insert(options.end(), {"-n", std::to_string(setting.task_cap)});
    return options;
}

}  // namespace

RunCommand wrapCommand(const std::vector<std::string>& argv, const std::string& cwd,
                       const Isolation& isolation, const RunSetting& setting) {
    RunCommand command;
    command.argv = argv;
    command.launched = !isolation.launcher.empty();
    command.sandboxed = !isolation.bwrap.empty() && command.launched;
    if (!command.sandboxed) {
        if (!command.launched) return command;
        std::vector<std::string> launcher = {isolation.launcher};
        for (const std::string& option : launcherOptions(false, setting))
            launcher.push_back(option);
        // With user 1001 and a cap of 8 the command becomes: launcher -u 1001 -n 8 program
        // arguments.
        command.argv.insert(command.argv.begin(), launcher.begin(), launcher.end());
        return command;
    }
    command.filter.may_fork = isolation.processes > 0;
    // Without a control group the CPU time rests on what parents reap (RunTree::cpuSeconds), and
    // Linux leaves out children whose parent ignores SIGCHLD.
    command.filter.keep_sigchld = command.filter.may_fork && !setting.counted_cpu;
    SandboxSpec spec;
    spec.bwrap = isolation.bwrap;
    spec.launcher_options = launcherOptions(true, setting);
    spec.folder = cwd;
    spec.switches_user = setting.user != 0;
    spec.read_only = isolation.read_only;
    spec.writable = isolation.writable;
    spec.environment = setting.environment;
    command.argv = sandboxCommand(spec, argv);
    command.launcher_file = isolation.launcher;
    command.program_file = argv[0];
    return command;
}

// The static empty string lets an unsandboxed run get a reference that outlives the call.
const std::string& filterOf(const RunCommand& command) {
    static const std::string none;
    return command.sandboxed ? processFilter(command.filter) : none;
}

}  // namespace runner
