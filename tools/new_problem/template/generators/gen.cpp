// Pair sum: the generator. `gen <n> <max> <kind> [<seed words>...]` writes one test of n values
// in [-max, max] to standard output. Kinds:
//   random  s is the sum of the values at two random positions;
//   none    every value is even and s is odd, so no two add up to s;
//   half    every value is a multiple of 4 but one, which is odd, and s is twice that one: no two
//           positions add up to s, but the odd one does with itself.
// Every argument seeds rnd, so the same command line gives the same bytes and a further word
// another test.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "korvex.h"

int main(int argc, char* argv[]) {
    registerGen(argc, argv);
    ensuref(argc >= 4, "usage: gen <n> <max> random|none|half [<seed words>...]");
    const int n = std::atoi(argv[1]), max = std::atoi(argv[2]);
    const std::string kind = argv[3];
    ensuref(n >= 2 && max >= 1, "need n >= 2 and max >= 1");
    ensuref(kind == "random" || kind == "none" || kind == "half",
            "kind must be random, none or half");

    std::vector<int> a(size_t(n), 0);
    long long s;
    if (kind == "none") {
        for (int& value : a) value = 2 * rnd.next(-max / 2, max / 2);
        s = 2LL * rnd.next(-max, max - 1) + 1;
    } else if (kind == "half") {
        for (int& value : a) value = 4 * rnd.next(-max / 4, max / 4);
        int& odd = a[size_t(rnd.next(0, n - 1))];
        odd = 2 * rnd.next(-max / 2, (max - 1) / 2) + 1;
        s = 2LL * odd;
    } else {
        for (int& value : a) value = rnd.next(-max, max);
        const int x = rnd.next(0, n - 1);
        int y = rnd.next(0, n - 2);
        if (y >= x) ++y;  // any position but x, each equally likely
        s = 0LL + a[size_t(x)] + a[size_t(y)];
    }

    std::printf("%d %lld\r\n", n, s);
    for (int i = 0; i < n; ++i) std::printf(i + 1 < n ? "%d " : "%d\r\n", a[size_t(i)]);
}
