// The problem's test plan, written once: which tests exist, how each is made, the valuer group
// each belongs to and what it is worth. The valuer builds its groups from here, the package build
// makes its tests from here, and the manifest has one column per group listed here.
#pragma once

namespace test_plan {

inline constexpr int kTestCount = 35;

// How a run of tests is made: the hand-made files problem/tests/NNN.dat, or one generator run
// whose files are named by test number.
struct Source {
    int first, last;        // test numbers, inclusive
    const char* generator;  // the generator's arguments; nullptr for the hand-made files
};

inline constexpr Source kSources[] = {
    {1, 1, nullptr},    // the five-segment example of the problem
    {2, 6, "2 1 0 0"},  // small tests, every answer unique
    // Hand-made edge cases: 7 one segment, at the top of the range; 8 the whole range
    // -1000000000..1000000000 around segments at both of its ends, touching in the middle and
    // crossing; 9 a chain on a common left end and one on a common right end, joined by a segment
    // that belongs to both; 10 segments that touch or share ends, containment through a shared
    // end only; 11 crossing minimal containers of equal length, where solvers choose differently.
    {7, 11, nullptr},
    {12, 27, "12 0 1 0"},  // n = 5000 and 10000, shared ends
    {28, 35, "28 0 0 1"},  // n = 100000
};

enum class Scoring {
    wholeGroup,  // the group's points when every one of its tests passed, else nothing
    perTest,     // an even share of the points for each passed test
};

// A valuer group. A gated group counts only once every group that is not gated has passed
// (those worth points, that is: a group worth nothing opens no gate).
struct Group {
    int number;
    int first, last;  // test numbers, inclusive
    int points;
    Scoring scoring;
    bool gated;
};

inline constexpr Group kGroups[] = {
    {1, 1, 1, 0, Scoring::wholeGroup, false},  // the example, worth nothing
    {2, 2, 11, 30, Scoring::wholeGroup, false},
    {3, 12, 27, 30, Scoring::wholeGroup, false},
    {4, 28, 35, 40, Scoring::perTest, true},  // 5 points a test, after groups 2 and 3
};
inline constexpr int kGroupCount = sizeof kGroups / sizeof kGroups[0];
inline constexpr int kTotalPoints = 100;

constexpr int testsIn(const Group& group) { return group.last - group.first + 1; }

// The index in kGroups of the group that holds a test; -1 for a number outside the plan.
constexpr int groupIndexOf(int test) {
    for (int g = 0; g < kGroupCount; ++g)
        if (test >= kGroups[g].first && test <= kGroups[g].last) return g;
    return -1;
}

// The points the groups that are not gated earn together when all of them pass: the valuer's
// gate opens there, so a gated group counts only after all of them have passed.
constexpr int gateThreshold() {
    int points = 0;
    for (const Group& group : kGroups)
        if (!group.gated) points += group.points;
    return points;
}

// The plan's own consistency: sources and groups each cover 1..kTestCount in order, the points
// add up, and a per-test group splits its points evenly.
constexpr bool consistent() {
    int next_source = 1, next_group = 1, points = 0;
    for (const Source& source : kSources) {
        if (source.first != next_source || source.last < source.first) return false;
        next_source = source.last + 1;
    }
    for (const Group& group : kGroups) {
        if (group.first != next_group || group.last < group.first) return false;
        if (group.scoring == Scoring::perTest && group.points % testsIn(group) != 0) return false;
        next_group = group.last + 1;
        points += group.points;
    }
    return next_source == kTestCount + 1 && next_group == kTestCount + 1 && points == kTotalPoints;
}
static_assert(consistent(), "the test plan must cover every test once and add up to 100");

}  // namespace test_plan
