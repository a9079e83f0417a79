// Compiled, not run, by the format tests: each printf-style call of the library with a wrong
// argument for its format must be refused by the compiler; with right ones it compiles.
#include "korvex.h"

int main() {
#if defined(WRONG_quitf)
    quitf(_fail, "%d", "text");
#elif defined(WRONG_stream_quitf)
    inStream.quitf(_fail, "%d", "text");
#elif defined(WRONG_ensuref)
    ensuref(false, "%d", "text");
#elif defined(WRONG_setName)
    setName("%d", "text");
#else
    setName("%d", 1);
    ensuref(true, "%s", "text");
    if (inStream.strict) inStream.quitf(_fail, "%d", 2);
    quitf(_fail, "%d", 3);
#endif
}
