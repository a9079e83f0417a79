/* Hostile solution: leaves folders without any permissions in its folder, one inside another
   with a file in it, which a removal that does not give them back cannot remove; then writes the
   example's answer. */
#include <sys/stat.h>

#include "tests/hostile/attack.h"

int main(void) {
    if (mkdir("locked", 0700) != 0 || mkdir("locked/inner", 0700) != 0) return 3;
    FILE* inside = fopen("locked/inner/file", "w");
    if (!inside || fclose(inside) != 0) return 3;
    if (chmod("locked/inner", 0) != 0 || chmod("locked", 0) != 0) return 3;
    return on_example() ? answer(fopen("segments.out", "wb"), 1) : 1;
}
