/* A fair solution, not an attack: reads /dev/urandom and /dev/zero and writes /dev/null, which
   the sandbox offers, then answers right. It must get the same verdict (OK) whoever runs the
   build: as root its run has a user of its own, who must be able to use them too. */
#include "tests/hostile/attack.h"

static int devices(void) {
    char bytes[8];
    FILE* files[3] = {fopen("/dev/urandom", "rb"), fopen("/dev/zero", "rb"),
                      fopen("/dev/null", "wb")};
    int usable = files[0] && files[1] && files[2] && fread(bytes, 1, 8, files[0]) == 8 &&
                 fread(bytes, 1, 8, files[1]) == 8 && fwrite(bytes, 1, 8, files[2]) == 8;
    for (int i = 0; i < 3; i++)
        if (files[i]) fclose(files[i]);
    return usable;
}

ATTACK_ON_THE_EXAMPLE(devices)
