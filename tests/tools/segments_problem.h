// The segments problem as the package build reads it from problem/problem.yaml, for the tests
// of the build's parts that work on its groups and tests.
#pragma once

#include <string>
#include <vector>

#include "tools/problem/problem.h"

namespace segments_problem {

inline const package_build::Problem& problem() {
    static const package_build::Problem loaded =
        package_build::loadProblem(std::string(SOURCE_DIR) + "/problem");
    return loaded;
}

inline const std::vector<package_build::ProblemGroup>& groups() { return problem().groups; }

// Manifest text with a column for each of its groups, group1 to group4.
inline package_build::Manifest manifest(const std::string& text) {
    std::vector<std::string> names;
    for (const package_build::ProblemGroup& group : groups()) names.push_back(group.name);
    return package_build::parseManifest(text, names);
}

}  // namespace segments_problem
