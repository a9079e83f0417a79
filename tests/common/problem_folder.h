// A problem folder's programs, run as the package build runs them: the validator on the
// folder's tests and invalid inputs, solutions under a CPU limit with their output judged by the
// folder's checker against the reference solution's answer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/problem/problem.h"

namespace problem_folder {

// What a problem's groups are, one line each: "large 10-12 60 each gated" (name, tests, points,
// scoring, whether other groups must pass first).
std::vector<std::string> groupLines(const package_build::Problem& problem);

// Every solution, in the problem's order, with the scores expected of it: "wrong_answer/x 0".
// A solution without a row of its own has the rule of its folder, which the problem spells out.
std::vector<std::string> expectedScores(const package_build::Problem& problem);

// The hand-made tests: every .in file under folder/data/sample and folder/data/secret, as paths
// inside the folder, in path order.
std::vector<std::string> handMadeTests(const std::string& folder);

// With GoogleTest assertions: the validator accepts every hand-made test of the folder silently
// and rejects every input of folder/data/invalid_input with exactly the line its expected.txt
// gives, and every file there is listed.
void expectValidatorJudgesFolder(const std::string& validator, const std::string& folder);

// The bytes of a test as a test plan names it: a file inside the folder ("data/secret/02.in"),
// or a generator's command line ("gen 10 20 100"), the generator run as program(its name).
// Fails the test (and returns nothing) when the generator does not end well.
std::string testBytes(const std::string& folder, const std::string& source,
                      const std::function<std::string(const std::string&)>& program);

// With GoogleTest assertions: every change of every hand-made test of the folder by the rules
// for any text input (a leading zero, a blank too many, the other line end, ...) is rejected
// by the validator, or accepted where the rule says the change leaves a valid test.
void expectValidatorRejectsTextMutations(const std::string& validator, const std::string& folder);

struct Judge {
    std::string reference;  // the solution whose output is the answer
    std::string checker;    // checker <input> <output> <answer>

    // The solution's verdict on the test with the given bytes, run on standard input under
    // cpu_seconds of CPU time: TL, RE (a signal or an exit code other than 0), else what the
    // checker says of its standard output: OK, WA, PE or FAIL.
    std::string verdict(const std::string& solution, const std::string& test,
                        double cpu_seconds = 1) const;
};

struct ExpectedRun {
    std::string solution;  // as program() names it
    std::string source;    // the test: a file of the folder or a generator's command line
    std::string verdict;
};

// With GoogleTest assertions: every run gets its verdict, and the reference gets OK on every
// hand-made test of the folder (its answers prove themselves to the checker). Programs are
// found by program(name), for the solutions and the generators alike.
void expectVerdicts(const Judge& judge, const std::string& folder,
                    const std::vector<ExpectedRun>& runs,
                    const std::function<std::string(const std::string&)>& program);

}  // namespace problem_folder
