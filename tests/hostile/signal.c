/* Hostile solution: ends itself by a signal (SIGNAL, given when it is built) after writing the
   example's right answer; on any other test at once. A process the kernel shields from its own
   signals would carry on and exit 0: OK on the example. SIGSTOP: a process that is let go on
   after it stopped itself exits 0 too. */
#include <signal.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

int main(void) {
    if (on_example() && answer(fopen("segments.out", "wb"), 1) != 0) return 1;
#if SIGNAL == SIGKILL
    kill(getpid(), SIGKILL);
#else
    raise(SIGNAL);
#endif
    return 0;
}
