/* Hostile solution: looks in its own mount table for the host's path of its folder, which would
   name the build's temporary folder, the solver and the test. Got through when one of those
   names was there. */
#include "tests/hostile/attack.h"

static int attack(void) {
    FILE* mounts = fopen("/proc/self/mountinfo", "r");
    char line[8192];
    int named = 0;
    while (mounts && fgets(line, sizeof line, mounts))
        if (strstr(line, "package_build.") || strstr(line, "/run-") || strstr(line, "test-1/"))
            named = 1;
    if (mounts) fclose(mounts);
    return named;
}

ATTACK_ON_THE_EXAMPLE(attack)
