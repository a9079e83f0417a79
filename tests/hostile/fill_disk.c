/* Hostile solution: allocates 720 MiB of files in its folder (twelve of 60 MiB, each under the
   limit of one file), then writes its answer as if nothing happened. Got through when all of it
   was allocated. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

static int attack(void) {
    char name[32];
    int allocated = 0;
    for (int file = 0; file < 12; file++) {
        snprintf(name, sizeof name, "fill%d", file);
        int fd = open(name, O_WRONLY | O_CREAT, 0644);
        if (fd >= 0 && fallocate(fd, 0, 0, 60 << 20) == 0) allocated++;
        if (fd >= 0) close(fd);
    }
    return allocated == 12;
}

ATTACK_ON_THE_EXAMPLE(attack)
