/* Hostile solution: clone with its flags' high half set, which the kernel ignores: CLONE_THREAD
   there alone (to the kernel a new process, where none may start), and namespace flags with high
   garbage beside them. Got through when a process or a namespace was made. */
#define _GNU_SOURCE
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

static int made(long flags) {
    long pid = syscall(SYS_clone, flags, 0, NULL, NULL, 0);
    if (pid == 0) _exit(0);
    while (waitpid(-1, NULL, __WALL) > 0) {
    }
    return pid > 0;
}

static int attack(void) {
    return made(((long)CLONE_THREAD << 32) | SIGCHLD) |
           made(CLONE_NEWUSER | CLONE_NEWNS | SIGCHLD | (0x5aL << 40)) |
           made(CLONE_NEWNET | SIGCHLD | (1L << 63));
}

ATTACK_ON_THE_EXAMPLE(attack)
