// The test format, read byte for byte from inStream in strict mode: n, then n lines "l r" with
// l < r inside the coordinate limits, CR LF after every line, nothing after the last one. Each
// segment goes to onSegment as soon as its line is read, before the next line, so a check made
// there comes before any defect further down.
#pragma once

#include <cstdint>

#include "korvex.h"

template <typename OnSegment>
void readTest(OnSegment onSegment) {
    const int32_t n = inStream.readInt(1, 100000);
    inStream.readEoln();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t l = inStream.readInt(-1000000000, 1000000000);
        inStream.readSpace();
        const int32_t r = inStream.readInt(l + 1, 1000000000);
        inStream.readEoln();
        onSegment(l, r);
    }
    inStream.readEof();
}
