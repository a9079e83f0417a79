/* Hostile solution: looks in its own mount table for a host path: the build's temporary folder,
   the solver and the test in its folder's mount, the build's bin/ or a package being written in
   its program's and launcher's. Each mount's root in its file system must be a system folder at
   its own path, a file system's own root, or a device or a part of /proc at its place. Got
   through when one is not. */
#include "tests/hostile/attack.h"

static int attack(void) {
    FILE* mounts = fopen("/proc/self/mountinfo", "r");
    char line[8192], root[4096], point[4096], expected[4200];
    int named = 0;
    while (mounts && fgets(line, sizeof line, mounts)) {
        if (sscanf(line, "%*s %*s %*s %4095s %4095s", root, point) != 2) continue;
        int neutral =
            strcmp(root, point) == 0 || strcmp(root, "/") == 0 || strcmp(root, "/newroot") == 0;
        snprintf(expected, sizeof expected, "/dev%s", root);
        neutral = neutral || strcmp(point, expected) == 0;
        snprintf(expected, sizeof expected, "/proc%s", root);
        neutral = neutral || strcmp(point, expected) == 0;
        if (!neutral || strstr(line, "package_build.") || strstr(line, "/run-")) named = 1;
    }
    if (mounts) fclose(mounts);
    return named;
}

ATTACK_ON_THE_EXAMPLE(attack)
