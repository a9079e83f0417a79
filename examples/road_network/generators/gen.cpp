// Road network: the generator. `gen <n> <m> <max-weight> [<anything>...]` writes one test
// to standard output; every argument seeds rnd, so the same command line gives the same bytes.
// With m >= n - 1 the first n - 1 roads form a random tree, so that vertex n is reachable.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "korvex.h"

struct Road {
    int u, v, w;
};

int main(int argc, char* argv[]) {
    registerGen(argc, argv);
    ensuref(argc >= 4, "usage: gen <n> <m> <max-weight> [<seed words>...]");
    const int n = std::atoi(argv[1]), m = std::atoi(argv[2]), maxWeight = std::atoi(argv[3]);
    ensuref(n >= 2 && m >= 0 && maxWeight >= 1, "need n >= 2, m >= 0, max-weight >= 1");

    std::vector<Road> roads;
    for (int v = 2; v <= n && int(roads.size()) < m; ++v)
        roads.push_back({rnd.next(1, v - 1), v, rnd.next(1, maxWeight)});
    while (int(roads.size()) < m) {
        const int u = rnd.next(1, n);
        int v = rnd.next(1, n - 1);
        if (v >= u) ++v;  // any vertex but u, each equally likely
        roads.push_back({u, v, rnd.next(1, maxWeight)});
    }
    // Hide the tree: vertices 2..n-1 get random names, the roads a random order.
    const std::vector<int> names = rnd.permutation(n - 2);
    auto rename = [&](int v) { return v == 1 || v == n ? v : names[size_t(v - 2)] + 2; };
    shuffle(roads.begin(), roads.end());

    std::printf("%d %d\r\n", n, m);
    for (const Road& road : roads)
        std::printf("%d %d %d\r\n", rename(road.u), rename(road.v), road.w);
}
