// Starts a program for the runner, waits for it and reports what it used. A process forked from
// the package build carries the build's own peak memory as its starting peak; this small
// program, started in its place, forks the real one from its own small image, so that the peak
// the kernel reports for it is the program's alone.
//
//   run_launcher [-f] [-p] [-u USER [-n TASKS]] PROGRAM ARGS...
//
// -f: applies the process filter read from descriptor kFilterFd to the program, just before its
// exec, so that the filter holds for the program alone and not for this launcher.
// -p: the program's standard input and output are descriptors kPairInputFd and kPairOutputFd
// (a pair's pipes, runner/pair_run.h), moved into place in the program and closed here, so that
// the other end sees the stream end as soon as the program closes it, not when the run ends.
// -u: the program runs as the user (and group) of that id, with no other groups; -n: that user
// may have at most TASKS processes and threads (where no control group caps them). The program
// always runs with no_new_privs: a setuid program it starts gains nothing.
//
// In the sandbox it is the first process of the run's process namespace: the program is not,
// so that a signal the program sends itself ends it as anywhere else. Elsewhere it takes that
// part as a subreaper. Either way every process the program leaves behind comes to it: when the
// program has ended, it ends them, and reaps them all, so that the CPU time of every process of
// the run, however deep, is in its report (runner/launcher_report.h). A program that stops
// (SIGSTOP) is ended and reported as killed by that signal. It exits with the program's exit code
// (128 and the signal for a signal). Everything else (streams, limits, folder, groups) it passes
// on as it got it.
#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/launcher_report.h"
#include "runner/run_child.h"

namespace {

long long microseconds(const timeval& time) { return time.tv_sec * 1000000LL + time.tv_usec; }

std::string readFilter() {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = read(runner::kFilterFd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<size_t>(got));
    close(runner::kFilterFd);
    return bytes;
}

struct Start {
    char** argv = nullptr;
    std::string filter;
    uid_t user = 0;  // 0: the launcher's own
    rlim_t tasks = 0;
    bool pair = false;  // -p
};

// In the new process: the program goes first when its group runs out of memory, runs as its own
// user, under the filter, and ends with this launcher.
[[noreturn]] void startProgram(const Start& start) {
    if (start.pair && (dup2(runner::kPairInputFd, 0) != 0 || dup2(runner::kPairOutputFd, 1) != 1 ||
                       close(runner::kPairInputFd) != 0 || close(runner::kPairOutputFd) != 0))
        _exit(127);
    const int adjust = open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC);
    if (adjust >= 0) {
        ssize_t written = write(adjust, "1000", 4);
        (void)written;
        close(adjust);
    }
    // Opened while its folders may still be closed to the program's user.
    const int program = open(start.argv[0], O_PATH | O_CLOEXEC);
    if (program < 0) _exit(127);
    if (start.user != 0) {
        const rlimit tasks{start.tasks, start.tasks};
        if ((start.tasks > 0 && setrlimit(RLIMIT_NPROC, &tasks) != 0) ||
            setgroups(0, nullptr) != 0 || setresgid(start.user, start.user, start.user) != 0 ||
            setresuid(start.user, start.user, start.user) != 0)
            _exit(127);
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // after the change of user, which clears it
    // In every run, sandboxed or not: a setuid program it starts gains nothing.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) _exit(127);
    if (!start.filter.empty()) {
        sock_fprog filter{static_cast<unsigned short>(start.filter.size() / sizeof(sock_filter)),
                          reinterpret_cast<sock_filter*>(const_cast<char*>(start.filter.data()))};
        if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) _exit(127);
    }
    execveat(program, "", start.argv, environ, AT_EMPTY_PATH);
    _exit(127);
}

// What the reaped processes used: the CPU time of all of them, the largest peak.
struct Usage {
    long long cpu_microseconds = 0;
    long peak_kib = 0;
    void add(const rusage& usage) {
        cpu_microseconds += microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
        peak_kib = std::max(peak_kib, usage.ru_maxrss);
    }
};

