// The problem's test plan as constants: which tests exist, how each is made, the valuer group each
// belongs to and what it is worth. The plan itself is written once, in problem/problem.yaml; the
// build makes problem/test_plan_data.h from it (test_plan_header.cpp), and the valuer builds its
// groups from here.
#pragma once

namespace test_plan {

// How a run of tests is made: a hand-made file of the problem folder, or one generator run whose
// files are named by test number.
struct Source {
    int first, last;        // test numbers, inclusive
    const char* program;    // the generator's name; nullptr for a hand-made file
    const char* arguments;  // its arguments, "2 1 0 0"; nullptr for a hand-made file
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

}  // namespace test_plan

// kTestCount, kSources and kGroups, as problem.yaml has them.
#include "problem/test_plan_data.h"

namespace test_plan {

inline constexpr int kGroupCount = sizeof kGroups / sizeof kGroups[0];
inline constexpr int kTotalPoints = 100;

constexpr int testsIn(const Group& group) { return group.last - group.first + 1; }

// The points the groups that are not gated earn together when all of them pass: the valuer's
// gate opens there, so a gated group counts only after all of them have passed.
constexpr int gateThreshold() {
    int points = 0;
    for (const Group& group : kGroups)
        if (!group.gated) points += group.points;
    return points;
}

// The plan's own consistency, which test_plan_header has checked: sources and groups each cover
// 1..kTestCount in order, the points add up, and a per-test group splits its points evenly.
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
