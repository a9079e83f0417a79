// Road network: a second generator. `chain <n> <max-weight> [<seed words>...]` writes one test
// whose n - 1 roads form a single path from vertex 1 to vertex n through every other vertex, in
// random order: the one route is as long as a route can be, the worst case for a search that
// relaxes roads round after round. Every argument seeds rnd.
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "korvex.h"

struct Road {
    int u, v, w;
};

int main(int argc, char* argv[]) {
    registerGen(argc, argv);
    ensuref(argc >= 3, "usage: chain <n> <max-weight> [<seed words>...]");
    const int n = std::atoi(argv[1]), maxWeight = std::atoi(argv[2]);
    ensuref(n >= 2 && maxWeight >= 1, "need n >= 2, max-weight >= 1");

    // The path visits 1, then 2..n-1 in random order, then n.
    std::vector<int> path = {1};
    for (int v : rnd.permutation(n - 2)) path.push_back(v + 2);
    path.push_back(n);
    std::vector<Road> roads;
    for (size_t i = 1; i < path.size(); ++i) {
        Road road = {path[i - 1], path[i], rnd.next(1, maxWeight)};
        if (rnd.next(2)) std::swap(road.u, road.v);
        roads.push_back(road);
    }
    shuffle(roads.begin(), roads.end());

    std::printf("%d %d\r\n", n, n - 1);
    for (const Road& road : roads) std::printf("%d %d %d\r\n", road.u, road.v, road.w);
}
