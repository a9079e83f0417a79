// Dijkstra's algorithm from vertex 1 with a binary heap, then the path back from n through each
// vertex's parent: O(m log m).
#include <cstdio>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

int main() {
    int n, m;
    if (std::scanf("%d %d", &n, &m) != 2) return 1;
    std::vector<std::vector<std::pair<int, long long>>> roads(n + 1);
    for (int i = 0; i < m; ++i) {
        int u, v;
        long long w;
        if (std::scanf("%d %d %lld", &u, &v, &w) != 3) return 1;
        roads[u].push_back({v, w});
        roads[v].push_back({u, w});
    }

    const long long kUnreached = -1;
    std::vector<long long> dist(n + 1, kUnreached);
    std::vector<int> parent(n + 1, 0);
    using Entry = std::pair<long long, int>;  // (distance, vertex), nearest first
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    dist[1] = 0;
    queue.push({0, 1});
    while (!queue.empty()) {
        const auto [d, u] = queue.top();
        queue.pop();
        if (d != dist[u]) continue;  // an older, longer entry
        for (const auto& [v, w] : roads[u])
            if (dist[v] == kUnreached || d + w < dist[v]) {
                dist[v] = d + w;
                parent[v] = u;
                queue.push({dist[v], v});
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
