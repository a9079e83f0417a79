// Starts a program for the runner and reports what the program used. A process forked from the
// package build carries the build's own peak memory as its starting peak; this small program,
// started in its place, forks the real one from its own small image, so that the peak the kernel
// reports for it is the program's alone.
//
//   run_launcher PROGRAM ARGS...
//
// Waits for the program, writes its report (runner/launcher_report.h) and exits. Everything else
// (streams, limits, folder, groups) it passes on as it got it.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runner/launcher_report.h"
#include "runner/process_stat.h"

namespace {

long long microseconds(const timeval& time) { return time.tv_sec * 1000000LL + time.tv_usec; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 127;
    fcntl(runner::kLauncherReportFd, F_SETFD, FD_CLOEXEC);  // the program does not inherit it
    pid_t child = fork();
    if (child < 0) return 127;
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0) {
    }
    // The program's own CPU time, read while it is a zombie.
    const std::optional<runner::ProcessStat> stat = runner::readProcessStat(child);
    runner::LauncherReport report;
    report.own_microseconds = stat ? stat->ownMicroseconds() : 0;
    rusage usage{};
    while (wait4(child, &report.status, 0, &usage) < 0) {
    }
    report.cpu_microseconds = microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
    report.peak_kib = usage.ru_maxrss;
    const std::string line = runner::formatLauncherReport(report);
    ssize_t written = write(runner::kLauncherReportFd, line.data(), line.size());
    (void)written;
    return 0;
}
