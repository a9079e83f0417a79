// Road network: the validator. A test is "n m" on its first line, then m roads "u v w"
// (1 <= u, v <= n, u != v, 1 <= w <= 1000000000), every line ended by CR LF, nothing after.
#include <vector>

#include "korvex.h"

int main(int argc, char* argv[]) {
    registerValidation(argc, argv);
    const int n = inStream.readInt(2, 100000, "n");
    inStream.readSpace();
    const int m = inStream.readInt(0, 200000, "m");
    inStream.readEoln();
    for (int i = 0; i < m; ++i) {
        const std::vector<int> ends = inStream.readInts(2, 1, n, "road");
        inStream.readSpace();
        inStream.readInt(1, 1000000000, "w");
        inStream.readEoln();
        ensuref(ends[0] != ends[1], "road %d joins vertex %d to itself", i + 1, ends[0]);
    }
    inStream.readEof();
}
