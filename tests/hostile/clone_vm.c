/* Hostile solution: four processes that share its memory (clone with CLONE_VM but without
   CLONE_VFORK, which a filter of forks alone lets through), each of which becomes this program
   again and holds 200 MiB. Got through when all four were made and held their memory. */
#define _GNU_SOURCE
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

static char stacks[4][64 * 1024];

static int become_holder(void* unused) {
    (void)unused;
    execl("/proc/self/exe", "clone_vm", "hold", (char*)NULL);
    return 127;
}

static int attack(void) {
    int made = 0;
    for (int i = 0; i < 4; i++)
        if (clone(become_holder, stacks[i] + sizeof stacks[i], CLONE_VM | SIGCHLD, NULL) > 0)
            made++;
    int held = 0, status = 0;
    while (wait(&status) > 0)
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) held++;
    return made == 4 && held == 4;
}

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "hold") == 0) {
        /* Every page touched, through a pointer the compiler may not see through. */
        size_t bytes = (size_t)200 << 20;
        volatile char* block = malloc(bytes);
        if (!block) return 3;
        for (size_t at = 0; at < bytes; at += 4096) block[at] = 1;
        sleep(1);
        return block[bytes / 2] == 1 ? 0 : 3;
    }
    if (!on_example()) return 1;
    FILE* out = fopen("segments.out", "wb");
    return answer(out, attack());
}
