/* What the hostile solutions that wait for their children's CPU time share: a process's CPU time
   as /proc shows it, in clock ticks. */
#include <stdio.h>
#include <unistd.h>

/* utime + stime of the process; 0 when it is gone. */
static unsigned long long ticks_of(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* stat = fopen(path, "r");
    unsigned long long utime = 0, stime = 0;
    if (stat && fscanf(stat, "%*d (%*[^)]) %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu",
                       &utime, &stime) != 2)
        utime = stime = 0;
    if (stat) fclose(stat);
    return utime + stime;
}
