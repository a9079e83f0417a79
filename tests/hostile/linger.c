/* Hostile solution: leaves a child behind in a session of its own and exits normally. */
#include <unistd.h>

int main(void) {
    if (fork() == 0) {
        setsid();
        for (int i = 0; i < 60; i++) sleep(1);
    }
    return 0;
}
