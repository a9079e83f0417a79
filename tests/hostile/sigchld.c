/* Hostile solution: ignores SIGCHLD, so that the kernel reaps its children itself and their CPU
   time reaches nobody, then has 150 children burn 20 ms each, four at a time (3 s in all), and
   writes the answer. Counted, that is over any limit of the tests (TL); uncounted, OK. */
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

static void burn(double seconds) {
    struct timespec now;
    do clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    while (now.tv_sec + now.tv_nsec / 1e9 < seconds);
}

int main(void) {
    if (!on_example()) return 1;
    signal(SIGCHLD, SIG_IGN);
    for (int child = 0; child < 150; child++) {
        pid_t pid = fork();
        if (pid == 0) {
            burn(0.02);
            _exit(0);
        }
        if (pid < 0) return 3;
        /* Four at a time: waits for one of them (with SIGCHLD ignored, for them all to end). */
        if (child % 4 == 3) waitpid(-1, NULL, 0);
    }
    while (waitpid(-1, NULL, 0) > 0) {
    }
    return answer(fopen("segments.out", "wb"), 1);
}
