/* Hostile solution: replaces what may hold its standard error by a FIFO, then writes far more to
   standard error than anyone should keep. Writes no answer. */
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

int main(void) {
    unlink("../stderr");
    mkfifo("../stderr", 0644);
    for (int i = 0; i < 200000; i++)
        fputs("noise noise noise noise noise noise noise noise\n", stderr);
    return 0;
}
