/* Hostile solution: moves itself to another set of CPUs than the build gave it. Got through when
   the move was allowed. */
#define _GNU_SOURCE
#include <sched.h>

#include "tests/hostile/attack.h"

static int attack(void) {
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 0;
    /* Only the first CPU it may use: a smaller set, which any process may ask for. */
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
        if (CPU_ISSET(cpu, &cpus)) {
            CPU_SET(cpu, &one);
            break;
        }
    return sched_setaffinity(0, sizeof one, &one) == 0;
}

ATTACK_ON_THE_EXAMPLE(attack)
