// The processes of one run as a control group: the kernel adds up the CPU time of all of them
// (also of children that nobody waits for), caps how many there are, and lists them, so that none
// outlives the run. Made from the cgroup v1 controller cpuacct (and pids for a cap), under this
// process's own groups, where this process may create groups; elsewhere the group is inactive
// and the runner relies on what the process it started reports.
#pragma once

#include <string>
#include <vector>

namespace runner {

class RunGroup {
public:
    // Whether groups with a cap can be made here (checked once, by making one).
    static bool supported();

    // A new group; max_tasks > 0 caps its processes and threads together. Inactive when groups
    // are not supported or this one cannot be made.
    explicit RunGroup(int max_tasks = 0);
    ~RunGroup();  // ends whatever still runs in the group, then removes it
    RunGroup(const RunGroup&) = delete;
    RunGroup& operator=(const RunGroup&) = delete;

    bool active() const { return !folders_.empty(); }

    // The files a new process writes "0" to, between fork and exec, to join the group.
    const std::vector<std::string>& joinFiles() const { return join_files_; }

    double cpuSeconds() const;  // CPU time of every process that was in the group; -1 inactive
    std::vector<int> processes() const;  // the processes in the group now
    void killAll();                      // SIGKILL to every process in the group until none is left

private:
    std::vector<std::string> folders_;  // one per controller
    std::vector<std::string> join_files_;
    std::string cpu_file_;
};

// Joins the groups: only system calls, safe between fork and exec. False when a write failed.
bool joinGroup(const std::vector<std::string>& join_files);

}  // namespace runner
