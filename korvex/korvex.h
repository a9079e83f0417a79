// korvex: the judging library for checkers, validators and generators.
//
// A program includes this one header and registers first thing in main:
//   registerValidation()        test on standard input, read strictly
//   registerGen(argc, argv)     rnd seeded from the command line
//   registerChecker(argc, argv) <input-file> <output-file> <answer-file> [<report-file> [<-appes>]]
// Every error ends the process through quit with a verdict and its exit code:
// 0 accepted, 1 wrong answer, 2 presentation error, 3 fail, k for _pc(k).
// These calls, the streams, the verdicts, rnd and pattern are global; what the library adds to
// them (generator options, trees and graphs, case sums, pattern warnings, line ends) is in
// namespace korvex, but for feedbackFolder; its internals are in korvex_internal.
// Every call, message and exit code, with examples: docs/korvex.md.
#pragma once

#include "internal/outcome.h"
#include "internal/stream.h"
#include "internal/random.h"
#include "internal/pattern.h"
#include "internal/bounds.h"
#include "internal/reading.h"
#include "internal/registration.h"
#include "internal/graph.h"
