// The process filter, applied by the launcher as in the sandbox, but without the sandbox: what
// each call it may refuse does under each set of rules.
#include "runner/process_filter.h"

#include <gtest/gtest.h>

#include "tests/common/harness.h"

namespace {

// Runs the target's "calls" under the launcher with the filter of rules; what it printed.
std::string callsUnder(const runner::FilterRules& rules) {
    const std::string filter = harness::makeTempDir() + "/filter";
    harness::writeFile(filter, runner::processFilter(rules));
    harness::Result result =
        harness::run("/bin/sh", {"-c", "exec \"$@\" 3<'" + filter + "'", "sh",
                                 harness::bin("run_launcher"), "-f", RUN_TARGET, "calls"});
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
}

TEST(ProcessFilter, RefusesWhatReachesBeyondTheRunAndNewProcessesWhereNoneMayStart) {
    // Refused under every set of rules: namespaces, locks and leases, watches, keyrings, other
    // CPUs.
    const std::string always =
        "flock ENOLCK\n"
        "fcntl F_SETLK ENOLCK\n"
        "fcntl F_GETLK ENOLCK\n"
        "fcntl F_OFD_SETLK ENOLCK\n"
        "fcntl F_SETLEASE ENOLCK\n"
        "fcntl F_NOTIFY EPERM\n"
        "fcntl F_GETFD ok\n"
        "inotify_init1 EPERM\n"
        "fanotify_init EPERM\n"
        "add_key EPERM\n"
        "keyctl EPERM\n"
        "unshare EPERM\n"
        "setns EPERM\n"
        "sched_setaffinity EPERM\n";
    // The same with the high 32 bits of an int argument set, which the kernel does not read.
    const std::string high =
        "fcntl F_GETLK|1<<32 ENOLCK\n"
        "fcntl F_SETLK|1<<32 ENOLCK\n"
        "fcntl F_SETLKW|1<<32 ENOLCK\n"
        "fcntl F_OFD_GETLK|1<<32 ENOLCK\n"
        "fcntl F_OFD_SETLK|1<<32 ENOLCK\n"
        "fcntl F_OFD_SETLKW|1<<32 ENOLCK\n"
        "fcntl F_SETLEASE|1<<32 ENOLCK\n"
        "fcntl F_NOTIFY|1<<32 EPERM\n";
    struct Case {
        const char* name;
        runner::FilterRules rules;
        const char* rest;
        const char* high_rest;
    };
    const Case cases[] = {
        {"no process may start",
         {false, false},
         "sigaction SIGCHLD ok\nclone CLONE_VM EAGAIN\nclone CLONE_NEWUSER EPERM\nfork EAGAIN\n"
         "thread ok\n",
         "rt_sigaction SIGCHLD|1<<32 ok\nclone CLONE_NEWUSER|1<<32 EPERM\nclone SIGCHLD|1<<32 "
         "EAGAIN\n"
         "clone CLONE_THREAD<<32 EAGAIN\n"},
        {"processes may start",
         {true, false},
         "sigaction SIGCHLD ok\nclone CLONE_VM ok\nclone CLONE_NEWUSER EPERM\nfork ok\n"
         "thread ok\n",
         "rt_sigaction SIGCHLD|1<<32 ok\nclone CLONE_NEWUSER|1<<32 EPERM\nclone SIGCHLD|1<<32 ok\n"
         "clone CLONE_THREAD<<32 ok\n"},
        {"processes may start, SIGCHLD kept",
         {true, true},
         "sigaction SIGCHLD EPERM\nclone CLONE_VM ok\nclone CLONE_NEWUSER EPERM\nfork ok\n"
         "thread ok\n",
         "rt_sigaction SIGCHLD|1<<32 EPERM\nclone CLONE_NEWUSER|1<<32 EPERM\nclone SIGCHLD|1<<32 "
         "ok\n"
         "clone CLONE_THREAD<<32 ok\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(callsUnder(c.rules), always + c.rest + high + c.high_rest);
    }
}

}  // namespace
