/* The interactor of a guessing game, called as an output validator is:

     guess_interactor input answer feedback_dir [mode]

   The input holds the secret (1 to 1000) and, for a game of two passes, "more" and the next
   pass's secret, which it writes to feedback_dir/nextpass.in once this pass is won. The answer
   file must exist. The submission has 10 guesses, each a line with a number, each answered
   "lower", "higher" or "correct"; after "correct" anything but blanks before the end of its output
   is rejected. Each pass appends a line to feedback_dir/judgemessage.txt. Exit code 42 accepts,
   43 rejects. Modes:
     noeof   accept at "correct", without reading on to the end of the submission's output
     whole   send the secret and close the output at once, then accept the line twice the secret
     hang    after the game, sleep and never end
     spin    after the game, spin and never end
     crash   exit with code 3 at once */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static const char* feedback;

static void say(const char* message, int secret) {
    char path[4096];
    snprintf(path, sizeof path, "%sjudgemessage.txt", feedback);
    FILE* file = fopen(path, "a");
    if (!file) exit(1);
    fprintf(file, "%s %d\n", message, secret);
    if (fclose(file) != 0) exit(1);
}

static int end(int code, const char* message, int secret, const char* mode) {
    say(message, secret);
    if (strcmp(mode, "hang") == 0)
        for (;;) pause();
    if (strcmp(mode, "spin") == 0)
        for (volatile unsigned long i = 0;; ++i) {
        }
    return code;
}

int main(int argc, char** argv) {
    if (argc < 4) return 1;
    const char* mode = argc > 4 ? argv[4] : "";
    feedback = argv[3];
    if (strcmp(mode, "crash") == 0) return 3;
    FILE* input = fopen(argv[1], "r");
    FILE* answer = fopen(argv[2], "r");
    int secret = 0, next = 0;
    char more[8] = "";
    if (!input || !answer || fscanf(input, "%d %7s %d", &secret, more, &next) < 1) return 1;
    if (strcmp(mode, "whole") == 0) {
        printf("%d\n", secret);
        fclose(stdout);
        long got = 0;
        if (scanf("%ld", &got) != 1 || got != 2L * secret)
            return end(43, "wrong sum", secret, mode);
        return end(42, "summed", secret, mode);
    }
    for (int guesses = 1; guesses <= 10; ++guesses) {
        int guess = 0;
        if (scanf("%d", &guess) != 1) return end(43, "no guess", secret, mode);
        if (guess != secret) {
            printf(guess < secret ? "higher\n" : "lower\n");
            fflush(stdout);
            continue;
        }
        printf("correct\n");
        fflush(stdout);
        if (strcmp(mode, "noeof") != 0) {
            char rest[2];
            if (scanf(" %1s", rest) == 1) return end(43, "trailing output", secret, mode);
        }
        if (strcmp(more, "more") == 0) {
            char path[4096];
            snprintf(path, sizeof path, "%snextpass.in", feedback);
            FILE* pass = fopen(path, "w");
            if (!pass || fprintf(pass, "%d\n", next) < 0 || fclose(pass) != 0) return 1;
        }
        return end(42, "guessed", secret, mode);
    }
    return end(43, "out of guesses", secret, mode);
}
