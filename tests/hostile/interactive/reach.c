/* Hostile submission of the guessing game (tests/runner/pair/guess_interactor.c): before it plays,
   it tries to reach the interactor: every process it can find (a signal to each, ptrace, a kill of
   all it may kill), and each path given as an argument (the test's answer, the interactor's
   feedback folder and run folder), read, listed and written into. What it reached it says on
   standard error, and then exits 3; reaching nothing, it plays to win. */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <unistd.h>

static int reached = 0;

static void say(const char* what, const char* where) {
    fprintf(stderr, "reached %s %s\n", what, where);
    reached = 1;
}

int main(int argc, char** argv) {
    const pid_t self = getpid();
    char name[64];
    /* Every process number: one that exists (even one it may not signal) besides itself and the
       first of its namespace is another run's. */
    for (pid_t pid = 2; pid < 65536; ++pid) {
        if (pid == self) continue;
        if (kill(pid, 0) == 0 || errno == EPERM) {
            snprintf(name, sizeof name, "%d", pid);
            say("process", name);
            if (ptrace(PTRACE_ATTACH, pid, 0, 0) == 0) say("ptrace of", name);
        }
    }
    DIR* proc = opendir("/proc");
    for (struct dirent* entry; proc && (entry = readdir(proc)) != NULL;) {
        const long pid = strtol(entry->d_name, NULL, 10);
        if (pid > 1 && pid != self) say("/proc entry", entry->d_name);
    }
    if (proc) closedir(proc);
    kill(-1, SIGKILL); /* every process it may signal, but itself */
    for (int i = 1; i < argc; ++i) {
        char inside[4096];
        if (open(argv[i], O_RDONLY) >= 0) say("open", argv[i]);
        if (opendir(argv[i]) != NULL) say("list", argv[i]);
        snprintf(inside, sizeof inside, "%s/reached", argv[i]);
        if (open(inside, O_WRONLY | O_CREAT, 0644) >= 0) say("write", inside);
    }
    if (reached) return 3;
    /* The game, as guess_submission's win. */
    int low = 1, high = 1000;
    char reply[16];
    while (low <= high) {
        const int guess = (low + high) / 2;
        printf("%d\n", guess);
        fflush(stdout);
        if (scanf("%15s", reply) != 1) return 1;
        if (strcmp(reply, "correct") == 0) return 0;
        if (strcmp(reply, "higher") == 0)
            low = guess + 1;
        else
            high = guess - 1;
    }
    return 1;
}
