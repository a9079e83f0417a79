// Forced ahead of the validator's own source to build a faulty copy of it: one empty line after
// the last segment gets through. The package checks must catch that validator.
#pragma once

#include "korvex.h"

// The validator's "inStream.readEof()" becomes "inStream.atEoln(), inStream.readEof()": a CR LF
// is swallowed first if there is one. (A macro does not expand inside its own expansion.)
#define readEof() atEoln(), inStream.readEof()
