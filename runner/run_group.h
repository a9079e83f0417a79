// The processes of one run as a control group: the kernel adds up the CPU time of all of them
// (also of children that nobody waits for), holds their memory (processes, threads, memory files,
// tmpfs pages, socket buffers) to one budget with no swap, caps how many tasks there are, and
// ends them all, so that none outlives the run. Each of these is taken from the hierarchy of this
// machine that serves it: cgroup v2 (cpu.stat, cgroup.kill, and memory and pids where those
// controllers are enabled for its groups) or cgroup v1 (cpuacct, memory, pids). The groups are
// made under this process's own groups; on v2 as root, where its own group cannot enable
// controllers for groups below it, at the root of the hierarchy. Where a piece cannot be had, the
// group goes without it and groupSupport() says why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/group_layout.h"

namespace runner {

struct GroupBudget {
    uint64_t memory_bytes = 0;  // 0: none
    int max_tasks = 0;          // processes and threads together; 0: no cap
};

// How this machine's control groups serve each piece: "" where they do not (why_not says why).
struct GroupSupport {
    std::string cpu;     // the CPU time of every process of the run
    std::string kill;    // every process of the run ended
    std::string memory;  // the memory budget
    std::string swap;    // no swap for the run's memory
    std::string tasks;   // the cap on tasks
    std::string why_not;
};

class RunGroup {
public:
    // What a group can have here: checked once, by making one with every piece.
    static const GroupSupport& support();
    // Whether groups can be made here: the CPU time of every process counted, and all ended.
    static bool supported();

    // A new group with the budget's pieces that the machine supports; inactive when groups are
    // not supported or this one cannot be made.
    explicit RunGroup(const GroupBudget& budget = {});
    // The same on a given layout, with every piece of the budget that the layout has.
    RunGroup(const GroupLayout& layout, const GroupBudget& budget);
    ~RunGroup();  // ends whatever still runs in the group, then removes it
    RunGroup(const RunGroup&) = delete;
    RunGroup& operator=(const RunGroup&) = delete;

    bool active() const { return !folders_.empty(); }
    bool holdsMemory() const { return !memory_folder_.empty(); }
    bool capsTasks() const { return !tasks_.empty(); }

    // The files a new process writes "0" to, between fork and exec, to join the group.
    const std::vector<std::string>& joinFiles() const { return join_files_; }

    double cpuSeconds() const;    // CPU time of every process that was in the group; -1 inactive
    long peakKib() const;         // the most memory the group held; -1 without the memory piece
    bool memoryExceeded() const;  // its memory budget made the kernel end a process
    std::vector<int> processes() const;  // the processes in the group now
    void killAll();                      // SIGKILL to every process in the group until none is left

private:
    std::vector<std::string> folders_;  // each hierarchy's folder of the group
    std::vector<std::string> join_files_;
    std::string cpu_file_, kill_file_, procs_file_, memory_folder_;
    bool v2_ = false, v2_memory_ = false;  // the CPU time and the memory from cgroup v2
    std::string swap_, tasks_;             // what holds swap and the tasks, "" nothing
};

// Joins the groups: only system calls, safe between fork and exec. False when a write failed.
bool joinGroup(const std::vector<std::string>& join_files);

}  // namespace runner
