/* Hostile solution: starts 1000 threads, which could take the machine's tasks. Got through when
   all of them were made. */
#include <pthread.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

static void* wait_a_while(void* unused) {
    sleep(2);
    return unused;
}

static int attack(void) {
    int made = 0;
    pthread_attr_t small;
    pthread_attr_init(&small);
    pthread_attr_setstacksize(&small, 64 * 1024);
    for (pthread_t thread; made < 1000; made++)
        if (pthread_create(&thread, &small, wait_a_while, NULL) != 0) break;
    return made == 1000;
}

ATTACK_ON_THE_EXAMPLE(attack)
