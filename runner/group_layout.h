// Where a run's control groups are made on this machine, piece by piece: found once from the
// mount table, this process's own groups and what the hierarchies offer. Kept apart from the
// groups themselves so that a layout can be found from given texts, as on another machine.
#pragma once

#include <string>

namespace runner {

struct GroupLayout {
    // cgroup v2: the build's own group, in which each run's group is made ("" none), and which
    // controllers its groups have.
    std::string v2_build_group;
    std::string v2_base;  // the folder that holds it, where builds killed outright leave theirs
    bool v2_memory = false, v2_pids = false;
    // cgroup v1: the folders under which each run's groups are made, one per controller used.
    std::string v1_cpuacct, v1_memory, v1_pids;
    bool v1_memsw = false;  // memory.memsw.limit_in_bytes exists: swap can be held to the budget
    std::string why_not;    // what is missing and why, in words
};

// The layout for a process with the given /proc/self/mountinfo and /proc/self/cgroup texts and
// effective user: the folders named there are looked at, and the v2 build group is made (as a
// folder named package_build.<pid> with the controllers it needs enabled) where it can be.
GroupLayout findGroupLayout(const std::string& mountinfo, const std::string& own_groups, bool root,
                            int pid);

// This machine's layout, found once; its v2 build group is removed when the process exits.
const GroupLayout& machineGroupLayout();

}  // namespace runner
