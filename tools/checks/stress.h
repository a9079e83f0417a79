// Check (on request): new random tests from further generator seeds. The generator mixes every
// argument into its seed, so a fifth argument S gives new tests of the same series while the
// package's own four-argument runs stay as they are. Each test is validated, answered with the
// reference solver, and every solver whose manifest row expects OK on the series' group is
// judged on it. A verdict that the manifest does not allow there is a problem; a faulty build
// (one whose row expects WA somewhere) must be caught, and which seed first catches it is
// reported. The first failing test of every solver is kept with the command that makes it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/checks/check_result.h"
#include "tools/setup/manifest.h"
#include "tools/report/report.h"

namespace package_build {

// The files of one generator group's run that the check judges: all five small tests of group 1,
// the 5000-segment series of group 2 (report.json names them by the series' name).
struct StressSeries {
    const char* name;               // "small"
    std::vector<std::string> args;  // the generator's arguments before the seed
    int first, last;                // the files of the run that belong to the series
    size_t group;                   // the manifest group whose expectation applies
};
const std::vector<StressSeries>& stressSeries();

struct StressHooks {
    // Each returns "" when all went well, otherwise why not.
    // Runs the generator with args in the empty folder.
    std::function<std::string(const std::vector<std::string>& args, const std::string& folder)>
        generate;
    std::function<std::string(const std::string& test)> validate;
    // Writes the reference solver's answer to a test.
    std::function<std::string(const std::string& test, const std::string& answer)> answer;
    // Runs a solver on a test and judges its output against the answer.
    std::function<RunRecord(const std::string& solver, const std::string& test,
                            const std::string& answer)>
        judge;
};

// Seeds 1 to seeds, worked in work_dir on the tasks of pool; failing tests are copied into keep.
CheckResult checkStress(int seeds, const Manifest& manifest, const StressHooks& hooks,
                        const std::string& work_dir, const KeepFolder& keep, TaskPool& pool);

// The section of a build that did not ask for stress tests.
CheckResult stressOff();

}  // namespace package_build
