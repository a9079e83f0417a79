// What this machine lets the build's runs have, probed once at the start and passed down as one
// value: the stages read it instead of asking the machine again, and a test gives them a machine
// of its own (one without the sandbox, or without control groups).
#pragma once

#include <string>

#include "runner/run_group.h"

namespace package_build {

struct Machine {
    bool root = false;              // the build runs as root, and may give runs users of their own
    std::string bwrap;              // the sandbox's program on PATH; empty where there is none
    runner::GroupSupport groups;    // what each run's control group can have here, and why not
    bool run_users = false;         // runs get users of their own
    std::string run_users_missing;  // why not, where they do not
    bool private_mounts = false;    // each run's folder can be a file system of its own
    std::string mounts_missing;     // why not, where it cannot

    // The CPU time of every process of a run is counted, and all of them ended with it.
    bool controlGroups() const { return !groups.cpu.empty(); }
};

// This machine, as runner/ finds it. After enterPrivateMounts, so that the mounts are known.
Machine probeMachine();

}  // namespace package_build
