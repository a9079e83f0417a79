// Where a run's control groups go, found from a machine's mount table and a process's groups: here
// on hierarchies of plain folders laid out as the kernel lays them out, so that machines this one
// is not (cgroup v2 alone, cgroup v1 alone) are tried too.
#include "runner/group_layout.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/common/harness.h"

namespace {

using runner::GroupLayout;

// A folder of a hierarchy with its controllers ("cgroup.controllers") and those enabled for the
// groups below it ("cgroup.subtree_control").
void makeGroupFolder(const std::string& folder, const std::string& controllers,
                     const std::string& enabled) {
    std::filesystem::create_directories(folder);
    harness::writeFile(folder + "/cgroup.controllers", controllers + "\n");
    harness::writeFile(folder + "/cgroup.subtree_control", enabled + "\n");
}

TEST(GroupLayout, PutsTheBuildsGroupWhereItsControllersCanBeHad) {
    const std::string root = harness::makeTempDir();
    const std::string v2 = root + "/v2", own = v2 + "/user.slice/session.scope";
    // As systemd leaves a pure v2 machine: the controllers enabled at the root, none in the
    // session's own group, which holds the build.
    makeGroupFolder(v2, "cpu memory pids", "memory pids");
    makeGroupFolder(own, "cpu memory pids", "");
    // The build's groups as the kernel makes them below a group with both enabled, or with none.
    makeGroupFolder(v2 + "/package_build.4242", "memory pids", "memory pids");
    makeGroupFolder(own + "/package_build.4242", "", "");
    makeGroupFolder(root + "/memory", "", "");
    harness::writeFile(root + "/memory/memory.memsw.limit_in_bytes", "");
    makeGroupFolder(root + "/cpuacct/user", "", "");
    const std::string v2_mount = "30 25 0:26 / " + v2 + " rw,nosuid - cgroup2 cgroup2 rw\n";
    const std::string v1_mounts = "31 25 0:27 / " + root +
                                  "/memory rw - cgroup cgroup rw,memory\n" + "32 25 0:28 / " +
                                  root + "/cpuacct rw - cgroup cgroup rw,cpuacct\n";
    const std::string groups = "4:memory:/\n3:cpuacct:/user\n0::/user.slice/session.scope\n";
    struct Case {
        const char* name;
        std::string mounts;
        bool root;
        GroupLayout wanted;
        const char* why_not_holds;
    };
    GroupLayout pure_v2_root, pure_v2_user, v1_alone;
    pure_v2_root.v2_base = v2;
    pure_v2_root.v2_build_group = v2 + "/package_build.4242";
    pure_v2_root.v2_memory = pure_v2_root.v2_pids = true;
    pure_v2_user.v2_base = own;
    pure_v2_user.v2_build_group = own + "/package_build.4242";
    pure_v2_user.v1_memory = root + "/memory";
    pure_v2_user.v1_memsw = true;
    v1_alone.v1_cpuacct = root + "/cpuacct/user";
    v1_alone.v1_memory = root + "/memory";
    v1_alone.v1_memsw = true;
    const Case cases[] = {
        {"cgroup v2, as root: the build's group at the root", v2_mount, true, pure_v2_root, ""},
        {"cgroup v2, as a user: in its own group, memory from v1", v2_mount + v1_mounts, false,
         pure_v2_user, "not root"},
        {"cgroup v1 alone", v1_mounts, true, v1_alone, "no cgroup v2 hierarchy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GroupLayout found = runner::findGroupLayout(c.mounts, groups, c.root, 4242);
        EXPECT_EQ(found.v2_base, c.wanted.v2_base);
        EXPECT_EQ(found.v2_build_group, c.wanted.v2_build_group);
        EXPECT_EQ(found.v2_memory, c.wanted.v2_memory);
        EXPECT_EQ(found.v2_pids, c.wanted.v2_pids);
        EXPECT_EQ(found.v1_cpuacct, c.wanted.v1_cpuacct);
        EXPECT_EQ(found.v1_memory, c.wanted.v1_memory);
        EXPECT_EQ(found.v1_memsw, c.wanted.v1_memsw);
        EXPECT_NE(found.why_not.find(c.why_not_holds), std::string::npos) << found.why_not;
    }
}

}  // namespace
