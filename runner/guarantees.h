// What the runs of an isolation are held to on this machine, guarantee by guarantee: enforced and
// by what, or not and why. The build says the missing ones once and records them all.
#pragma once

#include <string>
#include <vector>

#include "runner/limited_run.h"

namespace runner {

struct Guarantee {
    std::string name;  // own_user, machine_settings, memory_budget, ... (guarantees.cpp)
    bool enforced = false;
    std::string how;            // by what; or why not
    bool sandbox_only = false;  // held by the sandbox alone: without it, by nothing
    bool nowhere = false;       // held by no contest sandbox: recorded, never said missing here
};

// The guarantees of runs under isolation and limits, in a fixed order.
std::vector<Guarantee> guaranteesOf(const Isolation& isolation, const Limits& limits);

}  // namespace runner