// Waits for the program, reaping whatever else comes meanwhile; its wait status.
int waitForProgram(pid_t program, Usage& usage) {
    for (;;) {
        int status = 0;
        rusage used{};
        const pid_t pid = wait4(-1, &status, __WALL | WUNTRACED, &used);
        if (pid < 0 && errno == EINTR) continue;
        if (pid < 0) return 127 << 8;  // cannot happen: the program is a child until reaped
        if (pid == program && WIFSTOPPED(status)) {
            kill(program, SIGKILL);
            int killed = 0;
            while (wait4(program, &killed, __WALL, &used) < 0 && errno == EINTR) {
            }
            usage.add(used);
            return WSTOPSIG(status);  // as a wait status: killed by that signal
        }
        if (WIFSTOPPED(status)) continue;
        usage.add(used);
        if (pid == program) return status;
    }
}

// Ends every process left in the run and reaps it: all of the namespace for its first process,
// else the children that came to this subreaper, until none is left.
void endTheRest(Usage& usage) {
    const bool first = getpid() == 1;
    for (;;) {
        if (first) kill(-1, SIGKILL);
        int status = 0;
        rusage used{};
        const pid_t pid = wait4(-1, &status, __WALL | (first ? 0 : WNOHANG), &used);
        if (pid < 0 && errno == EINTR) continue;
        if (pid < 0) return;  // none is left
        if (pid > 0) {
            usage.add(used);
            continue;
        }
        // A subreaper's children are the processes of /proc/self/task/*/children: ended one by
        // one (a process that forks meanwhile is met again at the next look).
        const std::string list = "/proc/self/task/" + std::to_string(getpid()) + "/children";
        const int fd = open(list.c_str(), O_RDONLY | O_CLOEXEC);
        char text[4096];
        const ssize_t got = fd >= 0 ? read(fd, text, sizeof text - 1) : -1;
        if (fd >= 0) close(fd);
        if (got <= 0) {
            // No list to end them by: they are waited for (the runner ends them at its limits).
            if (wait4(-1, &status, __WALL, &used) > 0) usage.add(used);
            continue;
        }
        text[got] = '\0';
        for (char* at = text; *at;) {
            char* end = nullptr;
            const long child = std::strtol(at, &end, 10);
            if (end == at) break;
            kill(static_cast<pid_t>(child), SIGKILL);
            at = end;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Start start;
    bool filtered = false;
    int at = 1;
    for (; at < argc && argv[at][0] == '-'; ++at) {
        if (std::strcmp(argv[at], "-f") == 0) {
            filtered = true;
        } else if (std::strcmp(argv[at], "-p") == 0) {
            start.pair = true;
        } else if (std::strcmp(argv[at], "-u") == 0 && at + 1 < argc) {
            start.user = static_cast<uid_t>(std::strtoul(argv[++at], nullptr, 10));
        } else if (std::strcmp(argv[at], "-n") == 0 && at + 1 < argc) {
            start.tasks = static_cast<rlim_t>(std::strtoul(argv[++at], nullptr, 10));
        } else {
            return 127;
        }
    }
    if (at >= argc) return 127;
    start.argv = argv + at;
    fcntl(runner::kLauncherReportFd, F_SETFD, FD_CLOEXEC);  // the program does not inherit it
    // Nothing else reaches the program: in the sandbox, the file this launcher was started from.
    // A pair's streams stay, for the program alone.
    for (int fd = runner::kLauncherReportFd + 1; fd < runner::kPairInputFd; ++fd) close(fd);
    if (syscall(SYS_close_range, runner::kPairOutputFd + 1, ~0U, 0) != 0)
        for (int fd = runner::kPairOutputFd + 1; fd < 1024; ++fd) close(fd);
    if (!start.pair) {
        close(runner::kPairInputFd);
        close(runner::kPairOutputFd);
    }
    if (filtered && (start.filter = readFilter()).empty()) return 127;
    // Nothing of the same user (the program) may trace this process or read its memory.
    prctl(PR_SET_DUMPABLE, 0);
    if (getpid() != 1) prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t program = fork();
    if (program < 0) return 127;
    if (program == 0) startProgram(start);
    if (start.pair) {
        close(runner::kPairInputFd);
        close(runner::kPairOutputFd);
    }
    Usage usage;
    runner::LauncherReport report;
    report.status = waitForProgram(program, usage);
    endTheRest(usage);
    report.cpu_microseconds = usage.cpu_microseconds;
    report.peak_kib = usage.peak_kib;
    const std::string line = runner::formatLauncherReport(report);
    ssize_t written = write(runner::kLauncherReportFd, line.data(), line.size());
    (void)written;
    // For a caller without the report: the program's exit code, or 128 and its signal.
    return WIFEXITED(report.status) ? WEXITSTATUS(report.status) : 128 + WTERMSIG(report.status);
}
