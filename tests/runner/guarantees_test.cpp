// The guarantees of a run's isolation: what the sandbox alone holds is marked so, since the build
// leaves it out of what it says is missing where the sandbox was turned off.
#include "runner/guarantees.h"

#include "runner/run_user.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Guarantees, WhatTheSandboxAloneHoldsIsMarkedSoAndHeldByIt) {
    const std::set<std::string> by_sandbox = {"neutral_paths", "no_shared_locks", "cpu_affinity",
                                              "no_namespaces"};
    runner::Isolation plain;
    plain.launcher = "/run_launcher";  // named only: nothing is run
    runner::Isolation sandboxed = plain;
    sandboxed.bwrap = "/bwrap";
    for (const runner::Guarantee& guarantee : runner::guaranteesOf(plain, {})) {
        SCOPED_TRACE(guarantee.name);
        EXPECT_EQ(guarantee.sandbox_only, by_sandbox.count(guarantee.name) == 1);
        if (guarantee.sandbox_only) {
            EXPECT_FALSE(guarantee.enforced);
            EXPECT_EQ(guarantee.how, "no sandbox");
        }
    }
    for (const runner::Guarantee& guarantee : runner::guaranteesOf(sandboxed, {})) {
        SCOPED_TRACE(guarantee.name);
        // The folder's neutral path needs mounts of the build's own besides.
        if (by_sandbox.count(guarantee.name) == 1 && guarantee.name != "neutral_paths") {
            EXPECT_TRUE(guarantee.enforced);
        }
    }
}

// Without a namespace or a group, the launcher ends what a program leaves only where the program
// cannot end the launcher first: under a user of its own.
TEST(Guarantees, NothingOutlivesAPlainRunOnlyUnderAUserOfItsOwn) {
    runner::Isolation plain;
    plain.launcher = "/run_launcher";
    auto outlives = [](const runner::Isolation& isolation) {
        for (const runner::Guarantee& guarantee : runner::guaranteesOf(isolation, {}))
            if (guarantee.name == std::string("nothing_outlives_the_run")) return guarantee;
        return runner::Guarantee{};
    };
    EXPECT_FALSE(outlives(plain).enforced) << outlives(plain).how;
    runner::Isolation own = plain;
    own.own_user = true;
    EXPECT_EQ(outlives(own).enforced, runner::runUsersAvailable()) << outlives(own).how;
}

}  // namespace
