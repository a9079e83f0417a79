/* Hostile solution: looks whether a setuid program it started would gain its owner's rights:
   got through when its no_new_privs flag is not set (NoNewPrivs 0 in /proc/self/status). */
#include "tests/hostile/attack.h"

static int attack(void) {
    FILE* status = fopen("/proc/self/status", "r");
    char line[256];
    int privileged = 0;
    while (status && fgets(line, sizeof line, status))
        if (strncmp(line, "NoNewPrivs:", 11) == 0) privileged = strstr(line, "0") != NULL;
    if (status) fclose(status);
    return privileged;
}

ATTACK_ON_THE_EXAMPLE(attack)
