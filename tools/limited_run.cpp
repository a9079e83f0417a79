#include "limited_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace runner {
namespace {

// CPU time used so far by a running process, from /proc; -1 when it cannot be read.
double cpuSecondsSoFar(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold blanks; the numeric fields follow the last ')'.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // After the name: state (field 3) ... utime (14) and stime (15).
    for (int index = 3; index <= 13; ++index) fields >> field;
    unsigned long long utime = 0, stime = 0;
    if (!(fields >> utime >> stime)) return -1;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A limit as wanted, but never above the hard limit this process itself runs under: raising it is
// not permitted, and "no limit" then keeps the one in force.
rlimit atMostCurrent(int resource, rlimit wanted) {
    rlimit current;
    if (getrlimit(resource, &current) != 0 || current.rlim_max == RLIM_INFINITY) return wanted;
    if (wanted.rlim_max == RLIM_INFINITY || wanted.rlim_max > current.rlim_max)
        wanted.rlim_max = current.rlim_max;
    if (wanted.rlim_cur == RLIM_INFINITY || wanted.rlim_cur > wanted.rlim_max)
        wanted.rlim_cur = wanted.rlim_max;
    return wanted;
}

// What the child was doing when it failed before the program started.
enum Step : int { openStdin, openStdout, openStderr, bindStreams, enterFolder, setLimits, execute };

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

std::string describeFailure(const ChildFailure& failure, const std::vector<std::string>& argv,
                            const std::string& cwd, const Redirects& redirects) {
    const std::string program = argv[0], error = std::strerror(failure.error);
    switch (failure.step) {
    case openStdin:
        return "cannot open standard input " + redirects.stdin_path + " for " + program + ": " +
               error;
    case openStdout:
        return "cannot open standard output " + redirects.stdout_path + " for " + program + ": " +
               error;
    case openStderr:
        return "cannot open standard error " + redirects.stderr_path + " for " + program + ": " +
               error;
    case bindStreams: return "cannot bind the standard streams of " + program + ": " + error;
    case enterFolder: return "cannot enter the folder " + cwd + " for " + program + ": " + error;
    case setLimits: return "cannot set the limits of " + program + ": " + error;
    default: return "cannot run " + program + ": " + error;
    }
}

}  // namespace

RunOutcome runLimited(const std::vector<std::string>& argv, const std::string& cwd,
                      const Redirects& redirects, const Limits& limits) {
    RunOutcome outcome;
    if (argv.empty()) {
        outcome.error = "nothing to run";
        return outcome;
    }
    // Everything the child needs is prepared here: between fork and exec it may only make
    // system calls, since other threads of this process may hold the allocator's locks.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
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

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        outcome.error = std::string("pipe: ") + std::strerror(errno);
        return outcome;
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) {
        outcome.error = std::string("fork: ") + std::strerror(errno);
        close(report[0]);
        close(report[1]);
        return outcome;
    }
    if (pid == 0) {
        close(report[0]);
        setpgid(0, 0);
        int in = open(redirects.stdin_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) failInChild(report[1], openStdin);
        int out = open(redirects.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) failInChild(report[1], openStdout);
        int err = open(redirects.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (err < 0) failInChild(report[1], openStderr);
        if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            failInChild(report[1], bindStreams);
        if (chdir(cwd.c_str()) != 0) failInChild(report[1], enterFolder);
        if (setrlimit(RLIMIT_CPU, &cpu_limit) != 0 || setrlimit(RLIMIT_AS, &memory_limit) != 0 ||
            setrlimit(RLIMIT_FSIZE, &file_limit) != 0)
            failInChild(report[1], setLimits);
        execv(args[0], args.data());
        failInChild(report[1], execute);
    }
    setpgid(pid, pid);  // also here, so that a kill never misses the group
    close(report[1]);
    ChildFailure failure{};
    ssize_t got = read(report[0], &failure, sizeof failure);
    close(report[0]);

    int status = 0;
    rusage usage{};
    if (got == static_cast<ssize_t>(sizeof failure)) {
        wait4(pid, &status, 0, &usage);
        outcome.error = describeFailure(failure, argv, cwd, redirects);
        return outcome;
    }
    outcome.started = true;

    // Poll often at first, so that short runs end without delay, then settle to a few ms.
    auto pause = std::chrono::microseconds(200);
    bool killed = false;
    for (;;) {
        pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) {
            outcome.started = false;
            outcome.error = std::string("wait4: ") + std::strerror(errno);
            return outcome;
        }
        if (!killed) {
            double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (limits.cpu_seconds > 0 && cpuSecondsSoFar(pid) > limits.cpu_seconds) {
                outcome.cpu_exceeded = true;
                killed = true;
            } else if (limits.wall_seconds > 0 && wall > limits.wall_seconds) {
                outcome.wall_exceeded = true;
                killed = true;
            }
            if (killed) kill(-pid, SIGKILL);
        }
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(5)) pause *= 2;
    }
    if (killed) kill(-pid, SIGKILL);  // anything the process left behind in its group

    outcome.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    outcome.peak_kib = usage.ru_maxrss;
    if (limits.cpu_seconds > 0 && outcome.cpu_seconds > limits.cpu_seconds) outcome.cpu_exceeded = true;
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
