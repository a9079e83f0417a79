// Check (on request): new random tests from further generator seeds. A generator mixes every
// argument into its seed, so one more argument S gives new tests of the same series while the
// package's own runs stay as they are. Each test is validated, answered with the reference
// submission, and every submission whose expected row has OK on the series' group is judged on it.
// A verdict that the manifest does not allow there is a problem; a faulty build (one whose row
// expects WA somewhere) must be caught, and which seed first catches it is reported. The first
// failing test of every submission is kept with the command that makes it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/checks/check_result.h"
#include "tools/checks/package_check.h"
#include "tools/core/error.h"
#include "tools/problem/judgement.h"
#include "tools/problem/manifest.h"
#include "tools/problem/problem.h"

namespace package_build {

// The tests of one entry of the test plan that the check makes anew, with a seed added to the
// generator's arguments: a run that writes them as files named by test number, or a run per test
// that writes it on standard output.
struct StressSeries {
    std::string name;       // as the report names it: the entry's name, or its command
    std::string generator;  // the generator, by the plan's name for it
    // The arguments before the seed: of the one run (files), or of each test's run, by file from
    // first on (per test).
    std::vector<std::vector<std::string>> args;
    bool per_test = false;
    int first = 0, last = 0;  // the files judged: the tests' numbers in the plan
    size_t group = 0;         // the group whose expectation applies
    std::vector<std::string> argsFor(int file, int seed) const;
    std::string command(int file, int seed) const;  // as a reproducer names it
};

// The plan's generator entries that the check makes anew, as many of each entry's tests as the
// plan says.
std::vector<StressSeries> stressSeriesOf(const Problem& problem);

struct StressHooks {
    // Each returns nothing when all went well, otherwise why not.
    // Makes the series' tests of seed in the empty folder, as files named by test number.
    std::function<Refusal(const StressSeries& series, int seed, const std::string& folder)>
        generate;
    std::function<Refusal(const std::string& test)> validate;
    // Writes the reference submission's answer to a test.
    std::function<Refusal(const std::string& test, const std::string& answer)> answer;
    // Runs a submission on a test and judges its output against the answer.
    std::function<RunRecord(const std::string& submission, const std::string& test,
                            const std::string& answer)>
        judge;
};

// Seeds 1 to seeds of every series, worked in work_dir on the tasks of pool; failing tests are
// copied into keep.
CheckResult checkStress(int seeds, const std::vector<StressSeries>& series,
                        const Manifest& manifest, const StressHooks& hooks,
                        const std::string& work_dir, const KeepFolder& keep, TaskPool& pool);

// The check of the package on new tests of --stress N further seeds; off without them.
class StressCheck : public PackageCheck {
public:
    std::string key() const override { return "stress"; }
    std::string title() const override { return "stress"; }
    CheckStage stage() const override { return CheckStage::runs; }
    CheckUse use(const CheckContext& context) const override;
    CheckResult run(const CheckContext& context) const override;
};

}  // namespace package_build
