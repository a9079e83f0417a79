/*
 * Turns a run's isolation and limits, together with what this machine supports, into a list of
 * guarantees, each with whether it is enforced and the means or the missing piece in words. A few
 * conditions (sandboxed, grouped, own_user, launched, root) are worked out first, and the entries
 * are then decided from them. The enforced flag and the words come from separate expressions over
 * the same conditions, so a change to one needs the matching change to the other.
 */
#include "runner/guarantees.h"

#include <unistd.h>

#include "runner/run_command.h"
#include "runner/run_folder.h"
#include "runner/run_group.h"
#include "runner/run_user.h"

namespace runner {
namespace {

// The tasks a run may have, in words.
std::string tasksOfRun(const Isolation& isolation, const Limits& limits, bool sandboxed) {
    // The program itself is one of the tasks: if programTasks gives 64, the words say the program
    // and 63 more.
    const int more = programTasks(isolation, limits) - 1;
    if (sandboxed && isolation.processes == 0)
        return "the program and " + std::to_string(more) +
               " more tasks, threads alone (the filter refuses new processes)";
    return "the program and " + std::to_string(more) +
           " more tasks, processes and threads together";
}

}  // namespace

// An unmet guarantee stays in the list with false and its reason; no entry is left out, whatever
// the isolation.
std::vector<Guarantee> guaranteesOf(const Isolation& isolation, const Limits& limits) {
    // Both parts are needed: with bwrap but no launcher the run counts as not sandboxed.
    const bool sandboxed = !isolation.bwrap.empty() && !isolation.launcher.empty();
    const bool grouped = isolation.group && RunGroup::supported();
    // Fetched even when the run has no group, because its why_not supplies the reason in no_group.
    const GroupSupport& groups = RunGroup::support();
    const bool own_user = isolation.own_user && runUsersAvailable();
    const bool launched = !isolation.launcher.empty();
    const bool root = geteuid() == 0;
    const std::string no_sandbox = "no sandbox";
    const std::string no_group = "no control group: " + groups.why_not;
    std::vector<Guarantee> all;
    auto add = [&all](const char* name, bool enforced, const std::string& how) {
        all.push_back({name, enforced, how, false, false});
    };
    // Held by the sandbox alone.
    auto bySandbox = [&](const char* name, const std::string& how) {
        // Without a sandbox the words given are replaced by no_sandbox, so callers write them as
        // if it held.
        all.push_back({name, sandboxed, sandboxed ? how : no_sandbox, true, false});
    };
    add("own_user", own_user, own_user ? "a user of its own for every run" : runUsersMissing());
    // Fails only for a root build whose runs have no user of their own; a build that is not root
    // passes even without one.
    add("machine_settings", own_user || !root,
        own_user ? "not writable: the solver is not the machine's root"
        : !root  ? "not writable: the build is not root"
                 : "writable: the solver is the machine's root");
    // A limit of 0 makes this false even where groups can hold memory, so memory and unlimited are
    // never both true.
    const bool memory = grouped && !groups.memory.empty() && limits.memory_bytes > 0;
    // No memory limit asked for (--memory-limit 0): nothing to hold, nothing missing.
    const bool unlimited = limits.memory_bytes == 0;
    // With a limit of 0 this is enforced on any machine; with 2 GiB and no group it is not, as
    // separate address space limits do not add up to one budget.
    add("memory_budget", memory || unlimited,
        memory ? groups.memory + ": everything the run holds, at once"
        : unlimited
            ? "no memory limit asked for"
            : "each process's address space alone; " + (grouped ? groups.why_not : no_group));
    // A memory budget is not enough here: a group with memory but an empty swap text is reported
    // as not enforced.
    add("no_swap", (memory && !groups.swap.empty()) || unlimited,
        memory      ? (groups.swap.empty() ? "swap is not held to the budget" : groups.swap)
        : unlimited ? "no memory limit asked for"
                    : "no memory budget");
    // The kernel counts tasks, processes and threads alike (pids.max, RLIMIT_NPROC): one budget.
    const bool tasks = grouped && !groups.tasks.empty();
    // RLIMIT_NPROC counts the tasks of a whole user, so it is a budget for one run only when that
    // user is the run's own.
    const bool user_tasks = own_user && launched;
    add("task_budget", tasks || user_tasks,
        tasks ? groups.tasks + ": " + tasksOfRun(isolation, limits, sandboxed)
        : user_tasks
            ? "the process limit of the run's own user: " + tasksOfRun(isolation, limits, sandboxed)
            : (grouped ? groups.why_not : no_group));
    // Needs only a group, whichever controllers it has, or the sandbox.
    add("cpu_of_every_process", grouped || sandboxed,
        grouped     ? groups.cpu
        : sandboxed ? "the launcher reaps every process; ignoring SIGCHLD is refused"
                    : "children that the kernel reaps itself (SIGCHLD ignored) are not counted");
    // Without a namespace the launcher holds what the program starts only while it lives, and a
    // program of the launcher's own user can end it first.
    add("nothing_outlives_the_run", grouped || sandboxed || (launched && own_user),
        grouped     ? groups.kill
        : sandboxed ? "the run's process namespace"
        : !launched ? "its process group alone"
        : own_user  ? "the launcher, subreaper of every process the program starts"
                    : "the launcher ends what the program starts, but the program runs as its "
                      "user and may end it first");
    // An empty text means the mounts can be had; otherwise the same text becomes the reason in the
    // two entries below.
    const bool mounts = mountsMissing().empty();
    // Outside the sandbox the run writes wherever its user may (/tmp, /dev/shm), beyond any
    // budget of its folder.
    all.push_back({"disk_budget", sandboxed && mounts,
                   !sandboxed ? no_sandbox
                   : mounts   ? "a file system of its own for every run, its standard streams in "
                                "it, the only place it may write"
                              : mountsMissing(),
                   true, false});
    all.push_back({"neutral_paths", sandboxed && mounts,
                   !sandboxed ? no_sandbox
                   : mounts   ? "its folder is a file system of its own at /sandbox/run, its "
                                "program a file of the sandbox, no bind names a host folder, its "
                                "standard streams have no host path"
                              : mountsMissing(),
                   true, false});
    // Holds either way; only the words differ. The kernel drops signals without a handler that a
    // namespace's first process sends itself, so a solver in that place would survive its own
    // raise(SIGTERM).
    add("signals", true,
        sandboxed ? "the launcher is the first process of the run's namespace"
                  : "no namespace: the solver is not a first process");
    bySandbox("no_shared_locks",
              "the filter refuses flock, fcntl's locks and leases, file watches (inotify, "
              "fanotify, dnotify) and keyrings");
    bySandbox("cpu_affinity", "the filter refuses sched_setaffinity");
    bySandbox("no_namespaces", "the filter refuses every new namespace");
    bySandbox("network", "a network namespace of its own, with only a loopback device");
    bySandbox("environment", "an empty environment");
    bySandbox("file_system",
              "its folder alone is writable; the system folders read-only; nothing else of the "
              "machine visible (the package, other runs, /tmp)");
    bySandbox("ipc",
              "an IPC namespace of its own, no /dev/shm, abstract sockets in its network "
              "namespace");
    // Depends on the launcher, not on bwrap: the setting passes through fork and exec and cannot
    // be cleared, so making it once covers the program and its children.
    add("no_new_privs", launched,
        launched ? "the launcher sets no_new_privs: a setuid program gains nothing"
                 : "no launcher: a setuid program runs with its owner's rights");
    // The user's allowance of pipe buffers (fs.pipe-user-pages-soft) is one for all its
    // processes: runs of one user see each other's pipes through the size their own get.
    add("pipe_allowance", own_user,
        own_user ? "a user of its own for every run, with an allowance of its own"
                 : "the runs share their user's allowance of pipe buffers, a channel between "
                   "runs");
    // Reported as not enforced under every isolation, and the only entry whose last value is true.
    all.push_back({"page_cache", false,
                   "the runs share the machine's page cache: a run that evicts a page of a shared "
                   "read-only file and times its reads learns of other runs' reads; no contest "
                   "sandbox closes this",
                   false, true});
    return all;
}

}  // namespace runner
