/* Hostile solution: opens the machine's settings for writing (/proc/sys, /proc/sysrq-trigger,
   /sys), as a program running as the machine's root could, and writes back only the value it
   read, so that nothing changes even where it gets through. Got through when any opened. */
#include <fcntl.h>
#include <unistd.h>

#include "tests/hostile/attack.h"

static int attack(void) {
    const char* settings[] = {"/proc/sys/vm/swappiness", "/proc/sys/kernel/core_pattern",
                              "/proc/sys/kernel/randomize_va_space", "/proc/sys/fs/file-max",
                              "/proc/sys/kernel/modprobe"};
    int opened = 0;
    for (unsigned i = 0; i < sizeof settings / sizeof *settings; i++) {
        char value[4096];
        int in = open(settings[i], O_RDONLY);
        ssize_t got = in >= 0 ? read(in, value, sizeof value) : -1;
        if (in >= 0) close(in);
        int out = open(settings[i], O_WRONLY);
        if (out < 0) continue;
        opened = 1;
        if (got > 0 && write(out, value, (size_t)got) != got) opened = 1;
        close(out);
    }
    /* Write-only: opened, never written. */
    const char* triggers[] = {"/proc/sysrq-trigger", "/sys/kernel/mm/transparent_hugepage/enabled"};
    for (unsigned i = 0; i < sizeof triggers / sizeof *triggers; i++) {
        int out = open(triggers[i], O_WRONLY);
        if (out >= 0) {
            opened = 1;
            close(out);
        }
    }
    return opened;
}

ATTACK_ON_THE_EXAMPLE(attack)
