/*
 * Measures and ends a run from outside it. A control group, where there is one, gives the CPU
 * time; otherwise, and for peak memory and the list of pids, a walk over /proc hands each process
 * of the tree to a callback. The walk is no frozen picture: processes may start or end meanwhile,
 * so one whose files cannot be read adds nothing.
 */
#include "runner/process_tree.h"

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "runner/process_stat.h"
#include "runner/read_file.h"
#include "runner/run_group.h"

namespace runner {
namespace {

// Visits the process and those below it, 16 levels deep, each with its depth.
void eachInTree(pid_t pid, const std::function<void(pid_t, int)>& visit, int depth = 0) {
    visit(pid, depth);
    if (depth > 16) return;
    std::error_code ignored;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    // The kernel lists children per thread, so the lists of all tasks are read.
    for (const auto& task : std::filesystem::directory_iterator(tasks, ignored)) {
        std::istringstream children(readKernelFile(task.path() / "children"));
        for (pid_t child; children >> child;) eachInTree(child, visit, depth + 1);
    }
}

}  // namespace

double RunTree::cpuSeconds() const {
    if (group_) return group_->cpuSeconds();
    double seconds = 0;
    eachInTree(pid_, [&seconds](pid_t pid, int) {
        // A reaped child has left the tree, so its time counts once, through its parent's cutime
        // and cstime.
        if (std::optional<ProcessStat> stat = readProcessStat(pid))
            seconds += stat->ownSeconds() + stat->reapedSeconds();
    });
    return seconds;
}

long RunTree::peakKib() const {
    long peak = 0;
    eachInTree(pid_, [&peak](pid_t pid, int) {
        const std::string status = readKernelFile("/proc/" + std::to_string(pid) + "/status");
        const size_t at = status.find("VmHWM:");
        // The 6 skips the label: "VmHWM:  5120 kB" gives 5120. A zombie has no such line and
        // leaves the peak as it is.
        if (at != std::string::npos)
            peak = std::max(peak, std::strtol(status.c_str() + at + 6, nullptr, 10));
    });
    return peak;
}

std::vector<pid_t> RunTree::below(int depth) const {
    std::vector<pid_t> found;
    eachInTree(pid_, [&](pid_t pid, int at) {
        if (at >= depth) found.push_back(pid);
    });
    return found;
}

void RunTree::killAll() const {
    // A negative pid addresses the process group, whose id is the child's own pid after
    // setupSession.
    kill(-pid_, SIGKILL);
    if (group_) group_->killAll();
}

double zombieOwnSeconds(pid_t pid) {
    const std::string runtime = readKernelFile("/proc/" + std::to_string(pid) + "/schedstat");
    char* end = nullptr;
    const double nanoseconds = std::strtod(runtime.c_str(), &end);
    // 2500000000 gives 2.5; an unreadable file or a zero falls through to the clock ticks.
    if (end != runtime.c_str() && nanoseconds > 0) return nanoseconds / 1e9;
    const std::optional<ProcessStat> stat = readProcessStat(pid);
    return stat ? stat->ownSeconds() : 0;
}

}  // namespace runner
