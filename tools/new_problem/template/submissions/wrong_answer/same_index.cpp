// The lookup without its one condition: where a_i is half of s and occurs once, it finds a_i
// itself and answers "i i".
#include <cstdio>
#include <unordered_map>
#include <vector>

int main() {
    int n;
    long long s;
    if (std::scanf("%d %lld", &n, &s) != 2) return 1;
    std::vector<long long> a(n);
    std::unordered_map<long long, int> last;
    last.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        if (std::scanf("%lld", &a[i]) != 1) return 1;
        last[a[i]] = i;
    }
    for (int i = 0; i < n; ++i) {
        const auto other = last.find(s - a[i]);
        if (other != last.end()) {
            std::printf("%d %d\n", i + 1, other->second + 1);
            return 0;
        }
    }
    std::printf("0\n");
}
