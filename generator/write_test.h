// The one way a test reaches its file: numbering, shuffling and writing.
#pragma once

#include <cstdint>
#include <vector>

struct Segment {
    int32_t l;
    int32_t r;
};

// A builder's segments in the order it laid them out; writeTest may reorder and change them.
typedef std::vector<Segment> SegmentList;

// Number of the first test file of this run; set once by main before the first writeTest.
extern int32_t firstTestNumber;

// Writes the next numbered test file ("%d" of the number, in the working directory): the list is
// shuffled with rnd, segments with equal ends get their right end raised by one, every line ends
// with CR LF. The file name goes to standard error first. A file that cannot be created or
// written completely ends the program with a message naming it and exit status 3.
void writeTest(SegmentList& segments);
