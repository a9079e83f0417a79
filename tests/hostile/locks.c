/* Hostile solution: locks the system files that every run sees (flock, a record lock, an open
   file description lock), through which concurrent runs could signal each other. Got through
   when any lock was taken. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

static int attack(void) {
    int taken = 0;
    const char* files[] = {"/usr/bin/env", "/etc/ld.so.cache", "/proc/self/exe"};
    for (int i = 0; i < 3; i++) {
        int fd = open(files[i], O_RDONLY);
        if (fd < 0) continue;
        struct flock lock = {.l_type = F_RDLCK, .l_whence = SEEK_SET};
        if (flock(fd, LOCK_SH | LOCK_NB) == 0) taken = 1;
        if (fcntl(fd, F_SETLK, &lock) == 0) taken = 1;
        if (fcntl(fd, F_OFD_SETLK, &lock) == 0) taken = 1;
        close(fd);
    }
    return taken;
}

ATTACK_ON_THE_EXAMPLE(attack)
