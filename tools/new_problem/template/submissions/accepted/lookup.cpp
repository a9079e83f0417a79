// For each a_i, looks up s - a_i among the values, at its last position: O(n) on average.
#include <cstdio>
#include <unordered_map>
#include <vector>

int main() {
    int n;
    long long s;
    if (std::scanf("%d %lld", &n, &s) != 2) return 1;
    std::vector<long long> a(n);
    std::unordered_map<long long, int> last;  // value -> its last position
    last.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        if (std::scanf("%lld", &a[i]) != 1) return 1;
        last[a[i]] = i;
    }
    for (int i = 0; i < n; ++i) {
        const auto other = last.find(s - a[i]);
        if (other != last.end() && other->second != i) {
            std::printf("%d %d\n", i + 1, other->second + 1);
            return 0;
        }
    }
    std::printf("0\n");
}
