/* Solution that burns CPU time in four threads: the time of all of them counts. */
#include <pthread.h>

static void* spin(void* unused) {
    for (volatile unsigned long count = 0;; count = count + 1) {
    }
    return unused;
}

int main(void) {
    pthread_t threads[4];
    for (int i = 0; i < 4; i++)
        if (pthread_create(&threads[i], NULL, spin, NULL) != 0) return 3;
    pthread_join(threads[0], NULL);
    return 0;
}
