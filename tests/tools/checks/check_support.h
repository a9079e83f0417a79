// What the tests of the package checks share: the validator run as a check runs it, the real
// validator, the repository's invalid tests, and the findings as their lines.
#pragma once

#include <string>
#include <vector>

#include "tests/common/harness.h"
#include "runner/limited_run.h"
#include "tools/checks/check_result.h"

namespace check_support {

inline const std::string kInvalid = std::string(SOURCE_DIR) + "/problem/invalid_tests";

inline package_build::RunValidator validatorAt(const std::string& program) {
    return [program](const std::string& test) {
        runner::Redirects streams;
        streams.stdin_path = test;
        runner::Limits limits;
        limits.cpu_seconds = 20;
        limits.wall_seconds = 60;
        package_build::ProgramRun run;
        run.run = runner::runLimited({program}, "/", streams, limits);
        run.output = run.run.out;
        return run;
    };
}
inline const std::string kValidator = harness::bin("validator");

inline std::vector<std::string> whats(const std::vector<package_build::CheckFinding>& findings) {
    std::vector<std::string> lines;
    for (const package_build::CheckFinding& finding : findings) lines.push_back(finding.what);
    return lines;
}

}  // namespace check_support
