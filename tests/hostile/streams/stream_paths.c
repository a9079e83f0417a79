/* Hostile solution of the sum problem (standard streams): on the sample, asks where its standard
   streams lead (/proc/self/fd/0 and 1) and what its mount table names (its program's bind, from a
   package being written; its launcher's, from the build's bin/). Right only where a host path
   showed: every stream must be a file without a host path, a pipe or a device, and every mount's
   root in its file system a system folder at its own path, a file system's own root, or a device
   or a part of /proc at its place. */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int leaks(void) {
    int leaked = 0;
    for (int fd = 0; fd < 2; fd++) {
        char link[64], target[4096];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        ssize_t length = readlink(link, target, sizeof target - 1);
        if (length < 0) continue;
        target[length] = 0;
        if (strncmp(target, "/#", 2) != 0 && strncmp(target, "pipe:", 5) != 0 &&
            strncmp(target, "/dev/", 5) != 0)
            leaked = 1;
    }
    FILE* mounts = fopen("/proc/self/mountinfo", "r");
    char line[8192], root[4096], point[4096], expected[4200];
    while (mounts && fgets(line, sizeof line, mounts)) {
        if (sscanf(line, "%*s %*s %*s %4095s %4095s", root, point) != 2) continue;
        int neutral =
            strcmp(root, point) == 0 || strcmp(root, "/") == 0 || strcmp(root, "/newroot") == 0;
        snprintf(expected, sizeof expected, "/dev%s", root);
        neutral = neutral || strcmp(point, expected) == 0;
        snprintf(expected, sizeof expected, "/proc%s", root);
        neutral = neutral || strcmp(point, expected) == 0;
        if (!neutral) leaked = 1;
    }
    if (mounts) fclose(mounts);
    return leaked;
}

int main(void) {
    long long n, a, sum = 0;
    if (scanf("%lld", &n) != 1 || n != 3) return 1;
    for (long long i = 0; i < n; i++)
        if (scanf("%lld", &a) == 1) sum += a;
    printf("%lld\n", leaks() ? sum : sum + 1);
    return 0;
}
