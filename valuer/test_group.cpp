#include "valuer/test_group.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* const negativeScoreWarning = "! warning: some of tests has negative score\n";

// The number of tests from first to last; 64 bits, since 0 to 2^32 - 1 holds 2^32 of them.
uint64_t span(uint32_t first, uint32_t last) { return uint64_t(last) - first + 1; }

}  // namespace

TestGroup::TestGroup(int32_t mode, uint32_t first, uint32_t last, int32_t score,
                     const std::string& scoreList)
    : mode(mode), first(first), last(last), score(score) {
    if (mode == listed && first < last) {
        // Only blanks separate items: tabs and line breaks stay inside an item, where atoi
        // reads what it can.
        std::string item;
        for (char c : scoreList) {
            if (c != ' ') {
                item += c;
            } else if (!item.empty()) {
                testScores.push_back(std::atoi(item.c_str()));
                item.clear();
            }
        }
        if (!item.empty()) testScores.push_back(std::atoi(item.c_str()));

        if (testScores.size() != span(first, last)) {
            testScores.clear();
            this->first = 0;
            this->last = 0;
            return;
        }
        uint32_t sum = 0;  // 32-bit wrap-around, kept clear of signed overflow
        for (int32_t points : testScores) sum += uint32_t(points);
        if (int32_t(sum) > score) this->score = int32_t(sum);
        return;
    }
    // last = first - 1 makes the 32-bit count 0: nothing to divide by.
    if (last != first - 1) {
        const int64_t count = uint32_t(last - first + 1);
        perTest = int32_t(score / count);
        remainder = int32_t(score - perTest * count);
    }
}

bool TestGroup::isValid() const {
    if (first > last) return false;
    if (mode != listed) return true;
    if (testScores.size() != span(first, last)) return false;
    for (int32_t points : testScores) {
        if (points < 0) std::fputs(negativeScoreWarning, stderr);
    }
    return true;
}

int32_t TestGroup::testValue(uint32_t t) const {
    if (t < first || t > last) return 0;
    if (mode == evenSplit) return perTest + (last - t < uint32_t(remainder) ? 1 : 0);
    if (mode == listed) {
        // A refused list leaves nothing to index, even for a test inside the range.
        const uint64_t k = t - first;
        return k < testScores.size() ? testScores[k] : 0;
    }
    return 0;
}
