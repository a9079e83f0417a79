// A checker for the tests of the PROBLEM_PACKAGE build. The input holds a count n, the answer
// and the output n integers each: a number that differs is a wrong answer. An input that goes
// on after n asks for a partial score: _pc of the number that follows.
#include "korvex.h"

int main(int argc, char* argv[]) {
    registerChecker(argc, argv);
    const int n = inStream.readInt(0, 1000, "n");
    for (int i = 1; i <= n; ++i) {
        const int expected = ansStream.readInt();
        const int found = outStream.readInt();
        if (found != expected) quitf(_wrong_answer, "number %d is %d, not %d", i, found, expected);
    }
    if (!inStream.eofAfterBlanks()) {
        const int score = inStream.readInt();
        quitf(_pc(score), "%d of 100", score);
    }
    quitf(_accepted, "%d numbers", n);
}
