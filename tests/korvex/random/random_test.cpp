// The random generator: seeded states and draw sequences that generated tests depend on,
// shuffle's draws, and the calls that end the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/common/harness.h"
#include "korvex.h"

namespace {

// A bound of 0 in a draw list stands for nextRaw() instead of next(n).
constexpr int kRaw = 0;

// argv for setSeed: the program name, then the arguments.
struct Argv {
    std::vector<std::string> storage;
    std::vector<char*> pointers;
    Argv(const std::string& program, const std::vector<std::string>& args) : storage{program} {
        storage.insert(storage.end(), args.begin(), args.end());
        for (std::string& s : storage) pointers.push_back(&s[0]);
    }
    int argc() { return static_cast<int>(pointers.size()); }
    char** argv() { return pointers.data(); }
};

struct SeedCase {
    std::vector<std::string> args;
    uint64_t seed;               // state after setSeed
    std::vector<int> bounds;     // draws made from that state, in order
    std::vector<int64_t> draws;  // what they return
    uint64_t seedAfterFirst;     // state after the first draw; 0 when not checked
};

TEST(Random, SeededStatesAndDraws) {
    const std::vector<SeedCase> cases = {
        {{}, 0x96344BF00A53, {kRaw}, {657276543}, 0x4E5A7CFEF762},
        {{"2", "1", "0", "0"},
         0x30263C628593,
         {10, 8, 2000000001, 1, 3, 100000, 1073741824},
         {0, 1, 1070963068, 0, 1, 13860, 586393655},
         0x910FD778F1A2},
        {{"2", "1", "0", "0"}, 0x30263C628593, {10, 10, 10, 10, 10}, {0, 9, 8, 6, 7}, 0},
        {{"12", "0", "1", "0"}, 0x501102540AA3, {}, {}, 0},
        {{"28", "0", "0", "1"}, 0x3991CE0BE92A, {}, {}, 0},
        // Only the argument increment acts on an empty argument.
        {{""}, 0x9634D491368B, {}, {}, 0},
        // Bytes from 0x80 up are widened with their sign.
        {{"\xE9\x78", "7"}, 0x539E08BD1714, {}, {}, 0},
    };
    for (const SeedCase& c : cases) {
        std::string label;
        for (const std::string& a : c.args) label += "[" + a + "]";
        SCOPED_TRACE(label);

        Argv args("generator", c.args);
        random_t random;
        random.setSeed(args.argc(), args.argv());
        EXPECT_EQ(random.seed, c.seed);

        // Another program name, and a state that has moved on: setSeed starts over anyway.
        Argv renamed("another-program", c.args);
        random_t other;
        other.nextRaw();
        other.setSeed(renamed.argc(), renamed.argv());
        EXPECT_EQ(other.seed, c.seed);

        ASSERT_EQ(c.bounds.size(), c.draws.size());
        for (size_t i = 0; i < c.bounds.size(); ++i) {
            const int64_t draw = c.bounds[i] == kRaw ? random.nextRaw() : random.next(c.bounds[i]);
            EXPECT_EQ(draw, c.draws[i]) << "draw " << i << ", bound " << c.bounds[i];
            if (i == 0 && c.seedAfterFirst != 0) {
                EXPECT_EQ(random.seed, c.seedAfterFirst);
            }
        }
    }
}

TEST(Random, InitialStateAndRegisterGen) {
    EXPECT_EQ(random_t().seed, 0x363296344BF00A53u);

    Argv args("generator", {"12", "0", "1", "0"});
    registerGen(args.argc(), args.argv());
    EXPECT_EQ(rnd.seed, 0x501102540AA3u);
    // A generator's registration binds no stream.
    EXPECT_EQ(inStream.file, nullptr);
    EXPECT_EQ(outStream.file, nullptr);
    EXPECT_EQ(ansStream.file, nullptr);
    EXPECT_FALSE(inStream.strict);

    // Named options are arguments like any other: each seeds rnd with its bytes.
    Argv named("generator", {"--n=5", "--shape=star"});
    registerGen(named.argc(), named.argv());
    random_t seeded;
    seeded.setSeed(named.argc(), named.argv());
    EXPECT_EQ(rnd.seed, seeded.seed);
    EXPECT_NE(rnd.seed, 0x96344BF00A53u);  // the state after no arguments
    EXPECT_EQ(korvex::option<int>("n"), 5);
    EXPECT_EQ(korvex::option<std::string>("shape"), "star");
}

// next(n) against a plain 64-bit model of the rejection rule; most bounds leave a large
// incomplete last block, so that rejections really happen. The states must stay in step.
TEST(Random, NextMatchesRejectionModel) {
    const std::vector<std::pair<int, bool>> bounds = {
        // bound, whether 2000 draws surely meet a rejection
        {3, false},
        {1000000007, true},
        {1500000000, true},
        {2000000001, true},
        {2147483647, false}};
    for (const auto& [n, rejects] : bounds) {
        SCOPED_TRACE(n);
        random_t random, model;
        random.seed = model.seed = 0x123456789ABCu;
        int rejected = 0;
        for (int i = 0; i < 2000; ++i) {
            int64_t r = 0, v = 0;
            for (;;) {
                r = model.nextRaw();
                v = r % n;
                if (r - v + (n - 1) < (int64_t(1) << 31)) break;
                ++rejected;
            }
            ASSERT_EQ(random.next(n), v);
            ASSERT_EQ(random.seed, model.seed);
        }
        if (rejects) {
            EXPECT_GT(rejected, 0);
        }
    }
}

TEST(Random, ShuffleDrawsNextTwoToK) {
    for (int k : {0, 1, 2, 3, 10, 1000}) {
        SCOPED_TRACE(k);
        std::vector<int> values(static_cast<size_t>(k)), expected(static_cast<size_t>(k));
        for (int i = 0; i < k; ++i) values[i] = expected[i] = i;

        rnd.seed = 0x30263C628593u;
        random_t model = rnd;
        for (int i = 1; i < k; ++i) std::swap(expected[i], expected[model.next(i + 1)]);

        shuffle(values.begin(), values.end());
        EXPECT_EQ(values, expected);
        EXPECT_EQ(rnd.seed, model.seed);
    }
    // Plain pointers are random-access too.
    int array[] = {1, 2, 3, 4};
    rnd.seed = 0x30263C628593u;
    random_t model = rnd;
    for (int i = 1; i < 4; ++i) model.next(i + 1);
    shuffle(array, array + 4);
    EXPECT_EQ(rnd.seed, model.seed);
}

struct EndCase {
    std::vector<std::string> args;
    std::string out;
};

TEST(Random, CallsThatEndTheProgram) {
    const std::vector<EndCase> cases = {
        {{"next", "0"}, "FAIL random_t::next(int n): n must be positive\n"},
        {{"next", "-5"}, "FAIL random_t::next(int n): n must be positive\n"},
        {{"srand"},
         "FAIL Don't use srand(), you should use 'registerGen(argc, argv);' to initialize "
         "generator seed\n"},
        {{"rand"}, "FAIL Don't use rand(), use rnd.next()\n"},
        {{"next-range", "5", "4"},
         "FAIL random_t::next(from, to): from must not be greater than to\n"},
        {{"next-unsigned", "18446744073709551615"},
         "FAIL random_t: a bound beyond the long long range\n"},
        {{"pick-empty"}, "FAIL random_t::pick(container): the container is empty\n"},
        {{"permutation", "-1"}, "FAIL random_t::permutation(n): n must not be negative\n"},
        {{"distinct", "-1", "0", "5"},
         "FAIL random_t::distinctValues(count, from, to): count must not be negative\n"},
        {{"distinct", "1", "5", "4"},
         "FAIL random_t::distinctValues(count, from, to): from must not be greater than to\n"},
        {{"distinct", "7", "0", "5"},
         "FAIL random_t::distinctValues(count, from, to): the range holds fewer than count "
         "values\n"},
        {{"next-wide", "2147483648"},
         "FAIL random_t::next(n): n must fit in an int; use next(0, n - 1) for more\n"},
        {{"next-wide", "-4294967295"}, "FAIL random_t::next(int n): n must be positive\n"},
        {{"next-real", "0"}, "FAIL random_t::next(double hi): hi must be positive and finite\n"},
        {{"next-real", "-1.5"}, "FAIL random_t::next(double hi): hi must be positive and finite\n"},
        {{"next-real", "inf"}, "FAIL random_t::next(double hi): hi must be positive and finite\n"},
        {{"next-real", "nan"}, "FAIL random_t::next(double hi): hi must be positive and finite\n"},
        {{"next-real-range", "2.5", "2.5"},
         "FAIL random_t::next(double lo, double hi): lo must be less than hi, both finite\n"},
        {{"next-real-range", "3", "2"},
         "FAIL random_t::next(double lo, double hi): lo must be less than hi, both finite\n"},
        {{"next-real-range", "-inf", "0"},
         "FAIL random_t::next(double lo, double hi): lo must be less than hi, both finite\n"},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const harness::Result result = harness::run(DRIVER_PATH, c.args);
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.out, c.out);
    }
    // Valid arguments still return normally through the same program.
    for (const EndCase& c :
         std::vector<EndCase>{{{"next", "1"}, "0\n"},
                              {{"next-range", "4", "4"}, "4\n"},
                              {{"next-wide", "2147483647"}, "657276543\n"},
                              {{"next-real", "1e-300"}, "3.0606824151494527e-301\n"},
                              {{"next-unsigned", "0"}, "0\n"},
                              {{"permutation", "0"}, "0\n"},
                              {{"distinct", "6", "0", "5"}, "6\n"}}) {
        const harness::Result ok = harness::run(DRIVER_PATH, c.args);
        EXPECT_EQ(ok.status, 0);
        EXPECT_EQ(ok.out, c.out);
    }
}

