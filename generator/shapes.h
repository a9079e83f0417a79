// The test builders. Each draws only from rnd, in the order its body reads, and hands its list
// to writeTest; the seed and that order together define every test of the package.
#pragma once

#include <cstdint>
#include <vector>

#include "generator/write_test.h"

// A uniform integer from lo to hi inclusive (one draw).
int32_t randomValue(int32_t lo, int32_t hi);

// A segment with two different random ends in [lo, hi]; both ends are drawn again on a tie.
Segment randomSegment(int32_t lo, int32_t hi);

// count pairwise different values from [lo, hi], ascending; a repeated draw is discarded.
std::vector<int32_t> distinctSortedValues(int32_t count, int32_t lo, int32_t hi);

// True when the last of the first count segments repeats none before it and no segment among
// the first count has two or more minimal containers there.
bool minimalContainersUnique(int32_t count, const SegmentList& segments);

// n random segments in which every segment has at most one minimal container.
void smallUniqueTest(int32_t n, int32_t lo, int32_t hi);

// n random segments, nothing else asked of them.
void randomTest(int32_t n, int32_t lo, int32_t hi);

// floor(n/2) crossing outer segments around n - floor(n/2) inner ones, which are disjoint or,
// with crossingInner, cross each other.
void coverTest(bool crossingInner, int32_t n, int32_t lo, int32_t hi, bool skipSharing);

// A strictly nested chain of depth n.
void nestedChainTest(int32_t n, int32_t lo, int32_t hi, bool skipSharing);

// n >= 2 segments whose ends both increase; segment i touches segment i + floor(n/2).
void halfShiftTest(int32_t n, int32_t lo, int32_t hi, bool skipSharing);

// n disjoint segments.
void disjointTest(int32_t n, int32_t lo, int32_t hi, bool skipSharing);

// A chain of depth n on one common left end, or with mirror on one common right end. When the
// common end is drawn equal to the shortest end, that first segment is widened by one.
void commonEndTest(bool mirror, int32_t n, int32_t lo, int32_t hi);

// Unless skipSharing, floor(k/100) steps that each may move one end of a random segment onto an
// end of another; then writeTest.
void shareEndsAndWrite(SegmentList& segments, bool skipSharing);

// The eight tests of one size in [-hi, hi]: random, two covers, chain, half shift, disjoint and
// the two common-end chains.
void largeSeries(int32_t n, int32_t hi, bool skipSharing);
