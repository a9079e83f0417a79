// A submission's score by the problem's groups, for a problem without a valuer of its own: the
// groups' points, all or nothing or an equal share per passed test, each group counting only
// once every group it requires has passed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/core/verdict.h"
#include "tools/problem/problem.h"

namespace package_build {

// The score of one verdict per test, test 1 first.
int scoreByGroups(const std::vector<ProblemGroup>& groups, const std::vector<Verdict>& verdicts);

// The groups as the exported group valuer reads them from its file: a line per group,
// "FIRST LAST POINTS all|each [REQUIRED...]", the required groups counted from 1.
std::string groupsFileText(const std::vector<ProblemGroup>& groups);
// The groups of such a file; nothing when it is not one.
std::optional<std::vector<ProblemGroup>> parseGroupsFile(const std::string& text);

}  // namespace package_build
