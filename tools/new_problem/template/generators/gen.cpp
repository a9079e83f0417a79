// Pair sum: the generator. `gen <n> <max> <kind> [<seed words>...]` writes one test of n values
// in [-max, max] to standard output. Kind `random`: s is the sum of two of them at random
// positions. Kind `none`: every value is even and s is odd, so no two add up to s. Every argument
// seeds rnd, so the same command line gives the same bytes and a further word another test.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "korvex.h"

int main(int argc, char* argv[]) {
    registerGen(argc, argv);
    ensuref(argc >= 4, "usage: gen <n> <max> random|none [<seed words>...]");
    const int n = std::atoi(argv[1]), max = std::atoi(argv[2]);
    const bool none = std::strcmp(argv[3], "none") == 0;
    ensuref(n >= 2 && max >= 1, "need n >= 2 and max >= 1");
    ensuref(none || std::strcmp(argv[3], "random") == 0, "kind must be random or none");

    std::vector<int> a(size_t(n), 0);
    long long s;
    if (none) {
        for (int& value : a) value = 2 * rnd.next(-max / 2, max / 2);
        s = 2LL * rnd.next(-max, max - 1) + 1;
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
