// The package's checks, in the order of the report's sections.
#pragma once

#include "tools/checks/package_check.h"
#include "tools/problem/problem.h"

namespace package_build {

// Every check of the package: the table that the check stage runs.
CheckTable packageChecks();

// The names that problem.yaml may give the checks (the mutation rule sets and rules), for
// loadProblem.
KnownNames checkNames();

}  // namespace package_build
