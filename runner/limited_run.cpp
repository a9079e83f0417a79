#include "runner/limited_run.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "runner/cancel.h"
#include "runner/folder_streams.h"
#include "runner/launcher_report.h"
#include "runner/process_tree.h"
#include "runner/run_child.h"
#include "runner/run_command.h"
#include "runner/run_folder.h"
#include "runner/run_group.h"
#include "runner/run_pipes.h"
#include "runner/run_start.h"
#include "runner/run_user.h"
#include "runner/run_watch.h"

namespace runner {
namespace {

std::atomic<uint64_t> run_cpu_microseconds{0};

// The tasks a run's group may hold: the program's, and the run's helpers beside the program.
int groupTasks(const Isolation& isolation, const Limits& limits) {
    return programTasks(isolation, limits) + runHelpers(isolation);
}

// The run's own control group, where it asks for one and the machine has them. One that could
// not be made goes: it would count no CPU time, so that the watch would never see the limit.
void makeGroup(const Isolation& isolation, const Limits& limits, std::optional<RunGroup>& group) {
    if (!isolation.group || !RunGroup::supported()) return;
    group.emplace(GroupBudget{limits.memory_bytes, groupTasks(isolation, limits)});
    if (!group->active()) group.reset();
}

// Standard output's file, where the run writes it to one; -1 for the pipe, -2 when it cannot be
// made (errno set).
int openStdoutFile(const Redirects& redirects, Descriptors& own, const FolderStreams& streams) {
    if (streams.output() >= 0) return streams.output();
    if (redirects.stdout_path.empty()) return -1;
    const int fd = open(redirects.stdout_path.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    return fd < 0 ? -2 : own.add(fd);
}

// A sandboxed run's launcher and program files, opened for the sandbox to read; "" or why one
// cannot be.
std::string openSandboxFiles(const RunCommand& command, Descriptors& own, ChildPlan& plan) {
    if (!command.sandboxed) return "";
    for (auto [path, fd] : {std::pair{&command.launcher_file, &plan.launcher_file},
                            std::pair{&command.program_file, &plan.program_file}}) {
        *fd = open(path->c_str(), O_RDONLY | O_CLOEXEC);
        if (*fd < 0) return "cannot run " + *path + ": " + std::strerror(errno);
        own.add(*fd);
    }
    return "";
}

ChildPlan planChild(const RunCommand& command, const std::string& cwd, const Redirects& redirects,
                    const Limits& limits, const RunPipes& pipes, int stdin_fd, int stdout_file,
                    const std::optional<RunGroup>& group) {
    static const std::vector<std::string> no_group;
    ChildPlan plan;
    for (const std::string& arg : command.argv) plan.args.push_back(const_cast<char*>(arg.c_str()));
    plan.args.push_back(nullptr);
    for (char** entry = environ; *entry; ++entry) plan.env.push_back(*entry);
    for (const std::string& entry : redirects.environment)
        plan.env.push_back(const_cast<char*>(entry.c_str()));
    plan.env.push_back(nullptr);
    plan.stdin_path = redirects.stdin_path.c_str();
    plan.stdin_fd = stdin_fd;
    plan.folder = cwd.c_str();
    plan.out = stdout_file >= 0 ? stdout_file : pipes.out[1];
    plan.err = pipes.err[1];
    plan.failure = pipes.failure[1];
    plan.filter = pipes.filter[0];
    plan.launcher = pipes.launcher[1];
    plan.join_files = group ? &group->joinFiles() : &no_group;
    // The group's budget holds the memory where it can; the address space is the fallback. Under
    // that fallback the stack stays as inherited: the C library sizes every thread's stack by
    // the stack limit, and threads of a stack as large as the address space could not start.
    Limits own = limits;
    if (group && group->holdsMemory())
        own.memory_bytes = 0;
    else if (own.memory_bytes > 0)
        own.stack_bytes = 0;
    setChildLimits(plan, own);
    return plan;
}

// The process's end as wait4 tells it, once it is reaped.
struct Reaped {
    int status = 0;
    rusage usage{};
};

Reaped reap(pid_t pid) {
    Reaped reaped;
    while (wait4(pid, &reaped.status, 0, &reaped.usage) < 0 && errno == EINTR) {
    }
    return reaped;
}

// What the launcher said of the program; nothing when the run was killed with it.
std::optional<LauncherReport> readLauncherReport(int fd) {
    std::string said;
    while (readSome(fd, said, 256)) {
    }
    return parseLauncherReport(said);
}

// The run's figures: what the kernel told at the reap, replaced by what the launcher told of the
// program where it did, never below what was seen while it ran. The sandbox's own process
// (which makes the namespaces; it is not the program) is taken off the figures that hold it.
void settleFigures(RunOutcome& outcome, const Reaped& reaped,
                   const std::optional<LauncherReport>& launcher, const Watch& watch,
                   const RunCommand& command, const RunTree& tree, double sandbox_seconds,
                   const Limits& limits) {
    int status = reaped.status;
    const double reaped_seconds =
        static_cast<double>(reaped.usage.ru_utime.tv_sec + reaped.usage.ru_stime.tv_sec) +
        static_cast<double>(reaped.usage.ru_utime.tv_usec + reaped.usage.ru_stime.tv_usec) / 1e6;
    outcome.cpu_seconds = std::max(0.0, reaped_seconds - sandbox_seconds);
    outcome.peak_kib = reaped.usage.ru_maxrss;
    // Killed with the program, the launcher cannot tell its peak: the one seen at the kill.
    if (command.launched && watch.peak_at_kill > 0) outcome.peak_kib = watch.peak_at_kill;
    if (launcher) {
        status = launcher->status;
        outcome.peak_kib = launcher->peak_kib;
        outcome.cpu_seconds = static_cast<double>(launcher->cpu_microseconds) / 1e6;
    }
    if (tree.hasGroup())
        outcome.cpu_seconds = std::max(outcome.cpu_seconds, tree.cpuSeconds() - sandbox_seconds);
    if (tree.group() && tree.group()->holdsMemory()) {
        outcome.peak_kib = std::max(0L, tree.group()->peakKib());
        outcome.memory_exceeded = tree.group()->memoryExceeded();
    }
    outcome.cpu_seconds = std::max(watch.polled_cpu, outcome.cpu_seconds);
    outcome.cpu_exceeded =
        watch.cpu_exceeded || (limits.cpu_seconds > 0 && outcome.cpu_seconds > limits.cpu_seconds);
    outcome.wall_exceeded = watch.wall_exceeded;
    run_cpu_microseconds += static_cast<uint64_t>(outcome.cpu_seconds * 1e6);
    if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

}  // namespace

double cpuSecondsOfRuns() { return static_cast<double>(run_cpu_microseconds) / 1e6; }

namespace {

// Gives path to the run's user: the folder itself, or (a writable path of its isolation, such as
// a validator's feedback folder kept from pass to pass) everything in it too, so that a later
// run's own user may change what an earlier one wrote. Never follows a link.
bool giveToUser(const std::string& path, uid_t uid, bool whole_tree) {
    if (lchown(path.c_str(), uid, uid) != 0) return false;
    if (!whole_tree) return true;
    static thread_local uid_t owner;
    owner = uid;
    return nftw(
               path.c_str(),
               [](const char* entry, const struct stat*, int, FTW*) {
                   return lchown(entry, owner, owner) == 0 ? 0 : -1;
               },
               16, FTW_PHYS) == 0;
}

}  // namespace

StartedRun::StartedRun(const std::vector<std::string>& argv, const std::string& cwd,
                       const Redirects& redirects, const Limits& limits, const Isolation& isolation,
                       const PairStreams& pair)
    : argv_(argv), cwd_(cwd), redirects_(redirects), limits_(limits) {
    RunOutcome& outcome = outcome_;
    if (argv.empty()) {
        outcome.error = "nothing to run";
        return;
    }
    if (!isolation.bwrap.empty() && isolation.launcher.empty()) {
        outcome.error = "the sandbox needs the launcher";
        return;
    }
    makeGroup(isolation, limits, group_);
    // A user of its own, whose folder the run's is; the build's user where none can be had.
    if (isolation.own_user && runUsersAvailable()) {
        user_.emplace();
        std::vector<std::string> folders = {cwd};
        folders.insert(folders.end(), isolation.writable.begin(), isolation.writable.end());
        for (const std::string& folder : folders)
            if (!giveToUser(folder, user_->uid(), folder != cwd)) {
                outcome.error =
                    "cannot give the folder " + folder + " to the run: " + std::strerror(errno);
                return;
            }
    }
    const bool paired = pair.input >= 0;
    RunSetting setting;
    setting.counted_cpu = group_.has_value();
    setting.user = user_ ? user_->uid() : 0;
    setting.environment = redirects.environment;
    setting.pair_streams = paired && !isolation.launcher.empty();
    // Without a group's cap, the count of the user's own tasks caps the program's (the launcher
    // and the sandbox's process are not of its user).
    if (!(group_ && group_->capsTasks())) setting.task_cap = programTasks(isolation, limits);
    command_ = wrapCommand(argv, cwd, isolation, setting);
    helpers_ = (command_.launched ? 1 : 0) + (command_.sandboxed ? 1 : 0);
    if (!pipes_.open(own_, filterOf(command_), command_.launched)) {
        outcome.error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // The streams in the run's folder, made after the folder became the run user's.
    if (redirects.streams_in_folder && !paired) {
        const bool input = redirects.stdin_path != "/dev/null";
        outcome.error = folder_streams_.make(cwd, input ? redirects.stdin_path : "",
                                             !redirects.stdout_path.empty());
        if (!outcome.error.empty()) {
            noteBudgetOf(cwd);
            return;
        }
    }
    const int stdout_file = paired ? -1 : openStdoutFile(redirects, own_, folder_streams_);
    if (stdout_file == -2) {
        outcome.error = "cannot create " + redirects.stdout_path + ": " + std::strerror(errno);
        return;
    }
    ChildPlan plan = planChild(command_, cwd, redirects, limits, pipes_, folder_streams_.input(),
                               stdout_file, group_);
    if (paired && command_.launched) {
        // The launcher holds /dev/null and a pipe of its own; the program alone the pair's.
        plan.stdin_path = "/dev/null";
        plan.pair_input = pair.input;
        plan.pair_output = pair.output;
    } else if (paired) {
        plan.stdin_fd = pair.input;
        plan.out = pair.output;
    }
    outcome.error = openSandboxFiles(command_, own_, plan);
    if (!outcome.error.empty()) return;
    start_ = std::chrono::steady_clock::now();
    const pid_t pid = startChild(plan);
    if (pid < 0) {
        outcome.error = std::string("fork: ") + std::strerror(errno);
        return;
    }
    setpgid(pid, pid);  // also here, so that a kill never misses the group
    pipes_.closeRunsEnds(own_);
    folder_streams_.closeRunsEnds();
    ChildFailure failure{};
    const ssize_t got = read(pipes_.failure[0], &failure, sizeof failure);
    own_.close(pipes_.failure[0]);
    if (got == static_cast<ssize_t>(sizeof failure)) {
        reap(pid);
        outcome.error = describeFailure(failure, argv, cwd, redirects);
        return;
    }
    outcome.started = true;
    exit_fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (exit_fd_ >= 0) own_.add(exit_fd_);
    tree_.emplace(pid, group_ ? &*group_ : nullptr);
    streams_ = RunStreams{
        {pipes_.out[0], pipes_.err[0]}, {&outcome.out, &outcome.err}, redirects.keep_bytes, &own_};
}

std::vector<pid_t> StartedRun::programProcesses() const { return tree_->below(helpers_); }

RunOutcome StartedRun::finish(const Watch& watch) {
    RunOutcome& outcome = outcome_;
    const pid_t pid = tree_->pid();
    // The sandbox's own process is the one started here: read while it is still a zombie.
    const double sandbox_seconds = command_.sandboxed ? zombieOwnSeconds(pid) : 0;
    // Whatever the process started and left behind ends with it; the output it wrote before
    // is still read, but no longer waited for.
    tree_->killAll();
    drainStreams(streams_);
    const Reaped reaped = reap(pid);
    if (watch.interrupted) throw Cancelled();
    const std::optional<LauncherReport> launcher =
        command_.launched ? readLauncherReport(pipes_.launcher[0]) : std::nullopt;
    settleFigures(outcome, reaped, launcher, watch, command_, *tree_, sandbox_seconds, limits_);
    if (redirects_.streams_in_folder) {
        // While the streams still hold what the run put in them.
        noteBudgetOf(cwd_);
        if (!redirects_.stdout_path.empty() && outcome.endedWell())
            outcome.error = folder_streams_.takeOutput(redirects_.stdout_path, limits_.file_bytes);
    }
    return outcome;
}

// The keeper of a run: the command wrapped, the group made, the pipes opened, the new process
// started on its plan (run_child.cpp), watched until it ends (run_watch.cpp), then everything it
// left ended, its output drained, the process reaped and its figures settled.
RunOutcome runLimited(const std::vector<std::string>& argv, const std::string& cwd,
                      const Redirects& redirects, const Limits& limits,
                      const Isolation& isolation) {
    if (!argv.empty() && runsCancelled()) throw Cancelled();
    StartedRun run(argv, cwd, redirects, limits, isolation);
    if (!run.started()) return run.outcome();
    const Watch watch = watchRun(run.tree(), run.exitFd(), run.streams(), limits, run.start());
    return run.finish(watch);
}

std::string firstLine(const std::string& text) {
    size_t start = text.find_first_not_of("\r\n \t");
    if (start == std::string::npos) return "";
    std::string line = text.substr(start, text.find_first_of("\r\n", start) - start);
    return line.size() > 300 ? line.substr(0, 300) + "..." : line;
}

std::string describeEnd(const RunOutcome& run, const std::string& said) {
    if (!run.started || !run.error.empty()) return run.error;
    if (run.cpu_exceeded) return "CPU time over the limit";
    if (run.wall_exceeded) return "wall time over the limit";
    if (run.memory_exceeded) return "memory over the limit";
    if (run.disk_exceeded) return "its folder's disk budget ran out";
    std::string text = run.signal ? "killed by signal " + std::to_string(run.signal)
                                  : "exit code " + std::to_string(run.exit_code);
    std::string line = firstLine(said);
    return line.empty() ? text : text + ": " + line;
}

}  // namespace runner
