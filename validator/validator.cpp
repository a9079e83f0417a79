// Checks one test of the segments problem, read byte for byte from standard input: n, then n
// lines "l r" with l < r inside the coordinate limits, CR LF after every line, nothing after
// the last one, and no segment twice. A valid test ends with exit code 0 and no output; the
// first defect ends the program as a failure.
#include "korvex.h"

#include <cstdint>

#include "segment_set.h"

// Every segment read so far.
SegmentSet validSegments;

int main() {
    registerValidation();

    const int32_t n = inStream.readInt(1, 100000);
    inStream.readEoln();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t l = inStream.readInt(-1000000000, 1000000000);
        inStream.readSpace();
        const int32_t r = inStream.readInt(l + 1, 1000000000);
        inStream.readEoln();
        if (!validSegments.insert(l, r))
            inStream.quit(_fail, "Segments is not different");
    }
    inStream.readEof();
    return 0;
}
