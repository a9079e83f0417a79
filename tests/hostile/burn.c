/* Hostile solution: four children burn CPU time, reaped by nobody (SIGCHLD ignored), while the
   parent waits without a wait call, longer than any wall limit of the tests: a machine too busy
   to give the children their time still ends it at that limit. Exits 3 when it cannot start
   them. */
#include <signal.h>
#include <unistd.h>

int main(void) {
    signal(SIGCHLD, SIG_IGN);
    for (int i = 0; i < 4; i++) {
        pid_t child = fork();
        if (child < 0) return 3;
        if (child == 0)
            for (volatile unsigned long spin = 0;; spin = spin + 1) {
            }
    }
    sleep(30);
    return 0;
}