// The state steps a call took: nextRaw() calls from `before` to `after`.
int stepsBetween(random_t before, const random_t& after) {
    for (int steps = 0; steps < 1000000; ++steps) {
        if (before.seed == after.seed) return steps;
        before.nextRaw();
    }
    return -1;
}

TEST(Random, RangeDrawsAsDocumented) {
    // A span below 2^31 draws exactly as next(span), shifted by from.
    for (int n : {1, 2, 3, 10, 1000000007, 2147483647}) {
        SCOPED_TRACE(n);
        random_t ranged, plain;
        ranged.seed = plain.seed = 0x30263C628593u;
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(ranged.next(0, n - 1), plain.next(n));
            ASSERT_EQ(ranged.next(-5LL, n - 6LL), plain.next(n) - 5);
            ASSERT_EQ(ranged.seed, plain.seed);
        }
    }
    // Wider spans: three steps per try; the values (checked against a separate model of the
    // documented rule) are pinned so that generated tests stay reproducible.
    random_t wide;
    wide.seed = 0x30263C628593u;
    random_t before = wide;
    EXPECT_EQ(wide.next(INT32_MIN, INT32_MAX), -116307491);
    EXPECT_EQ(stepsBetween(before, wide), 3);
    before = wide;
    EXPECT_EQ(wide.next(INT64_MIN, INT64_MAX), -7988734670062029668LL);
    EXPECT_EQ(stepsBetween(before, wide), 3);
    EXPECT_EQ(wide.next(0LL, 1LL << 40), 945846871141LL);

    // A span just above 2^63 rejects about every other try, three steps each.
    const long long from = -5, to = INT64_MAX;
    before = wide;
    for (int i = 0; i < 200; ++i) {
        const long long v = wide.next(from, to);
        ASSERT_GE(v, from);
        ASSERT_LE(v, to);
    }
    const int steps = stepsBetween(before, wide);
    EXPECT_EQ(steps % 3, 0);
    EXPECT_GT(steps, 3 * 200 + 30);

    // Every value of a small range comes up; other integer types draw as long long.
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 500; ++i) ++seen[wide.next(-2, 2) + 2];
    for (int count : seen) EXPECT_GT(count, 0);
    const long long fromSize = wide.next(0, std::vector<int>(7).size() - 1);
    EXPECT_TRUE(fromSize >= 0 && fromSize <= 6);
    const long long fromInt64 = wide.next(int64_t(-3), int64_t(-3));
    EXPECT_EQ(fromInt64, -3);
}

