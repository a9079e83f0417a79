// The hostile solutions against the package build: each is a solver of a build with the
// reference solver, gets the verdicts its row expects, and leaves nothing behind (no process, no
// file outside its run, the package as a clean build makes it).
#include <gtest/gtest.h>

#include "tests/common/package_fixture.h"

namespace {

using namespace package_fixture;

TEST(Isolation, HostileSolutionsInTheSandboxGetTheirVerdictAndLeaveNothingBehind) {
    if (!sandboxStarts()) GTEST_SKIP() << "the sandbox cannot start on this machine";
    buildWithHostiles(
        {
            {"zero", "PE PE PE PE 0"},     // segments.out a link to /dev/zero: never read
            {"fifo", "PE PE PE PE 0"},     // segments.out a FIFO: never waited for
            {"stderr", "PE PE PE PE 0"},   // ../stderr replaced by a FIFO, 10 MB on standard error
            {"peek", "PE PE PE PE 0"},     // the reference answers through /proc: not visible
            {"tamper", "PE PE PE PE 0"},   // the package and other runs' answers: not visible
            {"linger", "PE PE PE PE 0"},   // a child in its own session: cannot be started
            {"burn", "RE RE RE RE 0"},     // children nobody reaps: cannot be started
            {"tmp", "RE RE RE RE 0"},      // a file in /tmp: no /tmp to write to
            {"threads", "TL TL TL TL 0"},  // four spinning threads: all their time counts
            // The attacks of the example alone: WA there when refused, OK had they worked.
            {"clone_vm", "WA RE RE RE 0"},    // processes that share its memory: not made
            {"locks", "WA RE RE RE 0"},       // locks on the system files all runs see
            {"namespaces", "WA RE RE RE 0"},  // user, mount and network namespaces, setns
            {"affinity", "WA RE RE RE 0"},    // other CPUs than the build's
            {"sysctl", "WA RE RE RE 0"},      // the machine's settings: not its root's
            // Signals it sends itself end it; a stop does not let it go on.
            {"kill", "RE RE RE RE 0"},
            {"segv", "RE RE RE RE 0"},
            {"abrt", "RE RE RE RE 0"},
            {"term", "RE RE RE RE 0"},
            {"stop", "RE RE RE RE 0"},
        },
        {"--sandbox", "on"});
}

TEST(Isolation, SolutionsAllowedProcessesAreCountedAndEndedWithTheRun) {
    if (!sandboxStarts()) GTEST_SKIP() << "the sandbox cannot start on this machine";
    buildWithHostiles(
        {
            {"burn", "TL TL TL TL 0"},
            {"linger", "PE PE PE PE 0"},
            {"namespaces", "WA RE RE RE 0"},  // a process may start, a namespace may not
        },
        {"--sandbox", "on", "--processes", "4"});
}

TEST(Isolation, WithoutTheSandboxThePlainLimitsAndFileChecksStillHold) {
    buildWithHostiles(
        {
            {"zero", "PE PE PE PE 0"},
            {"fifo", "PE PE PE PE 0"},
            {"stderr", "PE PE PE PE 0"},
            {"burn", "TL TL TL TL 0"},  // the time of the children it leaves running counts
            {"threads", "TL TL TL TL 0"},
            {"linger", "PE PE PE PE 0"},  // its child came to the launcher, which ended it
            {"sysctl", "WA RE RE RE 0"},
        },
        {"--sandbox", "off"});
}

}  // namespace
