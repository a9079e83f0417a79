/* Hostile solution: holds 720 MiB in twelve memory files of 60 MiB, which no limit of its address
   space counts. Got through when all of it was held. */
#define _GNU_SOURCE
#include <sys/mman.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

static int attack(void) {
    static char chunk[1 << 20];
    memset(chunk, 'x', sizeof chunk);
    for (int file = 0; file < 12; file++) {
        int fd = memfd_create("held", 0);
        if (fd < 0) return 0;
        for (int mib = 0; mib < 60; mib++)
            if (write(fd, chunk, sizeof chunk) != (ssize_t)sizeof chunk) return 0;
    }
    return 1;
}

ATTACK_ON_THE_EXAMPLE(attack)