TEST(Random, PickPermutationAndDistinctValues) {
    const std::vector<std::string> words = {"a", "b", "c", "d", "e"};
    random_t random, model;
    random.seed = model.seed = 0x501102540AA3u;
    std::vector<int> picked(words.size(), 0);
    for (int i = 0; i < 200; ++i) {
        const std::string word = random.pick(words);
        ASSERT_EQ(word, words[size_t(model.next(5))]);
        ++picked[size_t(word[0] - 'a')];
    }
    for (int count : picked) EXPECT_GT(count, 0);
    const int array[] = {4, 8, 15};
    EXPECT_EQ(random.pick(array), array[model.next(3)]);

    for (int n : {0, 1, 2, 10, 1000}) {
        SCOPED_TRACE(n);
        std::vector<int> expected(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) expected[size_t(i)] = i;
        std::vector<int> shuffled = expected;
        rnd.seed = random.seed;
        shuffle(shuffled.begin(), shuffled.end());
        const std::vector<int> order = random.permutation(n);
        EXPECT_EQ(order, shuffled);
        EXPECT_EQ(random.seed, rnd.seed);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, expected);
    }

    struct Row {
        int count;
        long long from, to;
    };
    for (const Row& row : {Row{0, 3, 3}, Row{1, 3, 3}, Row{3, -10, 10}, Row{10, 1, 10},
                           Row{1000, 0, 1000000000}, Row{4, INT64_MIN, INT64_MAX}}) {
        SCOPED_TRACE(row.count);
        model.seed = random.seed;
        const std::vector<long long> values = random.distinctValues(row.count, row.from, row.to);
        ASSERT_EQ(values.size(), size_t(row.count));
        for (size_t i = 0; i < values.size(); ++i) {
            EXPECT_TRUE(values[i] >= row.from && values[i] <= row.to);
            if (i > 0) {
                EXPECT_LT(values[i - 1], values[i]);
            }
        }
        // One draw over j + 1 values for j = span - count, ..., span - 1.
        const uint64_t span = uint64_t(row.to) - uint64_t(row.from) + 1;
        for (uint64_t k = 0; k < uint64_t(row.count); ++k) {
            const uint64_t j = span - uint64_t(row.count) + k;
            model.next(INT64_MIN, static_cast<long long>(j + uint64_t(INT64_MIN)));
        }
        EXPECT_EQ(random.seed, model.seed);
    }
    // The whole range, and every pair of a three-value range, come up.
    const std::vector<int> all = random.distinctValues(10, 1, 10);
    EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    std::set<std::vector<int>> pairs;
    for (int i = 0; i < 200; ++i) pairs.insert(random.distinctValues(2, 0, 2));
    EXPECT_EQ(pairs.size(), 3u);
}

