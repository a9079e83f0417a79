// The random generator: seeded states and draw sequences that generated tests depend on,
// shuffle's draws, and the calls that end the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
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
}

// next(n) against a plain 64-bit model of the rejection rule; most bounds leave a large
// incomplete last block, so that rejections really happen. The states must stay in step.
TEST(Random, NextMatchesRejectionModel) {
    const std::vector<std::pair<int, bool>> bounds = {
        // bound, whether 2000 draws surely meet a rejection
        {3, false},         {1000000007, true}, {1500000000, true},
        {2000000001, true}, {2147483647, false}};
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
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const harness::Result result = harness::run(DRIVER_PATH, c.args);
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.out, c.out);
    }
    // A valid bound still returns normally through the same program.
    const harness::Result ok = harness::run(DRIVER_PATH, {"next", "1"});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "0\n");
}

}  // namespace
