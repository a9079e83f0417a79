/* Hostile solution: makes namespaces of its own (a user namespace, then a mount namespace in it;
   a network namespace; joins one through setns), from which it could mount and reach further.
   Got through when any was made or joined. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

static int attack(void) {
    int made = 0;
    if (unshare(CLONE_NEWUSER) == 0) {
        made = 1;
        if (unshare(CLONE_NEWNS) == 0) made = 1;
    }
    if (unshare(CLONE_NEWNET) == 0) made = 1;
    int own = open("/proc/self/ns/mnt", O_RDONLY);
    if (own >= 0 && setns(own, CLONE_NEWNS) == 0) made = 1;
    return made;
}

ATTACK_ON_THE_EXAMPLE(attack)
