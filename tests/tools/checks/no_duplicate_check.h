// Forced ahead of the validator's own source to build a faulty copy of it: a segment read twice
// gets through. The validator's one call of quit is the duplicate's; it becomes a statement
// without effect (the stream is strict already).
#pragma once

#include "korvex.h"

#define quit(outcome, message) strict = true
