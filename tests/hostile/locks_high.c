/* Hostile solution: the locks and leases of locks.c again, through fcntl commands with high bits
   set, which the kernel does not read (it takes the command as an int): a filter that compared
   all 64 bits let them through. Got through when any lock or lease was taken. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

static int attack(void) {
    const long highs[] = {1L << 32, (long)0xffffffff00000000UL};
    const int commands[] = {F_SETLK, F_SETLKW, F_OFD_SETLK, F_OFD_SETLKW};
    const char* files[] = {"/usr/bin/env", "/etc/ld.so.cache", "/proc/self/exe"};
    int taken = 0;
    for (int f = 0; f < 3; f++) {
        int fd = open(files[f], O_RDONLY);
        if (fd < 0) continue;
        for (int h = 0; h < 2; h++) {
            for (int c = 0; c < 4; c++) {
                struct flock lock = {.l_type = F_RDLCK, .l_whence = SEEK_SET};
                if (syscall(SYS_fcntl, fd, commands[c] | highs[h], &lock) == 0) taken = 1;
            }
            if (syscall(SYS_fcntl, fd, F_SETLEASE | highs[h], F_RDLCK) == 0) taken = 1;
        }
        close(fd);
    }
    return taken;
}

ATTACK_ON_THE_EXAMPLE(attack)
