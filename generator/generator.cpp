// Writes the generated tests of the package as numbered files in the working directory:
//   generator <first test number> <group 1 on> <group 2 on> <group 3 on>
// A group is on when its argument is not 0. These are the generator's own three groups of tests,
// not the valuer's scoring groups (generator group 1 makes tests 2 to 6, valuer group 2). All
// four arguments seed the random generator, so a command line always writes the same files and
// any change to it writes different ones.
#include <cstdint>
#include <cstdio>

#include "korvex.h"
#include "generator/shapes.h"
#include "generator/write_test.h"

namespace {

// Converts like atoi: leading white space, an optional sign, then digits up to the first other
// character; no digits give 0. Values beyond 32 bits are clamped instead of overflowing.
int32_t argumentValue(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    int64_t magnitude = 0;
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    while (*text >= '0' && *text <= '9') {
        magnitude = magnitude * 10 + (*text - '0');
        if (magnitude > limit) {
            magnitude = limit;
        }
        ++text;
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

int main(int argc, char* argv[]) {
    registerGen(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr,
                     "Usage: generator <first-test-number> <group-1> <group-2> <group-3>\n"
                     "Writes the tests of every group whose switch is not 0 as files numbered "
                     "from the first test number.\n");
        return 3;
    }

    nextTestNumber = argumentValue(argv[1]);
    const bool group1 = argumentValue(argv[2]) != 0;
    const bool group2 = argumentValue(argv[3]) != 0;
    const bool group3 = argumentValue(argv[4]) != 0;

    if (group1) {
        std::fputs("group 1 generated...\n", stderr);
        const int32_t sizes[] = {10, 25, 50, 75, 100};
        for (int32_t n : sizes) {
            smallUniqueTest(n, -1000, 1000);
        }
    }
    if (group2) {
        std::fputs("group 2 generated...\n", stderr);
        largeSeries(5000, 1000000000, false);
        largeSeries(10000, 1000000000, false);
    }
    if (group3) {
        std::fputs("group 3 generated...\n", stderr);
        largeSeries(100000, 1000000000, true);
    }
    return 0;
}
