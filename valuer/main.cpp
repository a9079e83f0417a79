// valuer: per-test check results on standard input, the submission's score on standard output.
// Command-line arguments are ignored.
#include <cstdio>

#include "valuer/valuer.h"

int main() { return runValuer(packageTestSet(), stdin, stdout); }
