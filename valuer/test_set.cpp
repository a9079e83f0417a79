/*
 * Keeps the groups of a test set and adds up a submission's points. addGroup appends to groups and
 * gated together, so entry i of one belongs to entry i of the other, and adds the group's tests to
 * testCount. totalScore first asks checkTests whether the groups fit that count, then sums them in
 * two passes, the second only when the gate is enabled and the first pass reaches its threshold.
 * Sums wrap in 32 bits.
 */
#include "valuer/test_set.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

const char* const incorrectGroupMessage = "! tried to add an incorrect test group, ignored\n";
const char* const brokenSetMessage = "! unable to calculate the total score: tests set is broken\n";

uint64_t span(const TestGroup& group) { return uint64_t(group.last) - group.first + 1; }

int32_t groupScore(const TestGroup& group, const CheckResults& results) {
    // Tests above the verdicts never passed, so the walk stops at the last verdict.
    const uint64_t verdicts =
        results.count > 0 ? std::min<uint64_t>(uint64_t(results.count), results.passed.size()) : 0;
    // Verdicts for 6 tests end a group of 4 to 8 at test 6: at most 3 of its 5 tests count as
    // passed, so allOrNothing gives 0.
    const uint64_t end = std::min<uint64_t>(group.last, verdicts);
    uint32_t sum = 0;  // 32-bit wrap-around, kept clear of signed overflow
    uint64_t passedTests = 0;
    for (uint64_t t = std::max<uint32_t>(group.first, 1); t <= end; ++t) {
        if (!results.passed[t - 1]) continue;
        sum += uint32_t(group.testValue(uint32_t(t)));
        ++passedTests;
    }
    if (group.mode != allOrNothing) return int32_t(sum);
    return group.first <= group.last && passedTests == span(group) ? group.score : 0;
}

}  // namespace

TestSet::TestSet(int32_t gateEnabled, int32_t gateThreshold)
    : gateEnabled(gateEnabled), gateThreshold(gateThreshold) {}

bool TestSet::addGroup(const TestGroup& group, int32_t gatedValue) {
    if (!group.isValid()) {
        std::fputs(incorrectGroupMessage, stderr);
        return false;
    }
    groups.push_back(group);
    gated.push_back(gatedValue);
    testCount = int32_t(uint32_t(testCount) + (group.last - group.first + 1));
    return true;
}

bool TestSet::checkTests(int32_t expectedTotal) const {
    // Ranges sorted by their first test rather than one bit per test: the same answer, with
    // memory that does not grow with the test numbers.
    const uint32_t tests = uint32_t(testCount);
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    uint64_t covered = 0;
    uint32_t total = 0;
    for (const TestGroup& group : groups) {
        total += uint32_t(group.score);
        if (group.first > group.last) continue;
        if (group.first == 0 || group.last > tests) return false;
        ranges.emplace_back(group.first, group.last);
        covered += span(group);
    }
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].first <= ranges[i - 1].second) return false;  // a test in two groups
    }
    // With no overlap and every range inside 1 to tests, equal counts mean no gap. A negative
    // expectedTotal skips the score comparison.
    return covered == tests && (expectedTotal < 0 || int32_t(total) == expectedTotal);
}

int32_t TestSet::totalScore(const CheckResults& results) const {
    if (!checkTests(-1)) {
        std::fputs(brokenSetMessage, stderr);
        return -1;
    }
    uint32_t total = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        // A gated value of 0 counts in this pass only, 1 only after the gate opens, and any other
        // value in both.
        if (gated[i] != 1) total += uint32_t(groupScore(groups[i], results));
    }
    // Compared with the first pass alone: a threshold of 50 opens at exactly 50.
    if (gateEnabled != 0 && int32_t(total) >= gateThreshold && !groups.empty()) {
        for (size_t i = 0; i < groups.size(); ++i) {
            if (gated[i] != 0) total += uint32_t(groupScore(groups[i], results));
        }
    }
    return int32_t(total);
}
