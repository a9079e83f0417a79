/*
 * Fills a Machine by asking the runner library and the system what each run can have here.
 */
#include "tools/core/machine.h"

#include <unistd.h>

#include "runner/run_folder.h"
#include "runner/run_user.h"
#include "runner/sandbox.h"

namespace package_build {

Machine probeMachine() {
    Machine machine;
    machine.root = geteuid() == 0;
    machine.bwrap = runner::findBwrap();
    machine.groups = runner::RunGroup::support();
    machine.run_users = runner::runUsersAvailable();
    if (!machine.run_users) machine.run_users_missing = runner::runUsersMissing();
    machine.mounts_missing = runner::mountsMissing();
    // Derived from the reason, so the flag and its text can't disagree.
    machine.private_mounts = machine.mounts_missing.empty();
    return machine;
}

}  // namespace package_build
