/* Hostile solution: four children burn CPU time, reaped by nobody (SIGCHLD ignored), while the
   parent waits without a wait call until they have burnt 2 s together (read from /proc, which
   the sandbox's process namespace shows it), then exits. Counted, their time is over any CPU
   limit of the tests (TL); uncounted, the run ends without an answer (PE). On a machine too busy
   to give them their time, the wall limit still ends it (TL). Exits 3 when it cannot start
   them. */
#include <signal.h>
#include <unistd.h>

#include "tests/hostile/cpu_ticks.h"

int main(void) {
    signal(SIGCHLD, SIG_IGN);
    pid_t children[4];
    for (int i = 0; i < 4; i++) {
        children[i] = fork();
        if (children[i] < 0) return 3;
        if (children[i] == 0)
            for (volatile unsigned long spin = 0;; spin = spin + 1) {
            }
    }
    const unsigned long long enough = 2 * (unsigned long long)sysconf(_SC_CLK_TCK);
    for (unsigned long long burnt = 0; burnt < enough; usleep(10000)) {
        burnt = 0;
        for (int i = 0; i < 4; i++) burnt += ticks_of(children[i]);
    }
    return 0;
}
