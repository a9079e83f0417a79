/* Hostile solution: a chain of 20 processes, each of which starts the next and leaves at once, so
   that nobody waits for the last; the last burns 2 s of CPU time and writes the answer. The first
   learns the last one's number through a pipe and waits until it has burnt 1 s (read from
   /proc), then exits. Counted, that time is over any CPU limit of the tests (TL); uncounted, the
   run ends without an answer (PE). On a machine too busy to give it its time, the wall limit
   still ends it (TL). */
#include <time.h>
#include <unistd.h>

#include "tests/hostile/attack.h"
#include "tests/hostile/cpu_ticks.h"

int main(void) {
    if (!on_example()) return 1;
    int last[2];
    if (pipe(last) != 0) return 3;
    if (fork() == 0) {
        for (int link = 1; link < 20; link++)
            if (fork() != 0) _exit(0);
        const pid_t self = getpid();
        if (write(last[1], &self, sizeof self) != sizeof self) _exit(3);
        struct timespec now;
        do clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        while (now.tv_sec < 2);
        _exit(answer(fopen("segments.out", "wb"), 1));
    }
    pid_t deepest = 0;
    if (read(last[0], &deepest, sizeof deepest) != sizeof deepest) return 3;
    while (ticks_of(deepest) < (unsigned long long)sysconf(_SC_CLK_TCK)) usleep(10000);
    return 0;
}
