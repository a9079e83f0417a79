// The generator's building blocks linked in directly, where the program's output alone cannot
// show them: how many draws they take, and cases too rare to appear in the package's tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "harness.h"
#include "korvex.h"
#include "shapes.h"
#include "write_test.h"

namespace {

void seed(random_t& generator, std::vector<std::string> args) {
    std::vector<char*> argv = {const_cast<char*>("generator")};
    for (std::string& arg : args) argv.push_back(&arg[0]);
    generator.setSeed(static_cast<int>(argv.size()), argv.data());
}

// Collecting into an ordered set one draw at a time and discarding repeats: the values (and
// the draws) distinctSortedValues must match.
std::vector<int32_t> oneAtATime(random_t& generator, int32_t count, int32_t hi, int32_t lo) {
    std::set<int32_t> collected;
    while (static_cast<int32_t>(collected.size()) < count) {
        collected.insert(lo + generator.next(hi - lo + 1));
    }
    return std::vector<int32_t>(collected.begin(), collected.end());
}

TEST(Shapes, DistinctSortedValuesTakesTheDrawsOfAnOrderedSet) {
    struct Case {
        int32_t count, hi, lo;
    };
    // Narrow ranges make repeats frequent; the last case takes every value of its range.
    const Case cases[] = {{1, 5, 5}, {10, 20, 1}, {50, 30, -30}, {200, 99, -100},
                          {64, 63, 0}, {1000, 1000000000, -1000000000}};
    for (const Case& c : cases) {
        seed(rnd, {"values", std::to_string(c.count)});
        random_t model;
        seed(model, {"values", std::to_string(c.count)});
        EXPECT_EQ(distinctSortedValues(c.count, c.hi, c.lo), oneAtATime(model, c.count, c.hi, c.lo))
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
        const Segment s = randomSegment(0, -1);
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

// Runs build in a fresh folder and returns the one test file it wrote, parsed and sorted, so
// that the shuffle does not matter; name receives the file name.
std::vector<std::pair<int32_t, int32_t>> writtenTest(const std::function<void()>& build,
                                                     std::string* name = nullptr) {
    std::vector<std::pair<int32_t, int32_t>> segments;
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
    const std::string text = harness::readFile(dir + "/" + files[0]);
    size_t pos = text.find("\r\n");
    const long count = std::stol(text.substr(0, pos));
    for (pos += 2; pos < text.size();) {
        const size_t blank = text.find(' ', pos), end = text.find("\r\n", pos);
        if (blank == std::string::npos || end == std::string::npos) {
            ADD_FAILURE() << "bad line after " << segments.size() << " segments";
            break;
        }
        segments.emplace_back(std::stoi(text.substr(pos, blank - pos)),
                              std::stoi(text.substr(blank + 1, end - blank - 1)));
        pos = end + 2;
    }
    EXPECT_EQ(static_cast<long>(segments.size()), count);
    std::sort(segments.begin(), segments.end());
    return segments;
}

// The draws writeTest makes for k segments, and the sorted list it writes.
std::vector<std::pair<int32_t, int32_t>> modelWrite(random_t& model, const SegmentList& list) {
    for (size_t i = 1; i < list.size(); ++i) model.next(static_cast<int>(i) + 1);
    std::vector<std::pair<int32_t, int32_t>> segments;
    for (const Segment& s : list) segments.emplace_back(s.l, s.l == s.r ? s.l + 1 : s.r);
    std::sort(segments.begin(), segments.end());
    return segments;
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

enum Shape { kCoverDisjoint, kCoverCrossing, kNested, kHalfShift, kDisjoint, kLeftEnd, kRightEnd };

SegmentList modelShape(random_t& model, Shape shape, int32_t n, int32_t hi, int32_t lo,
                       bool skipSharing) {
    SegmentList list;
    if (shape == kLeftEnd || shape == kRightEnd) {
        const std::vector<int32_t> w = oneAtATime(model, n, hi, lo + 1);
        const int32_t common = lo + model.next(w[0] - lo + 1);
        for (int32_t v : w) {
            if (shape == kLeftEnd) {
                list.push_back(Segment{common, v});
            } else {
                list.push_back(Segment{hi + lo - v, hi + lo - common});
            }
        }
        return list;
    }
    const std::vector<int32_t> w = oneAtATime(model, 2 * n, hi, lo);
    const int32_t h = n / 2;
    for (int32_t i = 0; i < n; ++i) {
        switch (shape) {
            case kCoverDisjoint:
                list.push_back(i < h ? Segment{w[i], w[2 * n - h + i]}
                                     : Segment{w[h + 2 * (i - h)], w[h + 2 * (i - h) + 1]});
                break;
            case kCoverCrossing:
                list.push_back(i < h ? Segment{w[i], w[2 * n - h + i]}
                                     : Segment{w[i], w[n + i - h]});
                break;
            case kNested: list.push_back(Segment{w[i], w[2 * n - 1 - i]}); break;
            case kHalfShift: list.push_back(Segment{w[i], w[h + i]}); break;
            case kDisjoint: list.push_back(Segment{w[2 * i], w[2 * i + 1]}); break;
            default: break;
        }
    }
    if (!skipSharing) modelShare(model, list);
    return list;
}

void buildShape(Shape shape, int32_t n, int32_t hi, int32_t lo, bool skipSharing) {
    switch (shape) {
        case kCoverDisjoint: coverTest(false, n, hi, lo, skipSharing); break;
        case kCoverCrossing: coverTest(true, n, hi, lo, skipSharing); break;
        case kNested: nestedChainTest(n, hi, lo, skipSharing); break;
        case kHalfShift: halfShiftTest(n, hi, lo, skipSharing); break;
        case kDisjoint: disjointTest(n, hi, lo, skipSharing); break;
        case kLeftEnd: commonEndTest(false, n, hi, lo); break;
        case kRightEnd: commonEndTest(true, n, hi, lo); break;
    }
}

// Each structured builder against its layout read on its own: the same segments and exactly the
// same draws, with and without the sharing pass (which takes effect from 100 segments on).
TEST(Shapes, StructuredBuildersDrawAndLayOutAsTheModel) {
    struct Case {
        Shape shape;
        const char* name;
    };
    const Case shapes[] = {{kCoverDisjoint, "cover, disjoint inner"},
                           {kCoverCrossing, "cover, crossing inner"},
                           {kNested, "nested chain"},
                           {kHalfShift, "half shift"},
                           {kDisjoint, "disjoint"},
                           {kLeftEnd, "common left end"},
                           {kRightEnd, "common right end"}};
    struct Size {
        int32_t n, hi, lo;
        bool skipSharing;
    };
    const Size sizes[] = {{4, 1000, -1000, true},  {5, 1000, -1000, true},
                          {250, 1000, -1000, false}, {250, 1000, -1000, true},
                          {301, 1000000000, -1000000000, false}, {3, 6, 0, true}};
    int lifted = 0;
    for (const Case& c : shapes) {
        for (const Size& size : sizes) {
            for (int round = 0; round < 8; ++round) {
                const std::string label = std::string(c.name) + ", n " + std::to_string(size.n) +
                                          (size.skipSharing ? "" : ", sharing") + ", round " +
                                          std::to_string(round);
                seed(rnd, {c.name, std::to_string(round)});
                random_t model;
                seed(model, {c.name, std::to_string(round)});
                const SegmentList list =
                    modelShape(model, c.shape, size.n, size.hi, size.lo, size.skipSharing);
                for (const Segment& s : list) lifted += s.l == s.r;
                const auto expected = modelWrite(model, list);
                EXPECT_EQ(writtenTest([&] {
                              buildShape(c.shape, size.n, size.hi, size.lo, size.skipSharing);
                          }),
                          expected)
                    << label;
                EXPECT_EQ(rnd.seed, model.seed) << label;
            }
        }
    }
    EXPECT_GT(lifted, 0) << "no common-end chain started with a degenerate segment";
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
    EXPECT_EQ(writtenTest([] { randomTest(300, 3, -3); }), expected);
    EXPECT_EQ(rnd.seed, model.seed);
}

TEST(Shapes, WriteTestNumbersShufflesAndLiftsEqualEnds) {
    firstTestNumber = 40;
    seed(rnd, {"write"});
    random_t model;
    seed(model, {"write"});
    std::string first, second;
    SegmentList three = {{5, 5}, {-7, -7}, {1, 3}};
    EXPECT_EQ(writtenTest([&] { writeTest(three); }, &first),
              (std::vector<std::pair<int32_t, int32_t>>{{-7, -6}, {1, 3}, {5, 6}}));
    model.next(2);
    model.next(3);
    EXPECT_EQ(rnd.seed, model.seed) << "three segments take next(2) and next(3)";
    SegmentList one = {{-1000000000, 1000000000}};
    EXPECT_EQ(writtenTest([&] { writeTest(one); }, &second),
              (std::vector<std::pair<int32_t, int32_t>>{{-1000000000, 1000000000}}));
    EXPECT_EQ(rnd.seed, model.seed) << "one segment takes no draw";
    // The number runs on from call to call; it starts at firstTestNumber in a fresh process.
    EXPECT_EQ(std::stol(second), std::stol(first) + 1);
}

}  // namespace