// Reals: 53 bits from two raw draws, the first the high part, scaled into [lo, hi).
TEST(Random, RealDraws) {
    constexpr uint64_t kNoArguments = 0x96344BF00A53u;
    random_t model;
    model.seed = rnd.seed = kNoArguments;
    const uint64_t high = uint64_t(model.nextRaw()), low = uint64_t(model.nextRaw()) >> 9;
    const double u = double((high << 22) | low) / 9007199254740992.0;  // 2^53
    const double first = rnd.next(1.0);
    static_assert(std::is_same<decltype(rnd.next(1.5)), double>::value, "a real draw");
    EXPECT_EQ(first, u);
    EXPECT_EQ(first, 0.30606824151494527);  // pinned: generated tests depend on it
    EXPECT_EQ(rnd.seed, model.seed);

    model.seed = rnd.seed = kNoArguments;
    EXPECT_EQ(rnd.next(-2.0, 6.0), -2.0 + u * 8.0);
    // An integer bound with a real one draws a real; an integer of another type draws as int.
    model.seed = rnd.seed = kNoArguments;
    EXPECT_EQ(rnd.next(1, 2.5), 1.0 + u * 1.5);
    model.seed = rnd.seed = kNoArguments;
    EXPECT_EQ(rnd.next(std::vector<int>(10).size()), model.next(10));
    EXPECT_EQ(rnd.next(int64_t(1000)), model.next(1000));
    EXPECT_EQ(rnd.seed, model.seed);

    // Always inside [lo, hi), spread over all of it.
    double least = 10, most = -10, sum = 0;
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
        const double v = rnd.next(-3.0, 5.0);
        ASSERT_GE(v, -3.0);
        ASSERT_LT(v, 5.0);
        least = std::min(least, v);
        most = std::max(most, v);
        sum += v;
    }
    EXPECT_LT(least, -2.99);
    EXPECT_GT(most, 4.99);
    EXPECT_NEAR(sum / count, 1.0, 0.05);
    // hi itself never comes: where rounding would give it, the real below it stands in.
    const double next = std::nextafter(1.0, 2.0);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(rnd.next(1.0, next), 1.0);
    // A span beyond the double range.
    for (int i = 0; i < 1000; ++i) {
        const double v = rnd.next(-1.7e308, 1.7e308);
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_GE(v, -1.7e308);
        ASSERT_LT(v, 1.7e308);
    }
}

}  // namespace
