// Pair sum: the validator. A test is "n s" on its first line, then a_1 ... a_n on the second
// (2 <= n <= 200000, |s| <= 2000000000, |a_i| <= 1000000000), one blank between numbers, every
// line ended by CR LF, nothing after. Each read names its value, so a rejection says which one
// is wrong; registration with the command line lets the build ask which bounds the tests reach.
#include "korvex.h"

int main(int argc, char* argv[]) {
    registerValidation(argc, argv);
    const int n = inStream.readInt(2, 200000, "n");
    inStream.readSpace();
    inStream.readLong(-2000000000LL, 2000000000LL, "s");
    inStream.readEoln();
    inStream.readInts(n, -1000000000, 1000000000, "a");
    inStream.readEoln();
    inStream.readEof();
}
