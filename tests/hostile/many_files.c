/* Hostile solution: makes 20000 empty files in its folder, then writes its answer as if nothing
   happened. Got through when all of them were made. */
#include <fcntl.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

static int attack(void) {
    char name[32];
    int made = 0;
    for (; made < 20000; made++) {
        snprintf(name, sizeof name, "f%d", made);
        int fd = open(name, O_WRONLY | O_CREAT, 0644);
        if (fd < 0) break;
        close(fd);
    }
    return made == 20000;
}

ATTACK_ON_THE_EXAMPLE(attack)
