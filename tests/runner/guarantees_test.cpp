// The guarantees of a run's isolation, in every mode: the same complete list, what the sandbox
// alone holds marked so (the build leaves it out of what it says is missing where the sandbox was
// turned off), and words that hold for the mode: the tasks as one budget, what no sandbox holds.
#include "runner/guarantees.h"

#include "runner/run_user.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

std::map<std::string, runner::Guarantee> byName(const runner::Isolation& isolation,
                                                const runner::Limits& limits = {}) {
    std::map<std::string, runner::Guarantee> named;
    for (const runner::Guarantee& guarantee : runner::guaranteesOf(isolation, limits))
        named[guarantee.name] = guarantee;
    return named;
}

TEST(Guarantees, EveryModeHasTheWholeListAndWhatTheSandboxAloneHoldsIsMarkedSo) {
    const std::set<std::string> all = {"own_user",
                                       "machine_settings",
                                       "memory_budget",
                                       "no_swap",
                                       "task_budget",
                                       "cpu_of_every_process",
                                       "nothing_outlives_the_run",
                                       "disk_budget",
                                       "neutral_paths",
                                       "signals",
                                       "no_shared_locks",
                                       "cpu_affinity",
                                       "no_namespaces",
                                       "network",
                                       "environment",
                                       "file_system",
                                       "ipc",
                                       "no_new_privs",
                                       "pipe_allowance",
                                       "page_cache"};
    const std::set<std::string> by_sandbox = {"disk_budget",  "neutral_paths", "no_shared_locks",
                                              "cpu_affinity", "no_namespaces", "network",
                                              "environment",  "file_system",   "ipc"};
    for (bool sandboxed : {false, true})
        for (bool own_user : {false, true}) {
            SCOPED_TRACE(std::string(sandboxed ? "sandbox" : "no sandbox") +
                         (own_user ? ", own user" : ""));
            runner::Isolation isolation;
            isolation.launcher = "/run_launcher";  // named only: nothing is run
            if (sandboxed) isolation.bwrap = "/bwrap";
            isolation.own_user = own_user;
            std::set<std::string> names;
            for (const auto& [name, guarantee] : byName(isolation)) {
                SCOPED_TRACE(name);
                names.insert(name);
                EXPECT_EQ(guarantee.sandbox_only, by_sandbox.count(name) == 1);
                if (guarantee.sandbox_only && !sandboxed) {
                    EXPECT_FALSE(guarantee.enforced);
                    EXPECT_EQ(guarantee.how, "no sandbox");
                }
                // What the folder's own file system holds needs mounts of the build's own too.
                if (guarantee.sandbox_only && sandboxed && name != "disk_budget" &&
                    name != "neutral_paths") {
                    EXPECT_TRUE(guarantee.enforced) << guarantee.how;
                }
            }
            EXPECT_EQ(names, all);
            const auto named = byName(isolation);
            // No contest sandbox closes the page cache's timing: never held, never said missing.
            EXPECT_FALSE(named.at("page_cache").enforced);
            EXPECT_TRUE(named.at("page_cache").nowhere);
            // The launcher sets no_new_privs with the sandbox or without it.
            EXPECT_TRUE(named.at("no_new_privs").enforced);
            // The pipe buffers' allowance is a user's: a run's own only under its own user.
            EXPECT_EQ(named.at("pipe_allowance").enforced, own_user && runner::runUsersAvailable());
        }
    runner::Isolation bare;  // no launcher: nothing sets no_new_privs
    EXPECT_FALSE(byName(bare).at("no_new_privs").enforced);
}

// The tasks are one budget, processes and threads alike, and said so; only the sandbox with no
// processes allowed refuses new ones, so that its threads alone take the budget.
TEST(Guarantees, TheTasksAreOneBudgetSaidAsItIsHeld) {
    runner::Isolation isolation;
    isolation.launcher = "/run_launcher";
    isolation.own_user = true;
    if (!runner::runUsersAvailable()) GTEST_SKIP() << runner::runUsersMissing();
    struct Case {
        bool sandboxed;
        int processes, tasks;
        const char* said;
    };
    const Case cases[] = {
        {true, 0, 0,
         "the program and 16 more tasks, threads alone (the filter refuses new "
         "processes)"},
        {false, 0, 0, "the program and 16 more tasks, processes and threads together"},
        {true, 3, 0, "the program and 19 more tasks, processes and threads together"},
        {true, 3, 200, "the program and 199 more tasks, processes and threads together"},
    };
    for (const Case& c : cases) {
        isolation.bwrap = c.sandboxed ? "/bwrap" : "";
        isolation.processes = c.processes;
        runner::Limits limits;
        limits.tasks = c.tasks;
        const runner::Guarantee tasks = byName(isolation, limits).at("task_budget");
        EXPECT_TRUE(tasks.enforced);
        EXPECT_NE(tasks.how.find(c.said), std::string::npos) << tasks.how;
    }
}

// Without a namespace or a group, the launcher ends what a program leaves only where the program
// cannot end the launcher first: under a user of its own.
TEST(Guarantees, NothingOutlivesAPlainRunOnlyUnderAUserOfItsOwn) {
    runner::Isolation plain;
    plain.launcher = "/run_launcher";
    EXPECT_FALSE(byName(plain).at("nothing_outlives_the_run").enforced);
    runner::Isolation own = plain;
    own.own_user = true;
    EXPECT_EQ(byName(own).at("nothing_outlives_the_run").enforced, runner::runUsersAvailable());
}

}  // namespace
