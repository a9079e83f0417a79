// The generator as a contest administrator runs it: a command line in an empty folder, the
// numbered test files and the listing on standard error that come out of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/harness.h"
#include "tests/common/segments.h"

namespace {

typedef segtest::Segment Seg;  // left end, right end
typedef segtest::Segments Segs;
typedef std::vector<std::string> Args;

const int64_t kLargeBound = 1000000000;

struct GeneratorRun {
    std::string dir;
    harness::Result result;
};

GeneratorRun generate(const Args& args, const std::string& dir = "") {
    GeneratorRun run;
    run.dir = dir.empty() ? harness::makeTempDir() : dir;
    run.result = harness::run(harness::bin("generator"), args, "", run.dir);
    return run;
}

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The names first, first + 1, ... of count files, as the generator numbers them.
std::vector<std::string> numbers(int64_t first, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(std::to_string(first + i));
    return names;
}

std::string listing(const std::vector<std::pair<const char*, std::vector<std::string>>>& groups) {
    std::string text;
    for (const auto& group : groups) {
        text += group.first;
        for (const std::string& name : group.second) text += name + "\n";
    }
    return text;
}

const char* const kGroup1Message = "group 1 generated...\n";
const char* const kGroup2Message = "group 2 generated...\n";
const char* const kGroup3Message = "group 3 generated...\n";

Segs readTest(const std::string& dir, const std::string& name) {
    Segs segments;
    EXPECT_EQ(segtest::parseTest(harness::readFile(dir + "/" + name), segments), "")
        << "file " << name;
    return segments;
}

::testing::AssertionResult inRange(const Segs& segments, int64_t lo, int64_t hi) {
    for (const Seg& s : segments) {
        if (s.first < lo || s.first >= s.second || s.second > hi) {
            return ::testing::AssertionFailure()
                   << "(" << s.first << ", " << s.second << ") outside " << lo << ".." << hi;
        }
    }
    return ::testing::AssertionSuccess();
}

bool pairwiseDifferent(const Segs& segments) {
    return std::set<Seg>(segments.begin(), segments.end()).size() == segments.size();
}

int minimalContainers(const Segs& s, size_t i) {
    int found = 0;
    for (size_t j = 0; j < s.size(); ++j) found += segtest::isMinimalContainer(s, i, j);
    return found;
}

std::vector<int64_t> endValues(const Segs& segments) {
    std::vector<int64_t> values;
    for (const Seg& s : segments) {
        values.push_back(s.first);
        values.push_back(s.second);
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// The layouts over sorted values w that tests 2 to 6 of a series are built from.
enum Layout { kCoverDisjointInner = 1, kCoverCrossingInner, kNestedChain, kHalfShift, kDisjoint };

Segs layout(Layout shape, const std::vector<int64_t>& w, int64_t n) {
    const int64_t h = n / 2;
    Segs segments;
    for (int64_t i = 0; i < n; ++i) {
        switch (shape) {
        case kCoverDisjointInner:
        case kCoverCrossingInner:
            if (i < h) {
                segments.emplace_back(w[i], w[2 * n - h + i]);
            } else if (shape == kCoverDisjointInner) {
                segments.emplace_back(w[h + 2 * (i - h)], w[h + 2 * (i - h) + 1]);
            } else {
                segments.emplace_back(w[i], w[n + i - h]);
            }
            break;
        case kNestedChain: segments.emplace_back(w[i], w[2 * n - 1 - i]); break;
        case kHalfShift: segments.emplace_back(w[i], w[h + i]); break;
        case kDisjoint: segments.emplace_back(w[2 * i], w[2 * i + 1]); break;
        }
    }
    std::sort(segments.begin(), segments.end());
    return segments;
}

// How many different end values a layout uses: all 2n, except the half shift, whose touching
// pairs share n - h values.
int64_t layoutValues(Layout shape, int64_t n) { return shape == kHalfShift ? n + n / 2 : 2 * n; }

// Checks test `position` (0 to 7) of a large series of size n in [-hi, hi].
void checkSeriesTest(const Segs& segments, int position, int64_t n, bool sharing,
                     const std::string& name) {
    SCOPED_TRACE("file " + name + ", test " + std::to_string(position + 1) + " of its series");
    ASSERT_EQ(static_cast<int64_t>(segments.size()), n);
    ASSERT_TRUE(inRange(segments, -kLargeBound, kLargeBound));
    if (position == 0) return;  // the random test: nothing asked beyond the range
    if (position >= 6) {
        // A chain on one common end (left for test 7, right for test 8), with different other
        // ends: each segment lies inside the next longer one.
        const bool right = position == 7;
        const int64_t common = right ? segments[0].second : segments[0].first;
        std::set<int64_t> others;
        for (const Seg& s : segments) {
            ASSERT_EQ(right ? s.second : s.first, common);
            others.insert(right ? s.first : s.second);
        }
        EXPECT_EQ(static_cast<int64_t>(others.size()), n);
        return;
    }
    const Layout shape = static_cast<Layout>(position);
    const std::vector<int64_t> w = endValues(segments);
    const int64_t expected = layoutValues(shape, n);
    if (!sharing) {
        ASSERT_EQ(static_cast<int64_t>(w.size()), expected);
        Segs sorted = segments;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_TRUE(sorted == layout(shape, w, n)) << "not the layout of its sorted end values";
        return;
    }
    // Each sharing step moves at most one end onto a value already in use, so it loses at most
    // one value; the pure layouts other than the half shift use every value once, so the first
    // step that acts always loses one.
    const int64_t steps = n / 100;
    EXPECT_GE(static_cast<int64_t>(w.size()), expected - steps);
    if (shape == kHalfShift) {
        EXPECT_LE(static_cast<int64_t>(w.size()), expected);
    } else {
        EXPECT_LT(static_cast<int64_t>(w.size()), expected) << "no end was shared";
    }
}

void checkGroup1(const GeneratorRun& run, const std::vector<std::string>& names) {
    const int64_t sizes[] = {10, 25, 50, 75, 100};
    ASSERT_EQ(names.size(), 5u);
    for (size_t t = 0; t < names.size(); ++t) {
        SCOPED_TRACE("file " + names[t]);
        const Segs segments = readTest(run.dir, names[t]);
        ASSERT_EQ(static_cast<int64_t>(segments.size()), sizes[t]);
        EXPECT_TRUE(inRange(segments, -1000, 1000));
        EXPECT_TRUE(pairwiseDifferent(segments));
        for (size_t i = 0; i < segments.size(); ++i) {
            EXPECT_LE(minimalContainers(segments, i), 1) << "segment " << i + 1;
        }
    }
}

// The files of a series group: two series of 5000 and 10000 with sharing, or one of 100000.
void checkSeriesGroup(const GeneratorRun& run, const std::vector<std::string>& names, bool group2) {
    ASSERT_EQ(names.size(), group2 ? 16u : 8u);
    for (size_t t = 0; t < names.size(); ++t) {
        const int64_t n = group2 ? (t < 8 ? 5000 : 10000) : 100000;
        checkSeriesTest(readTest(run.dir, names[t]), static_cast<int>(t % 8), n, group2, names[t]);
    }
}

// Feeds every named file to the validator; returns the names it accepted.
std::vector<std::string> validatorAccepts(const GeneratorRun& run,
                                          const std::vector<std::string>& names) {
    std::vector<std::string> accepted;
    for (const std::string& name : names) {
        const harness::Result check =
            harness::run(harness::bin("validator"), {}, harness::readFile(run.dir + "/" + name));
        if (check.status == 0 && check.out.empty()) accepted.push_back(name);
    }
    return accepted;
}

TEST(Generator, Group1From2) {
    const GeneratorRun run = generate({"2", "1", "0", "0"});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.result.out, "");
    const std::vector<std::string> names = numbers(2, 5);
    EXPECT_EQ(run.result.err, listing({{kGroup1Message, names}}));
    EXPECT_EQ(filesIn(run.dir), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
    EXPECT_EQ(harness::readFile(run.dir + "/2"),
              "10\r\n478 750\r\n-123 855\r\n-717 414\r\n349 849\r\n-546 321\r\n-50 480\r\n"
              "-731 131\r\n-238 210\r\n-985 -618\r\n-528 146\r\n");
    checkGroup1(run, names);
    EXPECT_EQ(validatorAccepts(run, names), names);
}

TEST(Generator, Group2From12) {
    const GeneratorRun run = generate({"12", "0", "1", "0"});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.result.out, "");
    const std::vector<std::string> names = numbers(12, 16);
    EXPECT_EQ(run.result.err, listing({{kGroup2Message, names}}));
    const Segs first = readTest(run.dir, "12");
    ASSERT_EQ(first.size(), 5000u);
    EXPECT_EQ(first[0], Seg(-616749312, 593073777));
    EXPECT_EQ(first[1], Seg(-193003642, 156638840));
    EXPECT_EQ(first[2], Seg(-110191398, 534127106));
    EXPECT_EQ(first.back(), Seg(-801410480, 695190794));
    checkSeriesGroup(run, names, true);
    EXPECT_EQ(validatorAccepts(run, names), names);
}

// The one run of the 100000-segment group in this suite besides AllGroupsFrom2: it writes
// about 17 MB, so every check on it lives here.
TEST(Generator, Group3From28) {
    const GeneratorRun run = generate({"28", "0", "0", "1"});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.result.out, "");
    const std::vector<std::string> names = numbers(28, 8);
    EXPECT_EQ(run.result.err, listing({{kGroup3Message, names}}));
    EXPECT_EQ(filesIn(run.dir).size(), names.size());
    checkSeriesGroup(run, names, false);
    EXPECT_EQ(validatorAccepts(run, names), names);
}

TEST(Generator, AllGroupsFrom2) {
    const GeneratorRun run = generate({"2", "1", "1", "1"});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    const std::vector<std::string> group1 = numbers(2, 5), group2 = numbers(7, 16),
                                   group3 = numbers(23, 8);
    EXPECT_EQ(
        run.result.err,
        listing({{kGroup1Message, group1}, {kGroup2Message, group2}, {kGroup3Message, group3}}));
    checkGroup1(run, group1);
    checkSeriesGroup(run, group2, true);
    checkSeriesGroup(run, group3, false);
}

TEST(Generator, NoGroupWritesAndPrintsNothing) {
    for (const Args& args : {Args{"7", "0", "0", "0"}, Args{"7", "x", "00", "-0"}}) {
        const GeneratorRun run = generate(args);
        EXPECT_EQ(run.result.status, 0) << args[1];
        EXPECT_EQ(run.result.out, "") << args[1];
        EXPECT_EQ(run.result.err, "") << args[1];
        EXPECT_TRUE(filesIn(run.dir).empty()) << args[1];
    }
}

// A fifth argument (the package build's stress seeds) is part of the seed like the others.
TEST(Generator, SameCommandLineSameFiles) {
    for (const Args& args : {Args{"2", "1", "0", "0"}, Args{"2", "1", "0", "0", "5"}}) {
        const GeneratorRun a = generate(args), b = generate(args);
        ASSERT_EQ(a.result.status, 0);
        ASSERT_EQ(b.result.status, 0);
        EXPECT_EQ(a.result.err, listing({{kGroup1Message, numbers(2, 5)}})) << args.size();
        ASSERT_EQ(filesIn(a.dir), filesIn(b.dir));
        for (const std::string& name : filesIn(a.dir)) {
            EXPECT_EQ(harness::readFile(a.dir + "/" + name), harness::readFile(b.dir + "/" + name))
                << name;
        }
    }
}

// Every argument is part of the seed as written, even where its value means the same thing.
TEST(Generator, AnyChangedArgumentChangesTheTests) {
    const GeneratorRun base = generate({"2", "1", "0", "0"});
    ASSERT_EQ(base.result.status, 0);
    const std::vector<std::string> baseNames = numbers(2, 5);
    struct Variant {
        Args args;
        int64_t first;
    };
    const Variant variants[] = {
        {{"3", "1", "0", "0"}, 3},      {{"02", "1", "0", "0"}, 2},     {{"2", "7", "0", "0"}, 2},
        {{"2", "1", "00", "0"}, 2},     {{"2", "1", "0", "00"}, 2},     {{"2", "1", "1", "0"}, 2},
        {{"2", "1", "0", "0", "1"}, 2}, {{"2", "1", "0", "0", "2"}, 2},
    };
    for (const Variant& v : variants) {
        const GeneratorRun run = generate(v.args);
        std::string label;
        for (const std::string& arg : v.args) label += arg + " ";
        ASSERT_EQ(run.result.status, 0) << label;
        const std::vector<std::string> names = numbers(v.first, 5);
        for (size_t t = 0; t < names.size(); ++t) {
            const std::string mine = harness::readFile(run.dir + "/" + names[t]);
            EXPECT_FALSE(mine.empty()) << label << ": file " << names[t];
            EXPECT_NE(mine, harness::readFile(base.dir + "/" + baseNames[t]))
                << label << ": test " << t + 1 << " of group 1 unchanged";
        }
    }
}

// Arguments are read like atoi: blanks, a sign, digits up to the first other character; values
// beyond 32 bits are clamped, and numbering past the top wraps to the bottom.
TEST(Generator, ArgumentsReadLikeAtoi) {
    struct Case {
        Args args;
        std::vector<std::string> files;  // in the order written
    };
    const Case cases[] = {
        {{" 5", "1", "0", "0"}, numbers(5, 5)},
        {{"+5", "1", "0", "0"}, numbers(5, 5)},
        {{"5th", "1", "0", "0"}, numbers(5, 5)},
        {{"-3", "1", "0", "0"}, numbers(-3, 5)},
        {{"x", "1", "0", "0"}, numbers(0, 5)},
        {{"7", " -2", "0", "0"}, numbers(7, 5)},
        {{"7", "0x1", "0", "0"}, {}},
        {{"-99999999999", "1", "0", "0"}, numbers(-2147483648LL, 5)},
        {{"99999999999", "1", "0", "0"},
         {"2147483647", "-2147483648", "-2147483647", "-2147483646", "-2147483645"}},
    };
    for (const Case& c : cases) {
        const std::string label = "\"" + c.args[0] + "\" \"" + c.args[1] + "\"";
        const GeneratorRun run = generate(c.args);
        EXPECT_EQ(run.result.status, 0) << label;
        EXPECT_EQ(run.result.err, c.files.empty() ? "" : listing({{kGroup1Message, c.files}}))
            << label;
        std::vector<std::string> sorted = c.files;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(filesIn(run.dir), sorted) << label;
    }
}

TEST(Generator, TooFewArgumentsWriteNothing) {
    for (const Args& args : {Args{}, Args{"2"}, Args{"2", "1"}, Args{"2", "1", "0"}}) {
        const GeneratorRun run = generate(args);
        EXPECT_EQ(run.result.status, 3) << args.size() << " arguments";
        EXPECT_EQ(run.result.out, "") << args.size() << " arguments";
        EXPECT_EQ(run.result.err.rfind("Usage: generator ", 0), 0u) << run.result.err;
        EXPECT_TRUE(filesIn(run.dir).empty()) << args.size() << " arguments";
    }
}

// A test that cannot be created or written completely stops the run with its name and a failure
// status; nothing after it is written.
TEST(Generator, UnwritableTestFileFails) {
    struct Case {
        const char* name;
        const char* blocked;  // the file that is in the way
        bool device;          // a symbolic link to a full device instead of a folder
        const char* err;
        std::vector<std::string> files;  // what the folder holds afterwards
    };
    const Case cases[] = {
        {"a folder named 2",
         "2",
         false,
         "group 1 generated...\n2\ncannot create test file \"2\"\n",
         {"2"}},
        {"file 3 on a full device",
         "3",
         true,
         "group 1 generated...\n2\n3\ncannot write test file \"3\"\n",
         {"2", "3"}},
    };
    for (const Case& c : cases) {
        const std::string dir = harness::makeTempDir();
        const std::string blocked = dir + "/" + c.blocked;
        if (c.device) {
            std::filesystem::create_symlink("/dev/full", blocked);
        } else {
            std::filesystem::create_directory(blocked);
        }
        const GeneratorRun run = generate({"2", "1", "0", "0"}, dir);
        EXPECT_EQ(run.result.status, 3) << c.name;
        EXPECT_EQ(run.result.out, "") << c.name;
        EXPECT_EQ(run.result.err, c.err) << c.name;
        EXPECT_EQ(filesIn(dir), c.files) << c.name;
        if (c.device) {
            Segs segments;
            EXPECT_EQ(segtest::parseTest(harness::readFile(dir + "/2"), segments), "") << c.name;
            EXPECT_EQ(segments.size(), 10u) << c.name;
        }
    }
}

}  // namespace
