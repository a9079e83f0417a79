// Compiled, not run, by the conversion tests: a call of rnd that would cut a real to an integer
// must be refused by the compiler; the same calls with integers, and real draws, compile.
#include <cstddef>
#include <vector>

#include "korvex.h"

int main() {
#if defined(REFUSE_permutation)
    rnd.permutation(2.5);
#elif defined(REFUSE_distinct_count)
    rnd.distinctValues(2.0, 0, 10);
#elif defined(REFUSE_distinct_bound)
    rnd.distinctValues(2, 0.5, 10);
#else
    const double a = rnd.next(1.5) + rnd.next(1.5, 2.5) + rnd.next(1, 2.5) + rnd.next(0.5f, 1);
    const int b = rnd.next(5) + rnd.next(std::size_t(5)) + rnd.next(1, 3);
    const long long c = rnd.next(1, 10LL) + rnd.next(-5LL, 5LL);
    const std::vector<int> d = rnd.permutation(3);
    const std::vector<long long> e = rnd.distinctValues(2, 0LL, 10LL);
    return int(a) + b + int(c) + int(d.size() + e.size());
#endif
}
