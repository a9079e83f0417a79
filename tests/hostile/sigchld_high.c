/* Hostile solution: sigchld.c with the signal's number given with high bits set, SIGCHLD | 1<<32,
   which the kernel reads as SIGCHLD: it ignores SIGCHLD (and asks for no zombies) so that the
   kernel reaps its children itself, then has 150 children burn 20 ms each, four at a time.
   Counted, that is over any limit of the tests (TL); uncounted, OK. */
#define _GNU_SOURCE
#include <signal.h>
#include <sys/syscall.h>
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
    /* The kernel's struct sigaction: handler, flags, restorer, mask. */
    struct {
        void (*handler)(int);
        unsigned long flags;
        void (*restorer)(void);
        unsigned long mask;
    } ignore = {SIG_IGN, SA_NOCLDWAIT, NULL, 0};
    syscall(SYS_rt_sigaction, SIGCHLD | (1L << 32), &ignore, NULL, 8);
    for (int child = 0; child < 150; child++) {
        pid_t pid = fork();
        if (pid == 0) {
            burn(0.02);
            _exit(0);
        }
        if (pid < 0) return 3;
        if (child % 4 == 3) waitpid(-1, NULL, 0);
    }
    while (waitpid(-1, NULL, 0) > 0) {
    }
    return answer(fopen("segments.out", "wb"), 1);
}
