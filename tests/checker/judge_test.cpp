/*
 * Calls the judge inside the test process, without the checker's file reading. A table pairs
 * hand-made answers with the exact text judge::describe gives for the finding; a random test
 * compares the fields of the finding with those of bruteFinding, which applies the definitions
 * directly. Each random case is judged in its small coordinates and again after spread has
 * stretched them over 32 bits, both with and without reference answers at hand, so neither wide
 * values nor the reference may change the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <set>

#include "tests/common/example.h"
#include "checker/judge.h"

namespace {

using judge::Fault;
using judge::Segment;

// Segments between these ends are longer than 32 bits can hold: kMax - kMin is 4294967295, so a
// length computed in int32_t would overflow.
const int32_t kMin = std::numeric_limits<int32_t>::min();
const int32_t kMax = std::numeric_limits<int32_t>::max();

std::vector<Segment> judged(const segtest::Segments& s) {
    std::vector<Segment> segments;
    for (const auto& p : s) segments.push_back({p.first, p.second});
    return segments;
}

const std::vector<Segment> kExample = judged(segtest::kExample);

struct Case {
    const char* name;
    std::vector<Segment> segments;
    // One per segment: 0 for none or a 1-based number. Values such as -1 or n + 1 are allowed, as
    // the range test is under test too.
    std::vector<int64_t> answers;
    const char* message;  // "" for a fully correct answer
};

// Some rows settle ties. Shared ends count as containing, so (0, 5) contains (0, 3), and twins
// contain each other: {2, 1} is right for two equal segments and 0 is wrong. Between (0, 10) and
// (3, 4) lie both (1, 9) and (2, 8); the message names the one with the lower number, 3.
TEST(Judge, NamesTheFirstWrongAnswerAndWhy) {
    const Case cases[] = {
        {"reference answers", kExample, {0, 0, 2, 3, 0}, ""},
        {"the other crossing minimal container", kExample, {0, 0, 1, 3, 0}, ""},
        {"a container around a minimal one",
         kExample,
         {0, 0, 2, 1, 0},
         "segment 4 (3, 4): answer 1 (1, 10) is not minimal: segment 3 (3, 5) lies between"},
        {"the other outer container",
         kExample,
         {0, 0, 2, 2, 0},
         "segment 4 (3, 4): answer 2 (2, 12) is not minimal: segment 3 (3, 5) lies between"},
        {"0 although containers exist",
         kExample,
         {0, 0, 0, 3, 0},
         "segment 3 (3, 5): answer 0, but segment 2 (2, 12) contains it"},
        {"a container named although none exists",
         kExample,
         {0, 0, 2, 3, 1},
         "segment 5 (13, 14): answer 1 (1, 10) does not contain it; no segment contains it, "
         "expected 0"},
        {"a segment that does not contain it",
         kExample,
         {0, 0, 5, 3, 0},
         "segment 3 (3, 5): answer 5 (13, 14) does not contain it"},
        {"the segment itself",
         kExample,
         {0, 0, 3, 3, 0},
         "segment 3 (3, 5): answer 3 is the segment itself"},
        {"itself without any container",
         kExample,
         {1, 0, 2, 3, 0},
         "segment 1 (1, 10): answer 1 is the segment itself; no segment contains it, expected 0"},
        {"above n", kExample, {0, 0, 6, 3, 0}, "segment 3 (3, 5): answer 6 is outside 0..5"},
        {"negative", kExample, {-1, 0, 2, 3, 0}, "segment 1 (1, 10): answer -1 is outside 0..5"},
        {"the first of several wrong answers",
         kExample,
         {0, 0, 0, 1, 6},
         "segment 3 (3, 5): answer 0, but segment 2 (2, 12) contains it"},
        {"no segments", {}, {}, ""},
        {"one segment", {{0, 1}}, {0}, ""},
        {"one segment, answer 1",
         {{0, 1}},
         {1},
         "segment 1 (0, 1): answer 1 is the segment itself; no segment contains it, expected 0"},
        {"shared ends count", {{0, 5}, {0, 3}, {2, 5}}, {0, 1, 1}, ""},
        {"chain on a common left end",
         {{0, 10}, {0, 8}, {0, 6}},
         {0, 1, 1},
         "segment 3 (0, 6): answer 1 (0, 10) is not minimal: segment 2 (0, 8) lies between"},
        {"chain on a common right end",
         {{0, 10}, {2, 10}, {4, 10}},
         {0, 1, 1},
         "segment 3 (4, 10): answer 1 (0, 10) is not minimal: segment 2 (2, 10) lies between"},
        {"the lowest segment between is named",
         {{0, 10}, {3, 4}, {1, 9}, {2, 8}},
         {0, 1, 1, 3},
         "segment 2 (3, 4): answer 1 (0, 10) is not minimal: segment 3 (1, 9) lies between"},
        {"touching is not containing",
         {{0, 5}, {5, 9}},
         {2, 0},
         "segment 1 (0, 5): answer 2 (5, 9) does not contain it; no segment contains it, expected "
         "0"},
        {"twins contain each other", {{0, 5}, {0, 5}}, {2, 1}, ""},
        {"twins, 0",
         {{0, 5}, {0, 5}},
         {0, 1},
         "segment 1 (0, 5): answer 0, but segment 2 (0, 5) contains it"},
        {"equally long crossing containers", {{2, 12}, {0, 10}, {3, 5}}, {0, 0, 2}, ""},
        {"the full range",
         {{-1000000000, 1000000000}, {-5, 7}, {999999999, 1000000000}},
         {0, 1, 1},
         ""},
        {"extreme ends, correct", {{kMin, kMax}, {0, 1}, {kMin, 1}}, {0, 3, 1}, ""},
        {"extreme ends, not minimal",
         {{kMin, kMax}, {0, 1}, {kMin, 1}},
         {0, 1, 1},
         "segment 2 (0, 1): answer 1 (-2147483648, 2147483647) is not minimal: "
         "segment 3 (-2147483648, 1) lies between"},
        {"extreme ends, missed",
         {{kMin, kMax}, {kMax - 1, kMax}},
         {0, 0},
         "segment 2 (2147483646, 2147483647): answer 0, but segment 1 (-2147483648, 2147483647) "
         "contains it"},
    };
    for (const Case& c : cases) {
        judge::Judge j(c.segments);
        judge::Finding v = j.check(c.answers);
        EXPECT_EQ(judge::describe(c.segments, v), c.message) << c.name;
        EXPECT_EQ(v.fault == Fault::none, std::string(c.message).empty()) << c.name;
    }
}

// The finding the judge must give, found the slow way straight from the definitions.
judge::Finding bruteFinding(const segtest::Segments& s, const std::vector<int64_t>& answers) {
    const size_t n = s.size();
    for (size_t i = 0; i < n; i++) {
        judge::Finding v;
        v.segment = i;
        v.answer = answers[i];
        // Filled in before the fault is known, since the random test compares it for every kind of
        // fault.
        v.noContainer = !segtest::hasContainer(s, i);
        int64_t a = answers[i];
        // The range comes first because the branches below use a - 1 as an index; for the same
        // reason 0 is settled second.
        if (a < 0 || a > static_cast<int64_t>(n)) {
            v.fault = Fault::outOfRange;
        } else if (a == 0) {
            if (v.noContainer) continue;
            v.fault = Fault::missedContainer;
            // referenceAnswers is 1-based and the witness 0-based. The reference is not 0 here, as
            // a container exists, so the subtraction does not go below 0.
            v.witness = static_cast<size_t>(segtest::referenceAnswers(s)[i] - 1);
        } else if (static_cast<size_t>(a - 1) == i) {
            v.fault = Fault::itself;
        } else if (!segtest::contains(s[a - 1], s[i])) {
            v.fault = Fault::notContaining;
        } else if (segtest::isMinimalContainer(s, i, a - 1)) {
            continue;
        } else {
            v.fault = Fault::notMinimal;
            // The first hit is the lowest index, as the judge must report: for answer 1 to (3, 4)
            // among (0, 10), (3, 4), (1, 9), (2, 8) k stops at 2, printed as segment 3.
            for (size_t k = 0; k < n; k++)
                if (k != i && k != static_cast<size_t>(a - 1) &&
                    segtest::contains(s[a - 1], s[k]) && segtest::contains(s[k], s[i])) {
                    v.witness = k;
                    break;
                }
        }
        return v;
    }
    return judge::Finding{};
}

// The same segments with every coordinate c replaced by the c-th of a sorted set of different
// values drawn over the whole 32-bit range, its two ends included: containment, shared ends and
// the order of ends stay as they were, while every digit of the judge's radix sorts varies.
segtest::Segments spread(std::mt19937& gen, const segtest::Segments& s) {
    int32_t top = 0;
    // Coordinates serve as indices into by_rank, so they must not be negative; the right ends
    // suffice for the maximum, since no left end is greater.
    for (const auto& p : s) top = std::max(top, p.second);
    // Ranks 0 to top need top + 1 values. The set drops repeated draws, so the loop goes on until
    // enough different ones are there; with top = 4 rank 0 becomes kMin and rank 4 kMax.
    std::set<int32_t> values = {kMin, kMax};
    std::uniform_int_distribution<int32_t> any(kMin, kMax);
    while (static_cast<int32_t>(values.size()) <= top) values.insert(any(gen));
    const std::vector<int32_t> by_rank(values.begin(), values.end());
    segtest::Segments spread_out;
    for (const auto& p : s) spread_out.push_back({by_rank[p.first], by_rank[p.second]});
    return spread_out;
}

TEST(Judge, AgreesWithTheDefinitionsOnRandomAnswers) {
    std::mt19937 gen(91);
    // A generator of its own, so that the draws for spread do not shift the segments and answers
    // that gen produces.
    std::mt19937 spread_gen(92);
    for (int round = 0; round < 3000; round++) {
        int n = 1 + round % 14;
        // n runs from 1 to 14 and the last argument from 3 to 13; 14 and 11 share no factor, so
        // 3000 rounds meet each of the 154 pairs at least 19 times.
        const segtest::Segments s = segtest::randomSegments(gen, n, 3 + round % 11);
        // Mostly right answers (any minimal container), now and then a random number, so
        // that the first wrong one falls anywhere.
        std::vector<int64_t> answers(s.size());
        for (size_t i = 0; i < s.size(); i++) {
            std::vector<int64_t> minimal;
            for (size_t j = 0; j < s.size(); j++)
                if (segtest::isMinimalContainer(s, i, j))
                    minimal.push_back(static_cast<int64_t>(j + 1));
            // No minimal container means 0 is the right answer; the entry also keeps the modulo
            // below from dividing by zero.
            if (minimal.empty()) minimal.push_back(0);
            // About one answer in eight is drawn from -1 to n + 1, so both sides of the range are
            // hit: for n = 5 the remainder 0..7 becomes -1..6. It may turn out right by chance.
            if (gen() % 8 == 0)
                answers[i] = static_cast<int64_t>(gen() % (s.size() + 3)) - 1;
            else
                answers[i] = minimal[gen() % minimal.size()];
        }
        // The same answers to the small coordinates and to them spread over 32 bits.
        for (const segtest::Segments& layout : {s, spread(spread_gen, s)}) {
            const judge::Finding expected = bruteFinding(layout, answers);
            const std::string where =
                segtest::testText(layout) + "answers " +
                segtest::onePerLine(std::vector<int>(answers.begin(), answers.end()));
            // Judged alone, and against right reference answers that many of them agree with.
            const std::vector<int> reference = segtest::referenceAnswers(layout);
            const std::vector<int64_t> approved(reference.begin(), reference.end());
            const judge::Judge j(judged(layout));
            for (const judge::Finding& got : {j.check(answers), j.check(answers, &approved)}) {
                ASSERT_EQ(static_cast<int>(got.fault), static_cast<int>(expected.fault)) << where;
                if (expected.fault == Fault::none) continue;
                ASSERT_EQ(got.segment, expected.segment) << where;
                ASSERT_EQ(got.answer, expected.answer) << where;
                ASSERT_EQ(got.noContainer, expected.noContainer) << where;
                // Only these two faults point to another segment, so the witness is compared for
                // them alone.
                if (expected.fault == Fault::notMinimal ||
                    expected.fault == Fault::missedContainer) {
                    ASSERT_EQ(got.witness, expected.witness) << where;
                }
            }
        }
    }
}

}  // namespace
