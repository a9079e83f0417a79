#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How a group turns its passed tests into points. Other values are kept as given and earn
// nothing.
enum ScoreMode : int32_t {
    allOrNothing = 0,  // the whole score when every test of the group passed, else 0
    evenSplit = 1,     // each passed test earns its share; shares differ by at most one point
    listed = 2,        // each passed test earns the points listed for it
};

// One group of consecutive tests, numbered first to last, both included. A value: sets copy it.
class TestGroup {
public:
    // scoreList holds decimal numbers separated by blanks and is read only in mode listed for a
    // group of two tests or more. Never fails: a list whose length does not match the group
    // leaves first = last = 0 and no list, a group that isValid refuses.
    TestGroup(int32_t mode, uint32_t first, uint32_t last, int32_t score,
              const std::string& scoreList = "");

    // Whether the group may join a set. Warns on standard error once per negative listed entry.
    bool isValid() const;

    // Points that test t earns when it passed; 0 for a test outside the group.
    int32_t testValue(uint32_t t) const;

    int32_t mode;
    uint32_t first;
    uint32_t last;
    int32_t score;
    int32_t perTest = 0;
    int32_t remainder = 0;
    std::vector<int32_t> testScores;  // mode listed: entry k for test first + k
};
