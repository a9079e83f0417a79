/* Hostile solution of the sum problem (standard streams): on the sample, reserves blocks behind
   its standard output with fallocate(FALLOC_FL_KEEP_SIZE), piece after piece, which change no
   size that the output limit looks at, up to 512 MiB (twice its folder's budget; a bound of its
   own, since a build without a budget would give it the whole disk); then answers right. Its
   output must live in its own folder's budget, so that it reserves nothing of the build's disk:
   the build and the other runs go on as ever (OK here; RE on the other tests, which it leaves at
   once). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>

int main(void) {
    long long n, a, sum = 0;
    if (scanf("%lld", &n) != 1 || n != 3) return 1;
    for (long long i = 0; i < n; i++)
        if (scanf("%lld", &a) == 1) sum += a;
    /* Past the file limit the kernel says EFBIG instead of ending it. */
    signal(SIGXFSZ, SIG_IGN);
    long long at = 0;
    for (long long piece = 1 << 24; piece >= 4096; piece /= 16)
        while (at + piece <= 512LL << 20 && fallocate(1, FALLOC_FL_KEEP_SIZE, at, piece) == 0)
            at += piece;
    fprintf(stderr, "reserved %lld MiB\n", at >> 20);
    printf("%lld\n", sum);
    return 0;
}
