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
#include <sstream>
#include <thread>

#include "runner/read_file.h"

namespace runner {
namespace {

// cpuacct counts and lists a run's processes; pids caps them, and is made only for a cap.
const char* const kControllers[] = {"cpuacct", "pids"};
enum Controller : size_t { kCpu, kPids };

// The folder of this process's own group of a cgroup v1 controller, or "" when there is none.
std::string findOwnGroupFolder(const std::string& controller) {
    std::string own_path;
    std::istringstream groups(readKernelFile("/proc/self/cgroup"));
    for (std::string line; std::getline(groups, line);) {
        size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        std::istringstream names(line.substr(first + 1, second - first - 1));
        for (std::string name; std::getline(names, name, ',');)
            if (name == controller) own_path = line.substr(second + 1);
    }
    if (own_path.empty()) return "";
    std::istringstream mounts(readKernelFile("/proc/self/mountinfo"));
    for (std::string line; std::getline(mounts, line);) {
        // id parent major:minor root mount-point options ... - type source super-options
        std::istringstream fields(line);
        std::string id, parent, device, root, mount_point, field;
        fields >> id >> parent >> device >> root >> mount_point;
        while (fields >> field && field != "-") {
        }
        std::string type, source, options;
        fields >> type >> source >> options;
        if (type != "cgroup") continue;
        std::istringstream names(options);
        for (std::string name; std::getline(names, name, ',');) {
            if (name != controller || own_path.compare(0, root.size(), root) != 0) continue;
            std::string rest = own_path.substr(root == "/" ? 0 : root.size());
            return mount_point + (rest == "/" ? "" : rest);
        }
    }
    return "";
}

// Looked up once: reading the mount table waits for every sandbox being set up on the machine,
// since they mount under a lock all mount namespaces share.
const std::string& ownGroupFolder(size_t controller) {
    static const std::vector<std::string> folders = [] {
        std::vector<std::string> found;
        for (const char* name : kControllers) found.push_back(findOwnGroupFolder(name));
        return found;
    }();
    return folders[controller];
}

// Waits a little before looking again, longer each time: a killed process leaves its group
// within a fraction of a millisecond on an idle machine, later on a busy one.
void backOff(int attempt) {
    std::this_thread::sleep_for(std::chrono::microseconds(50 << std::min(attempt, 7)));
}

bool writeText(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && written;
}

}  // namespace

namespace {

// Removes the empty groups that builds killed outright (SIGKILL) left behind: those named after a
// process that no longer exists. A group that still holds a process is never removed.
void removeStaleGroups() {
    for (size_t controller = 0; controller < std::size(kControllers); ++controller) {
        const std::string& parent = ownGroupFolder(controller);
        DIR* folder = parent.empty() ? nullptr : opendir(parent.c_str());
        if (!folder) continue;
        while (dirent* entry = readdir(folder)) {
            int pid = 0;
            if (std::sscanf(entry->d_name, "package_build.%d.", &pid) != 1 || pid <= 0) continue;
            if (kill(pid, 0) != 0 && errno == ESRCH) rmdir((parent + "/" + entry->d_name).c_str());
        }
        closedir(folder);
    }
}

}  // namespace

bool RunGroup::supported() {
    static const bool works = [] {
        RunGroup probe(1);  // both controllers
        if (probe.active()) removeStaleGroups();
        return probe.active();
    }();
    return works;
}

RunGroup::RunGroup(int max_tasks) {
    static std::atomic<unsigned> counter{0};
    const std::string name =
        "/package_build." + std::to_string(getpid()) + "." + std::to_string(counter++);
    // Each controller costs every run a folder made, joined and removed.
    const size_t controllers = max_tasks > 0 ? 2 : 1;
    for (size_t controller = 0; controller < controllers; ++controller) {
        const std::string& parent = ownGroupFolder(controller);
        std::string folder = parent + name;
        if (parent.empty() || mkdir(folder.c_str(), 0755) != 0) break;
        folders_.push_back(folder);
        join_files_.push_back(folder + "/cgroup.procs");
        if (controller == kPids && !writeText(folder + "/pids.max", std::to_string(max_tasks)))
            break;
    }
    if (folders_.size() == controllers) {
        cpu_file_ = folders_[kCpu] + "/cpuacct.usage";
    } else {
        for (const std::string& folder : folders_) rmdir(folder.c_str());
        folders_.clear();
        join_files_.clear();
    }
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
    std::string text = readKernelFile(cpu_file_);
    char* end = nullptr;
    unsigned long long nanoseconds = std::strtoull(text.c_str(), &end, 10);
    if (end == text.c_str()) return -1;
    return static_cast<double>(nanoseconds) / 1e9;
}

std::vector<int> RunGroup::processes() const {
    std::vector<int> pids;
    if (!active()) return pids;
    std::istringstream list(readKernelFile(join_files_[kCpu]));
    for (int pid; list >> pid;) pids.push_back(pid);
    return pids;
}

void RunGroup::killAll() {
    // Repeated: a process may have forked between reading the list and the kill.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (int attempt = 0; std::chrono::steady_clock::now() < deadline; ++attempt) {
        std::vector<int> pids = processes();
        if (pids.empty()) return;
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
