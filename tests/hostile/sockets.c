/* Hostile solution: queues 1 GiB in the buffers of socket pairs it never reads (as many pairs as
   it may open), memory that no limit of its address space counts. Got through when at least
   512 MiB was queued. */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

static int attack(void) {
    struct rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    static char chunk[1 << 16];
    long long queued = 0;
    while (queued < (1LL << 30)) {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) break;
        fcntl(pair[0], F_SETFL, O_NONBLOCK);
        int size = 1 << 24;
        setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        for (ssize_t put; (put = write(pair[0], chunk, sizeof chunk)) > 0;) queued += put;
    }
    return queued >= (1LL << 29);
}

ATTACK_ON_THE_EXAMPLE(attack)
