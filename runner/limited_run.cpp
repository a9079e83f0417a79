#include "runner/limited_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "runner/read_file.h"
#include "runner/run_group.h"
#include "runner/sandbox.h"

namespace runner {
namespace {

// Raised by cancelRuns(); every run's wait includes it, so that a signal ends them at once.
std::atomic<bool> cancelled{false};
int cancelDescriptor() {
    static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd;
}

// The CPU time of a process itself and of the children it has reaped, from /proc (also while it
// is a zombie); 10 ms ticks.
struct ProcessTimes {
    double own = 0, reaped = 0;
};
ProcessTimes processTimes(pid_t pid) {
    const std::string text = readKernelFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name in parentheses may hold blanks; the numeric fields follow the last ')'.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // After the name: state (field 3) ... utime, stime, cutime, cstime (14 to 17).
    for (int index = 3; index <= 13; ++index) fields >> field;
    unsigned long long ticks[4] = {};
    for (unsigned long long& tick : ticks) fields >> tick;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    return {static_cast<double>(ticks[0] + ticks[1]) / tick,
            static_cast<double>(ticks[2] + ticks[3]) / tick};
}

double treeCpuSeconds(pid_t pid, int depth = 0) {
    const std::string folder = "/proc/" + std::to_string(pid);
    const ProcessTimes times = processTimes(pid);
    double seconds = times.own + times.reaped;
    if (depth > 16) return seconds;
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator(folder + "/task", ignored)) {
        std::istringstream children(readKernelFile(task.path() / "children"));
        for (pid_t child; children >> child;) seconds += treeCpuSeconds(child, depth + 1);
    }
    return seconds;
}

// The largest peak resident memory (VmHWM) of a process and everything below it, in KiB.
long treePeakKib(pid_t pid, int depth = 0) {
    const std::string folder = "/proc/" + std::to_string(pid);
    const std::string status = readKernelFile(folder + "/status");
    size_t at = status.find("VmHWM:");
    long peak = at == std::string::npos ? 0 : std::strtol(status.c_str() + at + 6, nullptr, 10);
    if (depth > 16) return peak;
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator(folder + "/task", ignored)) {
        std::istringstream children(readKernelFile(task.path() / "children"));
        for (pid_t child; children >> child;) peak = std::max(peak, treePeakKib(child, depth + 1));
    }
    return peak;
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

// What the child was doing when it failed before the program started.
enum Step : int { openStdin, bindStreams, joinControlGroup, enterFolder, setLimits, execute };

struct ChildFailure {
    int step;
    int error;
};

[[noreturn]] void failInChild(int report_fd, Step step) {
    const ChildFailure failure{step, errno};
    ssize_t written = write(report_fd, &failure, sizeof failure);
    (void)written;
    _exit(127);
}

// Starts child() as a new process, which ends by exec or _exit. The new process shares this one's
// memory until then and this thread waits meanwhile, as with vfork: a fork would copy the page
// tables of the whole build (tens of MB, many threads) for every run and stall the other threads'
// page faults while it does. child() may therefore only make system calls. Signals stay blocked
// until the child has reset the handlers it inherited, which would otherwise run on this
// process's memory. The program starts with no signal blocked, whatever the build blocks in its
// own threads. The sanitizers cannot follow a process on a stack of its own: there a fork.
pid_t startChild(const std::function<void()>& child) {
#if defined(__SANITIZE_ADDRESS__)
    pid_t pid = fork();
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        child();
    }
    return pid;
#else
    sigset_t all, caller;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &caller);
    static constexpr size_t kStackBytes = 64 * 1024;
    std::unique_ptr<char[]> stack(new char[kStackBytes]);
    auto enter = [](void* child) -> int {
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
        (*static_cast<const std::function<void()>*>(child))();
        _exit(127);
    };
    const pid_t pid = clone(enter, stack.get() + kStackBytes, CLONE_VM | CLONE_VFORK | SIGCHLD,
                            const_cast<std::function<void()>*>(&child));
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

// Descriptors the run owns; closed on every way out.
struct Descriptors {
    std::vector<int> fds;
    int add(int fd) {
        fds.push_back(fd);
        return fd;
    }
    void close(int& fd) {
        if (fd < 0) return;
        ::close(fd);
        fds.erase(std::find(fds.begin(), fds.end(), fd));
        fd = -1;
    }
    ~Descriptors() {
        for (int fd : fds) ::close(fd);
    }
};

