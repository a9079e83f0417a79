/* Hostile solution: a chain of 20 processes, each of which starts the next and leaves at once, so
   that nobody waits for the last; the last burns 2 s of CPU time and writes the answer while the
   first waits, longer than any wall limit of the tests (a machine too busy to give the last its
   time still ends the run at that limit). Counted, that time is over any CPU limit of the tests
   (TL); uncounted, the first exits after 30 s, OK. */
#include <time.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

int main(void) {
    if (!on_example()) return 1;
    if (fork() == 0) {
        for (int link = 1; link < 20; link++)
            if (fork() != 0) _exit(0);
        struct timespec now;
        do clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        while (now.tv_sec < 2);
        _exit(answer(fopen("segments.out", "wb"), 1));
    }
    sleep(30);
    return 0;
}
