// Judging of one answer file of the segments problem, apart from any file handling: given the
// segments of a test and one answer per segment, finds the first wrong answer and the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace judge {

struct Segment {
    int32_t l, r;
};

enum class Fault {
    none,             // every answer is right
    outOfRange,       // the answer is not a segment number and not 0
    itself,           // the answer names the segment itself
    notContaining,    // the answer names a segment that does not contain it
    notMinimal,       // the answer contains it, but another container lies inside the answer
    missedContainer,  // the answer is 0, but a container exists
};

// The first wrong answer; all indices are 0-based.
struct Verdict {
    Fault fault = Fault::none;
    size_t segment = 0;        // the segment whose answer is wrong
    int64_t answer = 0;        // that answer, as given (1-based segment number or 0)
    size_t witness = 0;        // notMinimal: a segment lying between; missedContainer: a container
    bool noContainer = false;  // itself, notContaining: the segment has no container at all
};

class Judge {
public:
    // O(n log n): counts every segment's containers once.
    explicit Judge(std::vector<Segment> segments);

    // The first wrong answer of answers (one per segment, 1-based numbers, 0 for none), in
    // O(n log n). answers.size() must equal the number of segments.
    Verdict check(const std::vector<int64_t>& answers) const;

    const std::vector<Segment>& segments() const { return segments_; }

private:
    std::vector<Segment> segments_;
    std::vector<bool> hasContainer_;
};

// The verdict in words, naming segments 1-based with their ends, for instance
// "segment 4 (3, 4): answer 1 (1, 10) is not minimal: segment 3 (3, 5) lies between".
// Empty for Fault::none.
std::string describe(const std::vector<Segment>& segments, const Verdict& verdict);

}  // namespace judge
