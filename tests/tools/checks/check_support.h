// What the tests of the package checks share: the validator run as a check runs it, the real
// validator, the repository's invalid and hand-made tests, a rule by its key, and the findings as
// their lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/limited_run.h"
#include "tests/common/harness.h"
#include "tools/checks/check_result.h"
#include "tools/checks/mutations.h"
#include "tools/core/test_names.h"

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

// The segments problem's hand-made tests, as the mutations check takes them.
inline std::vector<package_build::MutationInput> handMadeTests() {
    std::vector<package_build::MutationInput> tests;
    for (int number : {1, 7, 8, 9, 10, 11})
        tests.push_back({number, std::string(SOURCE_DIR) + "/problem/tests/" +
                                     package_build::testStem(number) + ".dat"});
    return tests;
}

// A mutator as the check runs it: the program, started with the arguments under generous limits.
inline package_build::Mutator mutatorAt(const std::vector<std::string>& program) {
    return {program.back(),
            [program](const std::vector<std::string>& args, const std::string& folder) {
                std::vector<std::string> argv = program;
                argv.insert(argv.end(), args.begin(), args.end());
                runner::Limits limits;
                limits.cpu_seconds = 20;
                limits.wall_seconds = 60;
                return runner::runLimited(argv, folder, {}, limits);
            }};
}

// The segments problem's rules, from its mutator, as problem.yaml names them.
inline package_build::MutationChoice segmentsChoice(std::vector<std::string> skip = {}) {
    package_build::MutationChoice choice{{"segments"}, std::move(skip), {}};
    choice.mutators["segments"] = mutatorAt({harness::bin("mutator")});
    return choice;
}

// The place of the rule with that key in a table of rules.
inline size_t ruleIndex(const std::vector<package_build::MutationRule>& rules,
                        const std::string& key) {
    for (size_t i = 0; i < rules.size(); ++i)
        if (key == rules[i].key) return i;
    ADD_FAILURE() << "no rule " << key;
    return 0;
}

inline std::vector<std::string> whats(const std::vector<package_build::CheckFinding>& findings) {
    std::vector<std::string> lines;
    for (const package_build::CheckFinding& finding : findings) lines.push_back(finding.what);
    return lines;
}

}  // namespace check_support
