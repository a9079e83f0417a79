// Checks one test of the segments problem, read byte for byte from standard input: the format
// of read_test.h and no segment twice. A valid test ends with exit code 0 and no output; the
// first defect ends the program as a failure.
#include "korvex.h"

#include <cstdint>

#include "validator/read_test.h"
#include "validator/segment_set.h"

// Every segment read so far.
SegmentSet validSegments;

int main() {
    registerValidation();
    readTest([](int32_t l, int32_t r) {
        if (!validSegments.insert(l, r)) inStream.quit(_fail, "Segments is not different");
    });
    return 0;
}
