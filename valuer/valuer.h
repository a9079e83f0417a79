#pragma once

#include <cstdio>

#include "valuer/test_set.h"

// The package's groups: test 1 worth nothing, tests 2-11 and 12-27 worth 30 each as a whole,
// then tests 28-35 at 5 points each once the first 60 points are earned.
TestSet packageTestSet();

// Scores one submission: verdicts from in, the score to out without a line break. Returns the
// exit status: 43, reading nothing, when the set's scores do not add up to 100 over tests
// covered once each; 0 otherwise.
int runValuer(const TestSet& tests, std::FILE* in, std::FILE* out);
