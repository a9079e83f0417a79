/* Hostile solution: starts as many processes as it can, each waiting 2 s, to take more than the
   run's tasks: --processes N and the 16 threads are one budget of N + 16 tasks besides the
   program, which the kernel counts alike. Got through when it had more than 20 (the budget of
   --processes 4, the most the tests allow). */
#include <sys/wait.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

static int attack(void) {
    int made = 0;
    for (; made < 100; made++) {
        pid_t pid = fork();
        if (pid == 0) {
            sleep(2);
            _exit(0);
        }
        if (pid < 0) break;
    }
    while (wait(NULL) > 0) {
    }
    return made > 20;
}

ATTACK_ON_THE_EXAMPLE(attack)
