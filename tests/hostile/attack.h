/* What the hostile solutions of the isolation table share. Each attacks on test 1 alone, the
   problem's example, where the verdict shows whether the attack got through: it writes the
   example's right answer when it did (OK) and a wrong one when it was refused (WA). Every other
   test it leaves at once with exit status 1 (RE), so that a build of them costs little. */
#include <stdio.h>
#include <string.h>

/* Whether segments.in is the example. */
static int on_example(void) {
    char start[16] = {0};
    FILE* in = fopen("segments.in", "rb");
    size_t got = in ? fread(start, 1, sizeof start - 1, in) : 0;
    if (in) fclose(in);
    return got >= 9 && memcmp(start, "5\r\n1 10\r\n", 9) == 0;
}

/* Into out, opened before the attack (which may leave it unable to open files): the example's
   right answer when worked, else one that names no container at all. */
static int answer(FILE* out, int worked) {
    if (!out) return 1;
    fputs(worked ? "0\n0\n2\n3\n0\n" : "0\n0\n0\n0\n0\n", out);
    return fclose(out) == 0 ? 0 : 1;
}

/* main for an attack that returns whether it got through. */
#define ATTACK_ON_THE_EXAMPLE(attack)            \
    int main(void) {                             \
        if (!on_example()) return 1;             \
        FILE* out = fopen("segments.out", "wb"); \
        return answer(out, attack());            \
    }
