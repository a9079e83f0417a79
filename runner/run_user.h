// Users of their own for runs, where the build may give them: as root, each run is given an
// unprivileged user id that no other run, person or service has (isolate's box users), so that
// nothing the solver does runs as root or as another run. Each build claims a block of ids by a
// lock, so that concurrent builds never share one; a build's runs take and give back ids of its
// block. Elsewhere runs keep the build's own user.
#pragma once

#include <sys/types.h>

#include <string>

namespace runner {

// The ids of runs: far above those of people (below 60000) and of containers' subordinate
// ranges (from 100000, 65536 each), and below the 32-bit ids' last, which mean "none".
constexpr uid_t kRunUsersFirst = 2000000000;
constexpr uid_t kRunUsersPerBuild = 1024;
constexpr uid_t kRunUserBlocks = 1000;

// A run's own user, given back when it goes; uid() 0: the run keeps the build's user.
class RunUser {
public:
    RunUser();  // takes a free id of the build's block, where runs may have users of their own
    ~RunUser();
    RunUser(const RunUser&) = delete;
    RunUser& operator=(const RunUser&) = delete;
    uid_t uid() const { return uid_; }

private:
    uid_t uid_ = 0;
};

// Whether runs get users of their own here, and if not, why (for the build's guarantees).
bool runUsersAvailable();
const std::string& runUsersMissing();

}  // namespace runner
