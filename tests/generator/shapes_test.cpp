// The generator's building blocks linked in directly, where the program's output alone cannot
// show them: how many draws they take, and cases too rare to appear in the package's tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/harness.h"
#include "korvex.h"
#include "tests/common/segments.h"
#include "generator/shapes.h"
#include "generator/write_test.h"

namespace {

void seed(random_t& generator, std::vector<std::string> args) {
    std::vector<char*> argv = {const_cast<char*>("generator")};
    for (std::string& arg : args) argv.push_back(&arg[0]);
    generator.setSeed(static_cast<int>(argv.size()), argv.data());
}

// Collecting into an ordered set one draw at a time and discarding repeats: the values (and
// the draws) distinctSortedValues must match.
std::vector<int32_t> oneAtATime(random_t& generator, int32_t count, int32_t lo, int32_t hi) {
    std::set<int32_t> collected;
    while (static_cast<int32_t>(collected.size()) < count) {
        collected.insert(lo + generator.next(hi - lo + 1));
    }
    return std::vector<int32_t>(collected.begin(), collected.end());
}

TEST(Shapes, DistinctSortedValuesTakesTheDrawsOfAnOrderedSet) {
    struct Case {
        int32_t count, lo, hi;
    };
    // Narrow ranges make repeats frequent; the last case takes every value of its range.
    const Case cases[] = {{1, 5, 5},       {10, 1, 20}, {50, -30, 30},
                          {200, -100, 99}, {64, 0, 63}, {1000, -1000000000, 1000000000}};
    for (const Case& c : cases) {
        seed(rnd, {"values", std::to_string(c.count)});
        random_t model;
        seed(model, {"values", std::to_string(c.count)});
        EXPECT_EQ(distinctSortedValues(c.count, c.lo, c.hi), oneAtATime(model, c.count, c.lo, c.hi))
            << c.count << " of " << c.lo << ".." << c.hi;
        EXPECT_EQ(rnd.seed, model.seed) << c.count << " of " << c.lo << ".." << c.hi;
    }
}

TEST(Shapes, MinimalContainersUnique) {
    struct Case {
        const char* name;
        SegmentList segments;
        bool unique;
    };
    const Case cases[] = {
        {"two crossing minimal containers", {{0, 10}, {1, 11}, {2, 3}}, false},
        {"a container between them", {{0, 10}, {0, 8}, {2, 3}}, true},
        {"last repeats an earlier one", {{0, 10}, {0, 10}}, false},
        {"repeat of a segment with no container", {{5, 6}, {-3, 1}, {5, 6}}, false},
        {"shared ends count as containment", {{0, 5}, {0, 3}, {2, 5}, {2, 3}}, false},
        {"a chain", {{0, 10}, {1, 9}, {2, 8}}, true},
        {"disjoint and touching", {{0, 5}, {5, 9}, {-4, -1}}, true},
        {"one segment", {{3, 4}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(minimalContainersUnique(static_cast<int32_t>(c.segments.size()), c.segments),
                  c.unique)
            << c.name;
    }
    // Only the first count segments take part.
    const SegmentList prefix = {{0, 10}, {0, 8}, {1, 11}, {2, 3}, {2, 3}};
    EXPECT_TRUE(minimalContainersUnique(2, prefix));
    EXPECT_FALSE(minimalContainersUnique(4, prefix));
}

TEST(Shapes, RandomSegmentDrawsBothEndsAgainOnATie) {
    // Over two values only (-1, 0) can come out; every tie costs two more draws.
    seed(rnd, {"tie"});
    random_t model;
    seed(model, {"tie"});
    for (int round = 0; round < 20; ++round) {
        const Segment s = randomSegment(-1, 0);
        EXPECT_EQ(s.l, -1);
        EXPECT_EQ(s.r, 0);
        int32_t x, y;
        do {
            x = model.next(2);
            y = model.next(2);
        } while (x == y);
        EXPECT_EQ(rnd.seed, model.seed) << "round " << round;
    }
}

// Runs build in a fresh folder and returns the one test file it wrote, sorted, so that the
// shuffle does not matter; name receives the file name.
segtest::Segments writtenTest(const std::function<void()>& build, std::string* name = nullptr) {
    segtest::Segments segments;
    const std::string dir = harness::makeTempDir();
    char previous[4096];
    if (getcwd(previous, sizeof previous) == nullptr || chdir(dir.c_str()) != 0) {
        ADD_FAILURE() << "cannot enter " << dir;
        return segments;
    }
    build();
    EXPECT_EQ(chdir(previous), 0);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        files.push_back(entry.path().filename().string());
    }
    if (files.size() != 1) {
        ADD_FAILURE() << files.size() << " files written instead of one";
        return segments;
    }
    if (name != nullptr) *name = files[0];
    EXPECT_EQ(segtest::parseTest(harness::readFile(dir + "/" + files[0]), segments), "");
    std::sort(segments.begin(), segments.end());
    return segments;
}

// The draws writeTest makes for k segments (its shuffle), and the sorted list it writes.
segtest::Segments modelWrite(random_t& model, const SegmentList& list) {
    for (size_t i = 1; i < list.size(); ++i) model.next(static_cast<int>(i) + 1);
    segtest::Segments segments;
    for (const Segment& s : list) segments.emplace_back(s.l, s.r);
    std::sort(segments.begin(), segments.end());
    return segments;
}

enum Shape { kCoverDisjoint, kCoverCrossing, kNested, kHalfShift, kDisjoint, kLeftEnd, kRightEnd };

struct ShapeCase {
    Shape shape;
    const char* name;
};

const ShapeCase kShapes[] = {{kCoverDisjoint, "cover, disjoint inner"},
                             {kCoverCrossing, "cover, crossing inner"},
                             {kNested, "nested chain"},
                             {kHalfShift, "half shift"},
                             {kDisjoint, "disjoint"},
                             {kLeftEnd, "common left end"},
                             {kRightEnd, "common right end"}};

void buildShape(Shape shape, int32_t n, int32_t lo, int32_t hi, bool skipSharing) {
    switch (shape) {
    case kCoverDisjoint: coverTest(false, n, lo, hi, skipSharing); break;
    case kCoverCrossing: coverTest(true, n, lo, hi, skipSharing); break;
    case kNested: nestedChainTest(n, lo, hi, skipSharing); break;
    case kHalfShift: halfShiftTest(n, lo, hi, skipSharing); break;
    case kDisjoint: disjointTest(n, lo, hi, skipSharing); break;
    case kLeftEnd: commonEndTest(false, n, lo, hi); break;
    case kRightEnd: commonEndTest(true, n, lo, hi); break;
    }
}

bool meet(const segtest::Segment& a, const segtest::Segment& b) {
    return a.first <= b.second && b.first <= a.second;
}

bool cross(const segtest::Segment& a, const segtest::Segment& b) {
    return (a.first < b.first && a.second < b.second && b.first < a.second) ||
           (b.first < a.first && b.second < a.second && a.first < b.second);
}

// What the written test of a shape promises, for n segments in [lo, hi] without the sharing
// pass; "" when it holds. s is sorted.
std::string brokenPromise(Shape shape, const segtest::Segments& s, int32_t n, int32_t lo,
                          int32_t hi) {
    if (static_cast<int32_t>(s.size()) != n) return "not n segments";
    for (const auto& x : s)
        if (x.first < lo || x.first >= x.second || x.second > hi) return "a segment out of range";
    if (std::set<segtest::Segment>(s.begin(), s.end()).size() != s.size())
        return "a repeated segment";
    const int32_t h = n / 2;
    switch (shape) {
    case kNested:  // sorted by left end, each segment contains the next, sharing no end
        for (int32_t i = 0; i + 1 < n; ++i)
            if (!(s[i].first < s[i + 1].first && s[i + 1].second < s[i].second))
                return "segment " + std::to_string(i + 1) + " does not strictly contain the next";
        return "";
    case kDisjoint:
        for (int32_t i = 0; i + 1 < n; ++i)
            if (meet(s[i], s[i + 1])) return "two segments meet";
        return "";
    case kHalfShift:  // both ends increase; the first half touches the second, one by one
        for (int32_t i = 0; i + 1 < n; ++i)
            if (!(s[i].first < s[i + 1].first && s[i].second < s[i + 1].second))
                return "ends do not both increase";
        for (int32_t i = 0; h > 0 && i + h < n; ++i)
            if (s[i].second != s[i + h].first)
                return "segment " + std::to_string(i + 1) + " touches nothing";
        return "";
    case kCoverDisjoint:
    case kCoverCrossing: {
        // The outer segments are those that contain another; each contains every inner one,
        // and they cross each other.
        segtest::Segments outer, inner;
        for (size_t i = 0; i < s.size(); ++i)
            (std::any_of(
                 s.begin(), s.end(),
                 [&](const segtest::Segment& x) { return x != s[i] && segtest::contains(s[i], x); })
                 ? outer
                 : inner)
                .push_back(s[i]);
        if (static_cast<int32_t>(outer.size()) != h) return "not n/2 outer segments";
        for (const auto& o : outer)
            for (const auto& x : inner)
                if (!segtest::contains(o, x)) return "an outer segment misses an inner one";
        for (size_t a = 0; a < outer.size(); ++a)
            for (size_t b = a + 1; b < outer.size(); ++b)
                if (!cross(outer[a], outer[b])) return "two outer segments do not cross";
        for (size_t a = 0; a < inner.size(); ++a)
            for (size_t b = a + 1; b < inner.size(); ++b)
                if (shape == kCoverDisjoint ? meet(inner[a], inner[b]) : !cross(inner[a], inner[b]))
                    return shape == kCoverDisjoint ? "two inner segments meet"
                                                   : "two inner segments do not cross";
        return "";
    }
    case kLeftEnd:
    case kRightEnd: {
        // One common end, and each segment inside the next longer one.
        segtest::Segments chain = s;
        std::sort(chain.begin(), chain.end(),
                  [](const segtest::Segment& a, const segtest::Segment& b) {
                      return a.second - int64_t{a.first} < b.second - int64_t{b.first};
                  });
        for (int32_t i = 0; i + 1 < n; ++i) {
            const bool common = shape == kLeftEnd ? chain[i].first == chain[i + 1].first
                                                  : chain[i].second == chain[i + 1].second;
            if (!common || !segtest::contains(chain[i + 1], chain[i]))
                return "not a chain on a common end";
        }
        return "";
    }
    }
    return "unknown shape";
}

struct Size {
    int32_t n, lo, hi;
};

// Without the sharing pass, each structured builder keeps its shape's promise.
TEST(Shapes, StructuredBuildersKeepTheirShapes) {
    // The half shift needs two segments; one would be a point.
    const Size sizes[] = {{2, -1000, 1000},
                          {4, -1000, 1000},
                          {5, -1000, 1000},
                          {250, -1000, 1000},
                          {301, -1000000000, 1000000000},
                          {3, 0, 6}};
    for (const ShapeCase& c : kShapes) {
        for (const Size& size : sizes) {
            for (int round = 0; round < 8; ++round) {
                const std::string label = std::string(c.name) + ", n " + std::to_string(size.n) +
                                          ", round " + std::to_string(round);
                seed(rnd, {c.name, std::to_string(round)});
                // The 0..6 range often draws the common end onto the shortest end, which widens
                // that first segment and so takes it off the chain.
                const segtest::Segments written =
                    writtenTest([&] { buildShape(c.shape, size.n, size.lo, size.hi, true); });
                if (size.hi == 6 && (c.shape == kLeftEnd || c.shape == kRightEnd)) continue;
                EXPECT_EQ(brokenPromise(c.shape, written, size.n, size.lo, size.hi), "") << label;
            }
        }
    }
}

// Reproducibility: without the sharing pass a structured builder takes exactly the draws of its
// values (2n different ones, or n and the common end) and writeTest's shuffle; the sharing pass
// takes at least two more per step.
TEST(Shapes, StructuredBuildersTakeTheirDrawsInOrder) {
    for (const ShapeCase& c : kShapes) {
        const bool commonEnd = c.shape == kLeftEnd || c.shape == kRightEnd;
        for (const Size& size : {Size{5, -1000, 1000}, Size{250, -1000, 1000}}) {
            for (bool skipSharing : {true, false}) {
                const std::string label = std::string(c.name) + ", n " + std::to_string(size.n) +
                                          (skipSharing ? "" : ", sharing");
                seed(rnd, {c.name, "draws"});
                random_t model;
                seed(model, {c.name, "draws"});
                if (commonEnd) {
                    const std::vector<int32_t> w = oneAtATime(model, size.n, size.lo + 1, size.hi);
                    model.next(w[0] - size.lo + 1);
                } else {
                    oneAtATime(model, 2 * size.n, size.lo, size.hi);
                }
                modelWrite(model, SegmentList(size.n));
                writtenTest([&] { buildShape(c.shape, size.n, size.lo, size.hi, skipSharing); });
                if (skipSharing || commonEnd || size.n < 100) {
                    EXPECT_EQ(rnd.seed, model.seed) << label;
                } else {
                    EXPECT_NE(rnd.seed, model.seed) << label << ": no sharing draws";
                }
            }
        }
    }
}

// The sharing pass as a separate reading of its rules.
void modelShare(random_t& model, SegmentList& list) {
    const int k = static_cast<int>(list.size());
    for (int step = 0; step < k / 100; ++step) {
        const int e = model.next(k);
        const int j = model.next(k);
        const std::set<int32_t> ends = {list[e].l, list[e].r, list[j].l, list[j].r};
        if (ends.size() < 4) continue;
        for (bool done = false; !done;) {
            const int side = model.next(2);
            const int32_t v = model.next(2) == 0 ? list[j].l : list[j].r;
            if (side == 1 && list[e].l < v) {
                list[e].r = v;
                done = true;
            } else if (side == 0 && v < list[e].r) {
                list[e].l = v;
                done = true;
            }
        }
    }
}

// The sharing pass on lists of its own: the same changes and draws as its rules read apart, and
// every segment still has its left end below its right end.
TEST(Shapes, SharingMovesEndsOntoOthersEnds) {
    for (int round = 0; round < 12; ++round) {
        // Few values over many segments: repeated ends, so steps that change nothing, occur.
        SegmentList list;
        for (int32_t i = 0; i < 100 + 50 * round; ++i) {
            const int32_t l = (i * 37 + round) % (200 + round);
            list.push_back(Segment{l, l + 1 + (i * 11) % 13});
        }
        const std::string label = "round " + std::to_string(round);
        seed(rnd, {"share", std::to_string(round)});
        random_t model;
        seed(model, {"share", std::to_string(round)});
        SegmentList expected = list;
        modelShare(model, expected);
        const segtest::Segments want = modelWrite(model, expected);
        const segtest::Segments got = writtenTest([&] { shareEndsAndWrite(list, false); });
        EXPECT_EQ(got, want) << label;
        EXPECT_EQ(rnd.seed, model.seed) << label;
        for (const auto& s : got) EXPECT_LT(s.first, s.second) << label;
    }
}

TEST(Shapes, RandomTestDrawsOneSegmentAfterTheOther) {
    seed(rnd, {"random"});
    random_t model;
    seed(model, {"random"});
    SegmentList list;
    for (int i = 0; i < 300; ++i) {
        int32_t x, y;
        do {
            x = -3 + model.next(7);
            y = -3 + model.next(7);
        } while (x == y);
        list.push_back(Segment{std::min(x, y), std::max(x, y)});
    }
    const auto expected = modelWrite(model, list);
    EXPECT_EQ(writtenTest([] { randomTest(300, -3, 3); }), expected);
    EXPECT_EQ(rnd.seed, model.seed);
}

// A common end drawn onto the shortest end makes a point; the written test still holds valid,
// different segments, also where widening it to the right would pass hi or repeat the next
// segment of the chain.
TEST(Shapes, CommonEndChainWidensAPointSegmentSoundly) {
    int points = 0;
    for (const ShapeCase& c : kShapes) {
        if (c.shape != kLeftEnd && c.shape != kRightEnd) continue;
        for (const Size& size : {Size{1, 0, 1}, Size{2, 0, 2}, Size{3, 0, 6}}) {
            for (int round = 0; round < 16; ++round) {
                const std::string label = std::string(c.name) + ", n " + std::to_string(size.n) +
                                          ", round " + std::to_string(round);
                seed(rnd, {"point", std::to_string(round)});
                random_t model;
                seed(model, {"point", std::to_string(round)});
                const std::vector<int32_t> w = oneAtATime(model, size.n, size.lo + 1, size.hi);
                const bool point = size.lo + model.next(w[0] - size.lo + 1) == w[0];
                points += point;
                const segtest::Segments written =
                    writtenTest([&] { buildShape(c.shape, size.n, size.lo, size.hi, true); });
                if (point) {
                    EXPECT_EQ(static_cast<int32_t>(written.size()), size.n) << label;
                    for (const auto& s : written)
                        EXPECT_TRUE(size.lo <= s.first && s.first < s.second && s.second <= size.hi)
                            << label << ": (" << s.first << ", " << s.second << ")";
                    EXPECT_EQ(std::set<segtest::Segment>(written.begin(), written.end()).size(),
                              written.size())
                        << label;
                } else {
                    EXPECT_EQ(brokenPromise(c.shape, written, size.n, size.lo, size.hi), "")
                        << label;
                }
            }
        }
    }
    EXPECT_GT(points, 0) << "no chain started with a point";
}

TEST(Shapes, WriteTestStopsOnASegmentWithoutLength) {
    for (const SegmentList& list : {SegmentList{{1, 3}, {5, 5}}, SegmentList{{4, 2}}}) {
        EXPECT_EXIT(
            {
                nextTestNumber = 7;
                SegmentList copy = list;
                writtenTest([&] { writeTest(copy); });
            },
            ::testing::ExitedWithCode(3),
            "^7\ntest file \"7\": the builder made the segment \\([0-9]+, [0-9]+\\)\n$");
    }
}

TEST(Shapes, WriteTestNumbersAndShuffles) {
    nextTestNumber = 40;
    seed(rnd, {"write"});
    random_t model;
    seed(model, {"write"});
    std::string first, second;
    SegmentList three = {{5, 6}, {-7, -6}, {1, 3}};
    EXPECT_EQ(writtenTest([&] { writeTest(three); }, &first),
              (segtest::Segments{{-7, -6}, {1, 3}, {5, 6}}));
    model.next(2);
    model.next(3);
    EXPECT_EQ(rnd.seed, model.seed) << "three segments take next(2) and next(3)";
    SegmentList one = {{-1000000000, 1000000000}};
    EXPECT_EQ(writtenTest([&] { writeTest(one); }, &second),
              (segtest::Segments{{-1000000000, 1000000000}}));
    EXPECT_EQ(rnd.seed, model.seed) << "one segment takes no draw";
    EXPECT_EQ(first, "40");
    EXPECT_EQ(second, "41");
}

}  // namespace
