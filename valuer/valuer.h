#pragma once

#include <cstdio>

#include "valuer/test_set.h"

// The package's groups, built from the problem's test plan (the groups of problem.yaml, made into
// problem/test_plan.h at build time), the gate open once every group that is not gated has passed.
TestSet packageTestSet();

// Scores one submission: verdicts from in, the score to out without a line break. Returns the
// exit status: 43, reading nothing, when the set's scores do not add up to 100 over tests
// covered once each; 0 otherwise.
int runValuer(const TestSet& tests, std::FILE* in, std::FILE* out);
