#include "runner/guarantees.h"

#include <unistd.h>

#include "runner/run_folder.h"
#include "runner/run_group.h"
#include "runner/run_user.h"

namespace runner {

std::vector<Guarantee> guaranteesOf(const Isolation& isolation, const Limits& limits) {
    const bool sandboxed = !isolation.bwrap.empty() && !isolation.launcher.empty();
    const bool grouped = isolation.group && RunGroup::supported();
    const GroupSupport& groups = RunGroup::support();
    const bool own_user = isolation.own_user && runUsersAvailable();
    const bool root = geteuid() == 0;
    const std::string no_sandbox = "no sandbox";
    const std::string no_group = "no control group: " + groups.why_not;
    std::vector<Guarantee> all;
    auto add = [&all](const char* name, bool enforced, const std::string& how) {
        all.push_back({name, enforced, how, false});
    };
    // Held by the sandbox alone.
    auto bySandbox = [&](const char* name, const std::string& how) {
        all.push_back({name, sandboxed, sandboxed ? how : no_sandbox, true});
    };
    add("own_user", own_user, own_user ? "a user of its own for every run" : runUsersMissing());
    add("machine_settings", own_user || !root,
        own_user ? "not writable: the solver is not the machine's root"
        : !root  ? "not writable: the build is not root"
                 : "writable: the solver is the machine's root");
    const bool memory = grouped && !groups.memory.empty() && limits.memory_bytes > 0;
    // No memory limit asked for (--memory-limit 0): nothing to hold, nothing missing.
    const bool unlimited = limits.memory_bytes == 0;
    add("memory_budget", memory || unlimited,
        memory ? groups.memory + ": everything the run holds, at once"
        : unlimited
            ? "no memory limit asked for"
            : "each process's address space alone; " + (grouped ? groups.why_not : no_group));
    add("no_swap", (memory && !groups.swap.empty()) || unlimited,
        memory      ? (groups.swap.empty() ? "swap is not held to the budget" : groups.swap)
        : unlimited ? "no memory limit asked for"
                    : "no memory budget");
    const bool tasks = grouped && !groups.tasks.empty();
    add("task_budget", tasks || own_user,
        tasks ? groups.tasks + ": the program, " + std::to_string(isolation.processes) +
                    " processes and " + std::to_string(isolation.threads) + " threads"
        : own_user ? "the process limit of the run's own user"
                   : (grouped ? groups.why_not : no_group));
    add("cpu_of_every_process", grouped || sandboxed,
        grouped     ? groups.cpu
        : sandboxed ? "the launcher reaps every process; ignoring SIGCHLD is refused"
                    : "children that the kernel reaps itself (SIGCHLD ignored) are not counted");
    // Without a namespace the launcher holds what the program starts only while it lives, and a
    // program of the launcher's own user can end it first.
    const bool launched = !isolation.launcher.empty();
    add("nothing_outlives_the_run", grouped || sandboxed || (launched && own_user),
        grouped     ? groups.kill
        : sandboxed ? "the run's process namespace"
        : !launched ? "its process group alone"
        : own_user  ? "the launcher, subreaper of every process the program starts"
                    : "the launcher ends what the program starts, but the program runs as its "
                      "user and may end it first");
    const bool disk = mountsMissing().empty();
    add("disk_budget", disk, disk ? "a file system of its own for every run" : mountsMissing());
    if (sandboxed)
        add("neutral_paths", disk,
            disk ? "the run's folder is a file system of its own at /sandbox/run"
                 : mountsMissing());
    else
        bySandbox("neutral_paths", "");
    add("signals", true,
        sandboxed ? "the launcher is the first process of the run's namespace"
                  : "no namespace: the solver is not a first process");
    bySandbox("no_shared_locks",
              "the filter refuses flock, fcntl's locks and leases, file watches and keyrings");
    bySandbox("cpu_affinity", "the filter refuses sched_setaffinity");
    bySandbox("no_namespaces", "the filter refuses every new namespace");
    return all;
}

}  // namespace runner
