// Walks from vertex 1 always along the lightest road to a vertex not seen yet, going back where
// none is left, until it reaches n: a path, but often not a shortest one.
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

int main() {
    int n, m;
    if (std::scanf("%d %d", &n, &m) != 2) return 1;
    std::vector<std::vector<std::pair<long long, int>>> roads(n + 1);  // (weight, vertex)
    for (int i = 0; i < m; ++i) {
        int u, v;
        long long w;
        if (std::scanf("%d %d %lld", &u, &v, &w) != 3) return 1;
        roads[u].push_back({w, v});
        roads[v].push_back({w, u});
    }
    for (auto& list : roads) std::sort(list.begin(), list.end());

    // The walk is a stack of (vertex, next road to try) and the length so far.
    std::vector<std::pair<int, size_t>> walk = {{1, 0}};
    std::vector<long long> lengths = {0};
    std::vector<bool> seen(n + 1, false);
    seen[1] = true;
    while (!walk.empty() && walk.back().first != n) {
        auto& [u, next] = walk.back();
        if (next == roads[u].size()) {
            walk.pop_back();
            lengths.pop_back();
            continue;
        }
        const auto [w, v] = roads[u][next++];
        if (seen[v]) continue;
        seen[v] = true;
        const long long length = lengths.back() + w;
        walk.push_back({v, 0});
        lengths.push_back(length);
    }

    if (walk.empty()) {
        std::printf("-1\n");
        return 0;
    }
    std::printf("%lld\n%zu\n", lengths.back(), walk.size());
    for (size_t i = 0; i < walk.size(); ++i)
        std::printf(i + 1 < walk.size() ? "%d " : "%d\n", walk[i].first);
}
