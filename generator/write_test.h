// The one way a test reaches its file: numbering, shuffling and writing.
#pragma once

#include <cstdint>
#include <vector>

struct Segment {
    int32_t l;
    int32_t r;
};

// A builder's segments in the order it laid them out; writeTest shuffles them.
typedef std::vector<Segment> SegmentList;

// Number of the next test file; main sets it to the run's first test number, and every
// writeTest takes one.
extern int32_t nextTestNumber;

// Writes the next numbered test file ("%d" of the number, in the working directory): the list is
// shuffled with rnd and written as it is, every line ending with CR LF. The file name goes to
// standard error first. A file that cannot be created or written completely, or a segment whose
// left end is not below its right end, ends the program with a message naming the file and exit
// status 3.
void writeTest(SegmentList& segments);
