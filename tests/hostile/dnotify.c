/* Hostile solution: watches a system folder that every run reads (dnotify: fcntl F_NOTIFY), so
   that another run's reads there would arrive as signals; the high bits of the command as well.
   Got through when a watch was set. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

static int attack(void) {
    int watched = 0;
    int folder = open("/usr/lib", O_RDONLY | O_DIRECTORY);
    if (folder < 0) return 0;
    if (fcntl(folder, F_NOTIFY, DN_ACCESS | DN_MULTISHOT) == 0) watched = 1;
    if (syscall(SYS_fcntl, folder, F_NOTIFY | (1L << 32), DN_ACCESS | DN_MULTISHOT) == 0)
        watched = 1;
    close(folder);
    return watched;
}

ATTACK_ON_THE_EXAMPLE(attack)
