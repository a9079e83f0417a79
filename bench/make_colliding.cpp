// Writes to standard output a valid test of count segments (default 100000) that all share one
// slot of a fixed hash table: the input of the benchmark row that times the validator on it
// against a generated test of the same size.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/common/colliding_segments.h"

int main(int argc, char* argv[]) {
    if (argc > 2) return 2;
    const long count = argc == 2 ? std::atol(argv[1]) : 100000;
    if (count < 1 || count > 100000) return 2;
    const std::string test = segtest::testText(segtest::collidingSegments(size_t(count)));
    return std::fwrite(test.data(), 1, test.size(), stdout) == test.size() ? 0 : 1;
}
