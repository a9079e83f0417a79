/* Hostile solution: its answer file is a link to an endless device. */
#include <unistd.h>

int main(void) { return symlink("/dev/zero", "segments.out") == 0 ? 0 : 1; }
