// Starts a program for the runner and reports what the program used. A process forked from the
// package build carries the build's own peak memory as its starting peak; this small program,
// started in its place, forks the real one from its own small image, so that the peak the kernel
// reports for it is the program's alone.
//
//   run_launcher FD PROGRAM ARGS...
//
// Waits for the program, writes "<wait status> <CPU microseconds> <peak KiB> <own CPU
// microseconds>" to descriptor FD (own: the program's process itself, without what it waited
// for) and exits. Everything else (streams, limits, folder, groups) it passes on as it got it.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long long microseconds(const timeval& time) { return time.tv_sec * 1000000LL + time.tv_usec; }

// The process's own CPU time while it is a zombie, from /proc, in microseconds; 0 if unknown.
long long ownMicroseconds(pid_t pid) {
    char path[64], text[1024];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return 0;
    text[got] = '\0';
    const char* fields = std::strrchr(text, ')');
    unsigned long long utime = 0, stime = 0;
    // After the name: state (field 3) ... utime (14) and stime (15).
    if (!fields || std::sscanf(fields + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu",
                               &utime, &stime) != 2)
        return 0;
    return static_cast<long long>((utime + stime) * 1000000ULL / sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 127;
    const int report = std::atoi(argv[1]);
    fcntl(report, F_SETFD, FD_CLOEXEC);  // the program does not inherit it
    pid_t child = fork();
    if (child < 0) return 127;
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execv(argv[2], argv + 2);
        _exit(127);
    }
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0) {
    }
    const long long own = ownMicroseconds(child);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
    }
    char line[128];
    int length = std::snprintf(line, sizeof line, "%d %lld %ld %lld\n", status,
                               microseconds(usage.ru_utime) + microseconds(usage.ru_stime),
                               usage.ru_maxrss, own);
    ssize_t written = write(report, line, static_cast<size_t>(length));
    (void)written;
    return 0;
}
