// Bellman-Ford: relaxes every road in both directions, round after round, until a round changes
// nothing. Right, and quick where shortest paths have few roads, but a long path needs a round
// for about every road of it: O(n m).
#include <cstdio>
#include <vector>

struct Road {
    int u, v;
    long long w;
};

int main() {
    int n, m;
    if (std::scanf("%d %d", &n, &m) != 2) return 1;
    std::vector<Road> roads(m);
    for (Road& road : roads)
        if (std::scanf("%d %d %lld", &road.u, &road.v, &road.w) != 3) return 1;

    const long long kUnreached = -1;
    std::vector<long long> dist(n + 1, kUnreached);
    std::vector<int> parent(n + 1, 0);
    dist[1] = 0;
    auto relax = [&](int from, int to, long long w) {
        if (dist[from] == kUnreached) return false;
        if (dist[to] != kUnreached && dist[to] <= dist[from] + w) return false;
        dist[to] = dist[from] + w;
        parent[to] = from;
        return true;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (const Road& road : roads) {
            changed |= relax(road.u, road.v, road.w);
            changed |= relax(road.v, road.u, road.w);
        }
    }

    if (dist[n] == kUnreached) {
        std::printf("-1\n");
        return 0;
    }
    std::vector<int> path;
    for (int v = n; v != 0; v = parent[v]) path.push_back(v);
    std::printf("%lld\n%zu\n", dist[n], path.size());
    for (size_t i = path.size(); i-- > 0;) std::printf(i ? "%d " : "%d\n", path[i]);
}
