// Pair sum: the checker. An answer is two positions i and j with a_i + a_j = s, or 0 when there
// are none; any pair is right. The jury's answer is checked as strictly as the contestant's, so
// a jury that misses a pair is caught instead of failing a right answer.
#include <vector>

#include "korvex.h"

struct Test {
    int n;
    long long s;
    std::vector<int> a;
};

// Reads one answer from `stream` and proves it; returns whether it names a pair. Every fault
// ends through the stream's quit, so it is blamed on whoever wrote the answer.
bool readAnswer(InStream& stream, const Test& test) {
    const int i = stream.readInt(0, test.n, "i");
    if (i == 0) return false;
    const int j = stream.readInt(1, test.n, "j");
    if (i == j) stream.quitf(_wrong_answer, "i and j are both %d", i);
    const long long sum = 0LL + test.a[size_t(i - 1)] + test.a[size_t(j - 1)];
    if (sum != test.s)
        stream.quitf(_wrong_answer, "a[%d] + a[%d] = %lld, not %lld", i, j, sum, test.s);
    return true;
}

int main(int argc, char* argv[]) {
    setName("pair sum: two positions whose values add up to s");
    registerChecker(argc, argv);
    Test test;
    test.n = inStream.readInt();
    test.s = inStream.readLong();
    test.a = inStream.readInts(test.n, -1000000000, 1000000000, "a");

    const bool jury = readAnswer(ansStream, test);
    const bool found = readAnswer(outStream, test);
    if (jury && !found) quitf(_wrong_answer, "no pair claimed, but there is one");
    if (!jury && found) quitf(_fail, "the contestant found a pair, the jury none");
    if (!found) quitf(_accepted, "no pair");
    quitf(_accepted, "a pair");
}
