#include "runner/group_layout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "runner/read_file.h"

namespace runner {
namespace {

struct Mount {
    std::string root, point, type, options;
};

std::vector<Mount> parseMounts(const std::string& mountinfo) {
    std::vector<Mount> mounts;
    std::istringstream lines(mountinfo);
    for (std::string line; std::getline(lines, line);) {
        // id parent major:minor root mount-point options ... - type source super-options
        std::istringstream fields(line);
        std::string id, parent, device, field;
        Mount mount;
        fields >> id >> parent >> device >> mount.root >> mount.point;
        while (fields >> field && field != "-") {
        }
        std::string source;
        fields >> mount.type >> source >> mount.options;
        mounts.push_back(mount);
    }
    return mounts;
}

bool hasWord(const std::string& text, const std::string& word, char separator = ' ') {
    std::istringstream words(text);
    for (std::string each; std::getline(words, each, separator);) {
        while (!each.empty() && (each.back() == '\n' || each.back() == ' ')) each.pop_back();
        if (each == word) return true;
    }
    return false;
}

// This process's path in the hierarchy of a v1 controller, or in v2 for controller "".
std::string ownPath(const std::string& own_groups, const std::string& controller) {
    std::istringstream lines(own_groups);
    for (std::string line; std::getline(lines, line);) {
        const size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string names = line.substr(first + 1, second - first - 1);
        const bool v2 = line.compare(0, first, "0") == 0 && names.empty();
        if (controller.empty() ? v2 : hasWord(names, controller, ','))
            return line.substr(second + 1);
    }
    return "";
}

// The folder of own_path in the mount of the hierarchy (type cgroup with the controller among its
// options, or cgroup2), and that mount's point; "" when it is not mounted where this process sees.
struct Place {
    std::string folder, mount_point;
};
Place placeOf(const std::vector<Mount>& mounts, const std::string& own_path,
              const std::string& controller) {
    if (own_path.empty()) return {};
    for (const Mount& mount : mounts) {
        if (controller.empty() ? mount.type != "cgroup2"
                               : mount.type != "cgroup" || !hasWord(mount.options, controller, ','))
            continue;
        if (own_path.compare(0, mount.root.size(), mount.root) != 0) continue;
        const std::string rest = own_path.substr(mount.root == "/" ? 0 : mount.root.size());
        return {mount.point + (rest == "/" ? "" : rest), mount.point};
    }
    return {};
}

// The v2 controllers the build's groups need, which groups below base can have: enabled in
// base's subtree_control where base offers them (only the root of a hierarchy may, while it
// holds processes).
std::vector<std::string> enable(const std::string& base, const std::vector<std::string>& wanted) {
    std::vector<std::string> enabled;
    const std::string offered = readKernelFile(base + "/cgroup.controllers");
    for (const std::string& controller : wanted) {
        if (!hasWord(offered, controller)) continue;
        if (!hasWord(readKernelFile(base + "/cgroup.subtree_control"), controller))
            writeKernelFile(base + "/cgroup.subtree_control", "+" + controller);
        if (hasWord(readKernelFile(base + "/cgroup.subtree_control"), controller))
            enabled.push_back(controller);
    }
    return enabled;
}

void findV2(GroupLayout& layout, const std::vector<Mount>& mounts, const std::string& own_groups,
            bool root, int pid) {
    const Place own = placeOf(mounts, ownPath(own_groups, ""), "");
    if (own.folder.empty()) {
        layout.why_not += "no cgroup v2 hierarchy; ";
        return;
    }
    // Controllers can be enabled for groups below a group only where it holds no process, or at
    // the root: as root, the build's group goes there.
    const std::string base = root ? own.mount_point : own.folder;
    layout.v2_base = base;
    std::vector<std::string> enabled = enable(base, {"memory", "pids"});
    const std::string group = base + "/package_build." + std::to_string(pid);
    if (mkdir(group.c_str(), 0755) != 0 && errno != EEXIST) {
        layout.why_not +=
            "cannot make a cgroup v2 group in " + base + ": " + std::strerror(errno) + "; ";
        return;
    }
    layout.v2_build_group = group;
    for (const std::string& controller : enable(group, enabled)) {
        if (controller == "memory") layout.v2_memory = true;
        if (controller == "pids") layout.v2_pids = true;
    }
    if (!layout.v2_memory || !layout.v2_pids)
        layout.why_not += std::string("cgroup v2 groups here have no ") +
                          (!layout.v2_memory && !layout.v2_pids ? "memory and pids"
                           : layout.v2_memory                   ? "pids"
                                                                : "memory") +
                          " controller" + (root ? "" : " (not root)") + "; ";
}

}  // namespace

GroupLayout findGroupLayout(const std::string& mountinfo, const std::string& own_groups, bool root,
                            int pid) {
    GroupLayout layout;
    const std::vector<Mount> mounts = parseMounts(mountinfo);
    findV2(layout, mounts, own_groups, root, pid);
    auto v1 = [&](const char* controller) {
        return placeOf(mounts, ownPath(own_groups, controller), controller).folder;
    };
    if (layout.v2_build_group.empty()) layout.v1_cpuacct = v1("cpuacct");
    if (!layout.v2_memory) layout.v1_memory = v1("memory");
    if (!layout.v2_pids) layout.v1_pids = v1("pids");
    layout.v1_memsw =
        !layout.v1_memory.empty() &&
        access((layout.v1_memory + "/memory.memsw.limit_in_bytes").c_str(), F_OK) == 0;
    return layout;
}

const GroupLayout& machineGroupLayout() {
    // Never destroyed: the exit handler below still reads it.
    static const GroupLayout& layout = *new GroupLayout(
        findGroupLayout(readKernelFile("/proc/self/mountinfo"), readKernelFile("/proc/self/cgroup"),
                        geteuid() == 0, static_cast<int>(getpid())));
    static const bool removed_at_exit = [] {
        // The build's v2 group goes with the process; the runs' groups in it are gone by then.
        if (!layout.v2_build_group.empty())
            std::atexit([] { rmdir(machineGroupLayout().v2_build_group.c_str()); });
        return true;
    }();
    (void)removed_at_exit;
    return layout;
}

}  // namespace runner
