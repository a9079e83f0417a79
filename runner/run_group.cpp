#include "runner/run_group.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <thread>

#include "runner/read_file.h"

namespace runner {
namespace {

// Waits a little before looking again, longer each time: a killed process leaves its group
// within a fraction of a millisecond on an idle machine, later on a busy one.
void backOff(int attempt) {
    std::this_thread::sleep_for(std::chrono::microseconds(50 << std::min(attempt, 7)));
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The number after key in a kernel file of "key value" lines; -1 when it is not there.
long long keyed(const std::string& path, const std::string& key) {
    std::istringstream lines(readKernelFile(path));
    for (std::string name; lines >> name;) {
        long long value = 0;
        if (!(lines >> value)) return -1;
        if (name == key) return value;
    }
    return -1;
}

// The number a kernel file holds; -1 when it holds none.
long long number(const std::string& path) {
    const std::string text = readKernelFile(path);
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() ? -1 : value;
}

// Whether the machine has no swap at all: then memory cannot go to swap, budget or not.
bool noSwap() {
    std::istringstream lines(readKernelFile("/proc/swaps"));
    std::string header, device;
    std::getline(lines, header);
    return !(lines >> device);
}

// Whether name is a group of a build whose process no longer exists: package_build.<pid>.<n>
// for a run's group in v1 (per_run), package_build.<pid> for a v2 build group.
bool ofDeadBuild(const char* name, bool per_run) {
    int pid = 0;
    char rest = 0;
    const int matched =
        std::sscanf(name, per_run ? "package_build.%d.%c" : "package_build.%d%c", &pid, &rest);
    return matched == (per_run ? 2 : 1) && pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

// Ends what a dead build's run left in its group (a sandbox caught in its set-up when its build
// was killed, say), then removes the group; a few tries while the processes exit.
void endAndRemove(const std::string& group) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (rmdir(group.c_str()) == 0 || errno != EBUSY) return;
        if (!writeKernelFile(group + "/cgroup.kill", "1")) {
            std::istringstream list(readKernelFile(group + "/cgroup.procs"));
            for (int pid; list >> pid;) kill(pid, SIGKILL);
        }
        backOff(attempt);
    }
}

void removeEach(const std::string& parent, bool per_run) {
    DIR* folder = parent.empty() ? nullptr : opendir(parent.c_str());
    if (!folder) return;
    while (dirent* entry = readdir(folder)) {
        if (!ofDeadBuild(entry->d_name, per_run)) continue;
        const std::string group = parent + "/" + entry->d_name;
        if (DIR* runs = per_run ? nullptr : opendir(group.c_str())) {
            while (dirent* run = readdir(runs))
                if (run->d_type == DT_DIR && run->d_name[0] != '.')
                    endAndRemove(group + "/" + run->d_name);
            closedir(runs);
        }
        endAndRemove(group);
    }
    closedir(folder);
}

// Removes the groups that builds killed outright (SIGKILL) left behind: those named after a
// process that no longer exists, with whatever still runs in them.
void removeStaleGroups(const GroupLayout& layout) {
    for (const std::string& parent : {layout.v1_cpuacct, layout.v1_memory, layout.v1_pids})
        removeEach(parent, true);
    // A v2 build group, with its runs' groups in it.
    removeEach(layout.v2_base, false);
}

}  // namespace

const GroupSupport& RunGroup::support() {
    static const GroupSupport found = [] {
        const GroupLayout& layout = machineGroupLayout();
        GroupSupport support;
        support.why_not = layout.why_not;
        const GroupBudget every{uint64_t{1} << 30, 64};
        // The group alone, then every piece at once, else each piece on its own.
        const RunGroup alone(layout, {});
        if (!alone.active()) {
            if (support.why_not.empty()) support.why_not = "cannot make a group for a run; ";
            support.why_not.resize(support.why_not.size() - 2);  // the last "; "
            return support;
        }
        removeStaleGroups(layout);
        support.cpu = alone.v2_ ? "cgroup v2 cpu.stat" : "cgroup v1 cpuacct";
        support.kill = alone.kill_file_.empty() ? "every process its group lists, killed"
                                                : "cgroup v2 cgroup.kill";
        std::optional<RunGroup> whole, memory, tasks;
        whole.emplace(layout, every);
        const RunGroup* with_memory = &*whole;
        const RunGroup* with_tasks = &*whole;
        if (!whole->active()) {
            with_memory = &memory.emplace(layout, GroupBudget{every.memory_bytes, 0});
            with_tasks = &tasks.emplace(layout, GroupBudget{0, every.max_tasks});
        }
        if (with_memory->active() && with_memory->holdsMemory()) {
            support.memory = with_memory->v2_memory_ ? "cgroup v2 memory.max"
                                                     : "cgroup v1 memory.limit_in_bytes";
            support.swap = with_memory->swap_;
            if (support.swap.empty()) support.why_not += "swap is not held to the budget; ";
        } else if (layout.why_not.find("memory") == std::string::npos) {
            support.why_not += "no memory controller for a run's group; ";
        }
        if (with_tasks->active() && !with_tasks->tasks_.empty())
            support.tasks = with_tasks->tasks_;
        else if (layout.why_not.find("pids") == std::string::npos)
            support.why_not += "no pids controller for a run's group; ";
        if (!support.why_not.empty()) support.why_not.resize(support.why_not.size() - 2);
        return support;
    }();
    return found;
}

bool RunGroup::supported() { return !support().cpu.empty(); }

RunGroup::RunGroup(const GroupBudget& budget)
    : RunGroup(machineGroupLayout(), {support().memory.empty() ? 0 : budget.memory_bytes,
                                      support().tasks.empty() ? 0 : budget.max_tasks}) {}

RunGroup::RunGroup(const GroupLayout& layout, const GroupBudget& budget) {
    static std::atomic<unsigned> counter{0};
    const std::string number = std::to_string(counter++);
    const std::string v1_name = "/package_build." + std::to_string(getpid()) + "." + number;
    bool made = true;
    // Each folder costs every run one made, joined and removed.
    auto add = [&](const std::string& folder) {
        made = made && mkdir(folder.c_str(), 0755) == 0;
        if (!made) return false;
        folders_.push_back(folder);
        join_files_.push_back(folder + "/cgroup.procs");
        return true;
    };
    auto set = [&](const std::string& file, const std::string& value) {
        made = made && writeKernelFile(file, value);
    };
    const std::string memory = std::to_string(budget.memory_bytes);
    const std::string tasks = std::to_string(budget.max_tasks);
    if (!layout.v2_build_group.empty()) {
        const std::string folder = layout.v2_build_group + "/" + number;
        if (add(folder)) {
            v2_ = true;
            cpu_file_ = folder + "/cpu.stat";
            procs_file_ = folder + "/cgroup.procs";
            if (exists(folder + "/cgroup.kill")) kill_file_ = folder + "/cgroup.kill";
            if (budget.memory_bytes > 0 && layout.v2_memory) {
                memory_folder_ = folder;
                v2_memory_ = true;
                set(folder + "/memory.max", memory);
                if (exists(folder + "/memory.swap.max")) {
                    set(folder + "/memory.swap.max", "0");
                    swap_ = "cgroup v2 memory.swap.max";
                }
            }
            if (budget.max_tasks > 0 && layout.v2_pids) {
                set(folder + "/pids.max", tasks);
                tasks_ = "cgroup v2 pids.max";
            }
        }
    } else if (!layout.v1_cpuacct.empty() && add(layout.v1_cpuacct + v1_name)) {
        cpu_file_ = folders_.back() + "/cpuacct.usage";
        procs_file_ = folders_.back() + "/cgroup.procs";
    }
    if (budget.memory_bytes > 0 && !layout.v2_memory && !layout.v1_memory.empty() &&
        add(layout.v1_memory + v1_name)) {
        memory_folder_ = folders_.back();
        set(memory_folder_ + "/memory.limit_in_bytes", memory);
        if (layout.v1_memsw) {
            set(memory_folder_ + "/memory.memsw.limit_in_bytes", memory);
            swap_ = "cgroup v1 memory.memsw.limit_in_bytes";
        }
    }
    if (budget.max_tasks > 0 && !layout.v2_pids && !layout.v1_pids.empty() &&
        add(layout.v1_pids + v1_name)) {
        set(folders_.back() + "/pids.max", tasks);
        tasks_ = "cgroup v1 pids.max";
    }
    if (swap_.empty() && !memory_folder_.empty() && noSwap()) swap_ = "no swap on this machine";
    if (made && !cpu_file_.empty()) return;
    for (const std::string& folder : folders_) rmdir(folder.c_str());
    folders_.clear();
    join_files_.clear();
    memory_folder_.clear();
    tasks_.clear();
}

RunGroup::~RunGroup() {
    if (!active()) return;
    killAll();
    // A killed process leaves its group only once it has fully exited.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (const std::string& folder : folders_)
        for (int attempt = 0; rmdir(folder.c_str()) != 0 && errno == EBUSY &&
                              std::chrono::steady_clock::now() < deadline;
             ++attempt)
            backOff(attempt);
}

double RunGroup::cpuSeconds() const {
    if (!active()) return -1;
    const long long used = v2_ ? keyed(cpu_file_, "usage_usec") : number(cpu_file_);
    if (used < 0) return -1;
    return static_cast<double>(used) / (v2_ ? 1e6 : 1e9);
}

long RunGroup::peakKib() const {
    if (memory_folder_.empty()) return -1;
    const long long bytes =
        number(memory_folder_ + (v2_memory_ ? "/memory.peak" : "/memory.max_usage_in_bytes"));
    return bytes < 0 ? -1 : static_cast<long>(bytes / 1024);
}

bool RunGroup::memoryExceeded() const {
    if (memory_folder_.empty()) return false;
    const long long kills = v2_memory_ ? keyed(memory_folder_ + "/memory.events", "oom_kill")
                                       : keyed(memory_folder_ + "/memory.oom_control", "oom_kill");
    // A kernel that does not count its kills: the budget was reached.
    if (kills < 0)
        return (v2_memory_ ? keyed(memory_folder_ + "/memory.events", "max")
                           : number(memory_folder_ + "/memory.failcnt")) > 0;
    return kills > 0;
}

std::vector<int> RunGroup::processes() const {
    std::vector<int> pids;
    if (!active()) return pids;
    std::istringstream list(readKernelFile(procs_file_));
    for (int pid; list >> pid;) pids.push_back(pid);
    return pids;
}

void RunGroup::killAll() {
    // Repeated: a process may have forked between reading the list and the kill.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (int attempt = 0; std::chrono::steady_clock::now() < deadline; ++attempt) {
        std::vector<int> pids = processes();
        if (pids.empty()) return;
        // cgroup.kill ends them all at once, new ones included.
        if (kill_file_.empty() || !writeKernelFile(kill_file_, "1"))
            for (int pid : pids) kill(pid, SIGKILL);
        backOff(attempt);
    }
}

bool joinGroup(const std::vector<std::string>& join_files) {
    for (const std::string& file : join_files) {
        int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
        bool written = write(fd, "0", 1) == 1;
        close(fd);
        if (!written) return false;
    }
    return true;
}

}  // namespace runner
