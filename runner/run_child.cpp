#include "runner/run_child.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include "runner/launcher_report.h"
#include "runner/run_group.h"
#include "runner/sandbox.h"

namespace runner {
namespace {

// What the new process was doing when it failed before the program started.
enum Step : int { openStdin, bindStreams, joinControlGroup, enterFolder, setLimits, execute };

[[noreturn]] void fail(int report_fd, Step step) {
    const ChildFailure failure{step, errno};
    ssize_t written = write(report_fd, &failure, sizeof failure);
    (void)written;
    _exit(127);
}

// Its own process group, and killed when the runner's thread is gone.
void setupSession() {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// Everything moves above the descriptors the program gets, then into place: 0-2 the streams,
// kFilterFd the filter, kFailureFd the failure report, kLauncherReportFd the launcher's report,
// a sandboxed run's files and a pair's streams; nothing else stays open.
void setupDescriptors(const ChildPlan& plan) {
    const int in = plan.stdin_fd >= 0 ? plan.stdin_fd : open(plan.stdin_path, O_RDONLY | O_CLOEXEC);
    if (in < 0) fail(plan.failure, openStdin);
    const bool filtered = plan.filter >= 0, launched = plan.launcher >= 0,
               sandboxed = plan.launcher_file >= 0, paired = plan.pair_input >= 0;
    constexpr int kAbove = kPairOutputFd + 1;
    const int sources[kAbove] = {in,
                                 plan.out,
                                 plan.err,
                                 filtered ? plan.filter : in,
                                 plan.failure,
                                 launched ? plan.launcher : in,
                                 sandboxed ? plan.launcher_file : in,
                                 sandboxed ? plan.program_file : in,
                                 paired ? plan.pair_input : in,
                                 paired ? plan.pair_output : in};
    int moved[kAbove];
    for (int i = 0; i < kAbove; ++i)
        if ((moved[i] = fcntl(sources[i], F_DUPFD_CLOEXEC, kAbove)) < 0)
            fail(plan.failure, bindStreams);
    for (int i = 0; i <= kFilterFd; ++i)
        if ((i < kFilterFd || filtered) && dup2(moved[i], i) < 0)
            fail(moved[kFailureFd], bindStreams);
    if (dup3(moved[kFailureFd], kFailureFd, O_CLOEXEC) < 0) fail(moved[kFailureFd], bindStreams);
    if (launched && dup2(moved[kLauncherReportFd], kLauncherReportFd) < 0)
        fail(moved[kFailureFd], bindStreams);
    for (int fd : {kLauncherFileFd, kProgramFileFd})
        if (sandboxed && dup2(moved[fd], fd) < 0) fail(moved[kFailureFd], bindStreams);
    for (int fd : {kPairInputFd, kPairOutputFd})
        if (paired && dup2(moved[fd], fd) < 0) fail(moved[kFailureFd], bindStreams);
    if (syscall(SYS_close_range, kAbove, ~0U, 0) != 0)
        for (int fd = kAbove; fd < 1024; ++fd) close(fd);
    if (!filtered) close(kFilterFd);
    if (!launched) close(kLauncherReportFd);
    if (!sandboxed) {
        close(kLauncherFileFd);
        close(kProgramFileFd);
    }
    if (!paired) {
        close(kPairInputFd);
        close(kPairOutputFd);
    }
}

void setupGroup(const ChildPlan& plan) {
    if (!joinGroup(*plan.join_files)) fail(kFailureFd, joinControlGroup);
}

void setupFolder(const ChildPlan& plan) {
    if (chdir(plan.folder) != 0) fail(kFailureFd, enterFolder);
}

void setupLimits(const ChildPlan& plan) {
    if (setrlimit(RLIMIT_CPU, &plan.cpu) != 0 || setrlimit(RLIMIT_AS, &plan.memory) != 0 ||
        setrlimit(RLIMIT_FSIZE, &plan.file) != 0 || setrlimit(RLIMIT_STACK, &plan.stack) != 0)
        fail(kFailureFd, setLimits);
}

[[noreturn]] void runChild(const ChildPlan& plan) {
    setupSession();
    setupDescriptors(plan);
    setupGroup(plan);
    setupFolder(plan);
    setupLimits(plan);
    execve(plan.args[0], plan.args.data(), plan.env.data());
    fail(kFailureFd, execute);
}

// A limit as wanted, but never above the limit this process itself runs under: a limit only
// goes down, and "no limit" keeps the one in force.
rlimit atMostCurrent(int resource, rlimit wanted) {
    rlimit current;
    if (getrlimit(resource, &current) != 0) return wanted;
    wanted.rlim_max = std::min(wanted.rlim_max, current.rlim_max);
    wanted.rlim_cur = std::min({wanted.rlim_cur, current.rlim_cur, wanted.rlim_max});
    return wanted;
}

// The stack as asked for, even above the soft limit in force (the shell's `ulimit -s`), which
// must not decide a verdict; never above the hard limit. 0 keeps the one in force.
rlimit stackOf(uint64_t bytes) {
    rlimit current{RLIM_INFINITY, RLIM_INFINITY};
    getrlimit(RLIMIT_STACK, &current);
    if (bytes == 0) return current;
    const rlim_t size = std::min<rlim_t>(bytes, current.rlim_max);
    return {size, size};
}

rlimit limitOf(uint64_t value) {
    return value > 0 ? rlimit{value, value} : rlimit{RLIM_INFINITY, RLIM_INFINITY};
}

}  // namespace

void setChildLimits(ChildPlan& plan, const Limits& limits) {
    plan.cpu = {RLIM_INFINITY, RLIM_INFINITY};
    if (limits.cpu_seconds > 0) {
        rlim_t seconds = static_cast<rlim_t>(std::ceil(limits.cpu_seconds)) + 1;
        plan.cpu = {seconds, seconds + 1};
    }
    plan.cpu = atMostCurrent(RLIMIT_CPU, plan.cpu);
    plan.memory = atMostCurrent(RLIMIT_AS, limitOf(limits.memory_bytes));
    plan.file = atMostCurrent(RLIMIT_FSIZE, limitOf(limits.file_bytes));
    plan.stack = stackOf(limits.stack_bytes);
}

// The new process shares this one's memory until its exec or _exit and this thread waits
// meanwhile, as with vfork: a fork would copy the page tables of the whole build (tens of MB,
// many threads) for every run and stall the other threads' page faults while it does. Signals
// stay blocked until the new process has reset the handlers it inherited, which would otherwise
// run on this process's memory. The program starts with no signal blocked, whatever the build
// blocks in its own threads. The sanitizers cannot follow a process on a stack of its own:
// there a fork.
pid_t startChild(const ChildPlan& plan) {
#if defined(__SANITIZE_ADDRESS__)
    pid_t pid = fork();
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        runChild(plan);
    }
    return pid;
#else
    sigset_t all, caller;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &caller);
    static constexpr size_t kStackBytes = 64 * 1024;
    std::unique_ptr<char[]> stack(new char[kStackBytes]);
    auto enter = [](void* plan) -> int {
        for (int sig = 1; sig < NSIG; ++sig) {
            struct sigaction action;
            if (sigaction(sig, nullptr, &action) != 0 || action.sa_handler == SIG_IGN ||
                action.sa_handler == SIG_DFL)
                continue;
            action.sa_handler = SIG_DFL;
            action.sa_flags = 0;
            sigaction(sig, &action, nullptr);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        runChild(*static_cast<const ChildPlan*>(plan));
    };
    const pid_t pid = clone(enter, stack.get() + kStackBytes, CLONE_VM | CLONE_VFORK | SIGCHLD,
                            const_cast<ChildPlan*>(&plan));
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &caller, nullptr);
    errno = error;
    return pid;
#endif
}

std::string describeFailure(const ChildFailure& failure, const std::vector<std::string>& argv,
                            const std::string& cwd, const Redirects& redirects) {
    const std::string program = argv[0], error = std::strerror(failure.error);
    switch (failure.step) {
    case openStdin:
        return "cannot open standard input " + redirects.stdin_path + " for " + program + ": " +
               error;
    case bindStreams: return "cannot bind the standard streams of " + program + ": " + error;
    case joinControlGroup: return "cannot put " + program + " in its control group: " + error;
    case enterFolder: return "cannot enter the folder " + cwd + " for " + program + ": " + error;
    case setLimits: return "cannot set the limits of " + program + ": " + error;
    default: return "cannot run " + program + ": " + error;
    }
}

}  // namespace runner