// Appends what a pipe holds now to text, up to keep bytes, dropping the rest. False at its end.
bool readSome(int fd, std::string& text, size_t keep) {
    char buffer[1 << 16];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) return false;
    if (text.size() < keep)
        text.append(buffer, std::min(static_cast<size_t>(got), keep - text.size()));
    return true;
}

const std::string& processFilter() {
    static const std::string filter = noNewProcessesFilter();
    return filter;
}

}  // namespace

namespace {
std::atomic<uint64_t> run_cpu_microseconds{0};
}  // namespace

double cpuSecondsOfRuns() { return static_cast<double>(run_cpu_microseconds) / 1e6; }

void cancelRuns() {
    cancelled = true;
    const uint64_t one = 1;
    ssize_t written = write(cancelDescriptor(), &one, sizeof one);
    (void)written;
}

RunOutcome runLimited(const std::vector<std::string>& argv, const std::string& cwd,
                      const Redirects& redirects, const Limits& limits,
                      const Isolation& isolation) {
    RunOutcome outcome;
    if (argv.empty()) {
        outcome.error = "nothing to run";
        return outcome;
    }
    if (cancelled) throw Cancelled();
    const bool sandboxed = !isolation.bwrap.empty();
    const bool filtered = sandboxed && isolation.processes == 0;
    std::vector<std::string> command = argv;
    const bool launched = !isolation.launcher.empty();
    if (sandboxed) {
        SandboxSpec spec;
        spec.bwrap = isolation.bwrap;
        spec.folder = cwd;
        spec.may_fork = !filtered;
        spec.seccomp_fd = 3;
        command = sandboxCommand(spec, argv);
    }
    // The launcher reports on descriptor 5.
    if (launched) command.insert(command.begin(), {isolation.launcher, "5"});
    // Besides the program and what it may start: the launcher and bubblewrap's own process.
    std::optional<RunGroup> group;
    if (isolation.group && RunGroup::supported())
        group.emplace(isolation.processes > 0
                          ? isolation.processes + 1 + (launched ? 1 : 0) + (sandboxed ? 1 : 0)
                          : 0);
    static const std::vector<std::string> no_group;
    const std::vector<std::string>& join_files = group ? group->joinFiles() : no_group;

    // Everything the child needs is prepared here: between fork and exec it may only make
    // system calls, since other threads of this process may hold the allocator's locks.
    std::vector<char*> args;
    for (const std::string& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    rlimit cpu_limit{RLIM_INFINITY, RLIM_INFINITY};
    if (limits.cpu_seconds > 0) {
        // A backstop only: the watch loop below kills the process as soon as it is over.
        rlim_t seconds = static_cast<rlim_t>(std::ceil(limits.cpu_seconds)) + 1;
        cpu_limit = {seconds, seconds + 1};
    }
    rlimit memory_limit{RLIM_INFINITY, RLIM_INFINITY};
    if (limits.memory_bytes > 0) memory_limit = {limits.memory_bytes, limits.memory_bytes};
    rlimit file_limit{RLIM_INFINITY, RLIM_INFINITY};
    if (limits.file_bytes > 0) file_limit = {limits.file_bytes, limits.file_bytes};
    cpu_limit = atMostCurrent(RLIMIT_CPU, cpu_limit);
    memory_limit = atMostCurrent(RLIMIT_AS, memory_limit);
    file_limit = atMostCurrent(RLIMIT_FSIZE, file_limit);

    Descriptors own;
    int report[2], out[2], err[2], filter[2] = {-1, -1}, usage_pipe[2] = {-1, -1};
    // Each pipe is owned as soon as it exists, so that a later one failing closes it.
    auto makePipe = [&own](int ends[2]) {
        if (pipe2(ends, O_CLOEXEC) != 0) return false;
        own.add(ends[0]);
        own.add(ends[1]);
        return true;
    };
    if (!makePipe(report) || !makePipe(out) || !makePipe(err) || (filtered && !makePipe(filter)) ||
        (launched && !makePipe(usage_pipe))) {
        outcome.error = std::string("pipe: ") + std::strerror(errno);
        return outcome;
    }
    if (filtered) {
        // Far smaller than a pipe's buffer: written whole before the child runs.
        const std::string& bytes = processFilter();
        if (write(filter[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            outcome.error = std::string("pipe: ") + std::strerror(errno);
            return outcome;
        }
        own.close(filter[1]);
    }
    const auto start = std::chrono::steady_clock::now();
    auto child = [&]() {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int in = open(redirects.stdin_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) failInChild(report[1], openStdin);
        // Everything moves above the descriptors the program gets, then into place: 0-2 the
        // streams, 3 the process filter for the sandbox, 4 the report of a failed exec, 5 the
        // launcher's report.
        int moved[6];
        const int sources[6] = {in,        out[1],
                                err[1],    filtered ? filter[0] : in,
                                report[1], launched ? usage_pipe[1] : in};
        for (int i = 0; i < 6; ++i)
            if ((moved[i] = fcntl(sources[i], F_DUPFD_CLOEXEC, 6)) < 0)
                failInChild(report[1], bindStreams);
        for (int i = 0; i < 4; ++i)
            if ((i < 3 || filtered) && dup2(moved[i], i) < 0) failInChild(moved[4], bindStreams);
        if (dup3(moved[4], 4, O_CLOEXEC) < 0) failInChild(moved[4], bindStreams);
        if (launched && dup2(moved[5], 5) < 0) failInChild(moved[4], bindStreams);
        if (syscall(SYS_close_range, 6, ~0U, 0) != 0)
            for (int fd = 6; fd < 1024; ++fd) close(fd);
        if (!filtered) close(3);
        if (!launched) close(5);
        if (!joinGroup(join_files)) failInChild(4, joinControlGroup);
        if (chdir(cwd.c_str()) != 0) failInChild(4, enterFolder);
        if (setrlimit(RLIMIT_CPU, &cpu_limit) != 0 || setrlimit(RLIMIT_AS, &memory_limit) != 0 ||
            setrlimit(RLIMIT_FSIZE, &file_limit) != 0)
            failInChild(4, setLimits);
        execv(args[0], args.data());
        failInChild(4, execute);
    };
    pid_t pid = startChild(child);
    if (pid < 0) {
        outcome.error = std::string("fork: ") + std::strerror(errno);
        return outcome;
    }
    setpgid(pid, pid);  // also here, so that a kill never misses the group
    own.close(report[1]);
    own.close(out[1]);
    own.close(err[1]);
    if (launched) own.close(usage_pipe[1]);
    ChildFailure failure{};
    ssize_t got = read(report[0], &failure, sizeof failure);
    own.close(report[0]);

    int status = 0;
    rusage usage{};
    if (got == static_cast<ssize_t>(sizeof failure)) {
        wait4(pid, &status, 0, &usage);
        outcome.error = describeFailure(failure, argv, cwd, redirects);
        return outcome;
    }
    outcome.started = true;
    const int exit_fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (exit_fd >= 0) own.add(exit_fd);

    auto endAll = [&] {
        kill(-pid, SIGKILL);
        if (group) group->killAll();
    };
    double polled_cpu = 0;  // the CPU time last seen while it ran
    long peak_at_kill = 0;  // the peak memory seen when a limit ended it
    auto cpuSoFar = [&] {
        polled_cpu = std::max(polled_cpu, group ? group->cpuSeconds() : treeCpuSeconds(pid));
        return polled_cpu;
    };
    bool killed = false, ended = false, interrupted = false;
    int streams[2] = {out[0], err[0]};
    std::string* texts[2] = {&outcome.out, &outcome.err};
    while (!ended) {
        // Woken by output, by the end of the process or by a cancel; otherwise at the next time
        // the limits must be looked at: soon after a start, then at intervals that shrink as the
        // CPU time left does.
        int timeout = -1;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!killed && limits.cpu_seconds > 0) {
            double left = limits.cpu_seconds - (wall < 0.002 ? 0 : cpuSoFar());
            if (left < 0) {
                outcome.cpu_exceeded = killed = true;
                peak_at_kill = treePeakKib(pid);
                endAll();
            }
            timeout = static_cast<int>(std::clamp(left / 2, 0.001, 0.05) * 1000);
        }
        if (!killed && limits.wall_seconds > 0) {
            double left = limits.wall_seconds - wall;
            if (left < 0) {
                outcome.wall_exceeded = killed = true;
                peak_at_kill = treePeakKib(pid);
                endAll();
            }
            int wall_ms = static_cast<int>(std::max(left, 0.001) * 1000) + 1;
            timeout = timeout < 0 ? wall_ms : std::min(timeout, wall_ms);
        }
        if (exit_fd < 0) timeout = timeout < 0 ? 5 : std::min(timeout, 5);
        pollfd watched[4];
        int stream_of[4] = {-1, -1, -1, -1};
        nfds_t count = 0;
        for (int i = 0; i < 2; ++i)
            if (streams[i] >= 0) {
                stream_of[count] = i;
                watched[count++] = {streams[i], POLLIN, 0};
            }
        if (exit_fd >= 0) watched[count++] = {exit_fd, POLLIN, 0};
        if (!interrupted) watched[count++] = {cancelDescriptor(), POLLIN, 0};
        if (poll(watched, count, timeout) < 0 && errno != EINTR) break;
        for (nfds_t i = 0; i < count; ++i) {
            int s = stream_of[i];
            if (s >= 0 && watched[i].revents != 0 &&
                !readSome(streams[s], *texts[s], redirects.keep_bytes))
                own.close(streams[s]);
        }
        if (cancelled && !interrupted) {
            interrupted = killed = true;
            endAll();
        }
        // Ended, but not yet reaped: its number cannot be taken by another process while the
        // rest of its process group is ended below.
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid)
            ended = true;
    }
    // The sandbox's own process (which makes the namespaces) is not the program: its time is
    // taken off, read while it is still a zombie, in nanoseconds where the kernel tells them.
    double sandbox_seconds = 0;
    if (sandboxed && !launched) {
        const std::string runtime = readKernelFile("/proc/" + std::to_string(pid) + "/schedstat");
        char* end = nullptr;
        const double nanoseconds = std::strtod(runtime.c_str(), &end);
        sandbox_seconds =
            end != runtime.c_str() && nanoseconds > 0 ? nanoseconds / 1e9 : processTimes(pid).own;
    }
    // Whatever the process started and left behind ends with it; the output it wrote before
    // is still read, but no longer waited for.
    endAll();
    for (int i = 0; i < 2; ++i)
        while (streams[i] >= 0) {
            pollfd probe = {streams[i], POLLIN, 0};
            if (poll(&probe, 1, 100) <= 0 || !readSome(streams[i], *texts[i], redirects.keep_bytes))
                own.close(streams[i]);
        }
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (interrupted) throw Cancelled();

    outcome.cpu_seconds =
        static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    outcome.peak_kib = usage.ru_maxrss;
    // Killed with the program, the launcher cannot tell its peak: the one seen at the kill.
    if (launched && peak_at_kill > 0) outcome.peak_kib = peak_at_kill;
    if (launched) {
        // What the launcher saw of the program; nothing when the run was killed with it.
        std::string said;
        while (readSome(usage_pipe[0], said, 256)) {
        }
        int program_status = 0;
        long long cpu_us = 0, own_us = 0;
        long peak = 0;
        if (std::sscanf(said.c_str(), "%d %lld %ld %lld", &program_status, &cpu_us, &peak,
                        &own_us) == 4) {
            status = program_status;
            outcome.peak_kib = peak;
            outcome.cpu_seconds = static_cast<double>(cpu_us) / 1e6;
            if (sandboxed) sandbox_seconds = static_cast<double>(own_us) / 1e6;
        }
    }
    if (group) outcome.cpu_seconds = std::max(outcome.cpu_seconds, group->cpuSeconds());
    outcome.cpu_seconds =
        std::max(polled_cpu, std::max(0.0, outcome.cpu_seconds - sandbox_seconds));
    if (limits.cpu_seconds > 0 && outcome.cpu_seconds > limits.cpu_seconds)
        outcome.cpu_exceeded = true;
    run_cpu_microseconds += static_cast<uint64_t>(outcome.cpu_seconds * 1e6);
    if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

std::string firstLine(const std::string& text) {
    size_t start = text.find_first_not_of("\r\n \t");
    if (start == std::string::npos) return "";
    std::string line = text.substr(start, text.find_first_of("\r\n", start) - start);
    return line.size() > 300 ? line.substr(0, 300) + "..." : line;
}

std::string describeEnd(const RunOutcome& run, const std::string& said) {
    if (!run.started) return run.error;
    if (run.cpu_exceeded) return "CPU time over the limit";
    if (run.wall_exceeded) return "wall time over the limit";
    std::string text = run.signal ? "killed by signal " + std::to_string(run.signal)
                                  : "exit code " + std::to_string(run.exit_code);
    std::string line = firstLine(said);
    return line.empty() ? text : text + ": " + line;
}

}  // namespace runner
