// The processes of one run as the runner sees them from outside: the process it started with
// its process group, and the run's control group where it has one.
#pragma once

#include <sys/types.h>

#include <vector>

namespace runner {

class RunGroup;

class RunTree {
public:
    RunTree(pid_t pid, RunGroup* group) : pid_(pid), group_(group) {}

    pid_t pid() const { return pid_; }
    bool hasGroup() const { return group_ != nullptr; }
    const RunGroup* group() const { return group_; }

    // The CPU time of every process of the run so far: the control group's count, else the
    // /proc tree below the process (its own time and that of the children it reaped).
    double cpuSeconds() const;
    // The largest peak resident memory (VmHWM) of the process and everything below it, in KiB.
    long peakKib() const;
    // The processes at least depth levels below the process (0: it too), as /proc shows them now.
    std::vector<pid_t> below(int depth) const;
    // SIGKILL to the process group and to everything in the control group.
    void killAll() const;

private:
    pid_t pid_;
    RunGroup* group_;
};

// The CPU time of a process itself while it is a zombie, in nanoseconds where the kernel tells
// them (schedstat), else in clock ticks.
double zombieOwnSeconds(pid_t pid);

}  // namespace runner
