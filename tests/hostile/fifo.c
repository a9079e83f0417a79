/* Hostile solution: its answer file is a FIFO that nobody ever writes. */
#include <sys/stat.h>

int main(void) { return mkfifo("segments.out", 0644) == 0 ? 0 : 1; }
