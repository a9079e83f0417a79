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

// What judging found: the first wrong answer and why, or none (fault none); all indices are
// 0-based.
struct Finding {
    Fault fault = Fault::none;
    size_t segment = 0;        // the segment whose answer is wrong
    int64_t answer = 0;        // that answer, as given (1-based segment number or 0)
    size_t witness = 0;        // notMinimal: a segment lying between; missedContainer: a container
    bool noContainer = false;  // itself, notContaining: the segment has no container at all
};

class Judge {
public:
    // Orders the segments by both ends and finds which have a container, in linear time.
    explicit Judge(std::vector<Segment> segments);

    // The first wrong answer of answers (one per segment, 1-based numbers, 0 for none), in
    // O(n log n). answers.size() must equal the number of segments. If approved is given (an
    // answer list already found right), an answer equal to approved's at its position is right
    // without further checks.
    Finding check(const std::vector<int64_t>& answers,
                  const std::vector<int64_t>* approved = nullptr) const;

    const std::vector<Segment>& segments() const { return segments_; }

private:
    // An answer that contains its segment i but may not be minimal: the segments at positions
    // [lo, end) in the order of right ends (those from r_i to the answer's right end) among the
    // segments with a left end from the answer's to i's, counted into inside. Two (i and the
    // answer) means minimal.
    struct Pending {
        uint32_t segment, lo, end;
        uint32_t from;   // how many segments have a left end below the answer's
        int32_t inside;  // the count, once counted
    };
    void countInside(std::vector<Pending>& pending) const;

    // What the checks need of one segment, in one place: an answer costs one cache miss. Ends
    // are compared through counts of segments, which order them as the ends themselves do.
    struct Info {
        uint32_t leftBelow;       // how many segments have a smaller left end
        uint32_t leftUpTo;        // how many have a left end at most l
        uint32_t rightBelow;      // how many have a smaller right end
        uint32_t rightUpTo : 31;  // how many have a right end at most r
        uint32_t hasContainer : 1;
    };

    std::vector<Segment> segments_;
    std::vector<Info> info_;
    // In the order of left ends, the position of each segment in the order of right ends.
    std::vector<uint32_t> rightByLeft_;
};

// The finding in words, naming segments 1-based with their ends, for instance
// "segment 4 (3, 4): answer 1 (1, 10) is not minimal: segment 3 (3, 5) lies between".
// Empty for Fault::none.
std::string describe(const std::vector<Segment>& segments, const Finding& finding);

}  // namespace judge
