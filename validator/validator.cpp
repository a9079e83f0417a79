// Checks one test of the segments problem, read byte for byte from standard input: the format
// of read_test.h and no segment twice. A valid test ends with exit code 0 and no output; the
// first defect ends the program as a failure. Only --bounds=<file> on the command line changes
// anything: the valid test's values and facts are then also written to that file (test_facts.h),
// for the package build's bounds check; every other argument is ignored.
#include "korvex.h"

#include <cstdint>
#include <vector>

#include "validator/read_test.h"
#include "validator/segment_set.h"
#include "validator/test_facts.h"

// Every segment read so far.
SegmentSet validSegments;

int main(int argc, char* argv[]) {
    registerValidation(argc, argv);
    // Kept only for the bounds record, so that a plain run costs nothing more.
    const bool recording = korvex::recordingBounds();
    std::vector<test_facts::Segment> segments;
    readTest([&](int32_t l, int32_t r) {
        if (!validSegments.insert(l, r)) inStream.quit(_fail, "Segments is not different");
        if (recording) segments.push_back({l, r});
    });
    if (recording) test_facts::recordFacts(segments);
    return 0;
}
