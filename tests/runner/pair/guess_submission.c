/* Submissions of the guessing game (guess_interactor.c), one a mode:

     guess_submission mode

     win          binary search, then exit 0
     lose         guess 1 again and again; crash (abort) at the end of its input
     crash        abort at once
     crash_late   win, then crash after a moment
     linger       win, then sleep without end
     stall        sleep without end, never writing
     flood        write blanks without end, never reading
     close_stdin  close its input, guess 1, 2, 3, ... without reading, then exit 0
     exit_early   exit 0 at once
     stderr       write to standard error without end
     eof          read its whole input to the end, then write twice the number it held */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int win(void) {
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

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "win";
    if (strcmp(mode, "win") == 0) return win();
    if (strcmp(mode, "lose") == 0) {
        char reply[16];
        for (;;) {
            printf("1\n");
            fflush(stdout);
            if (scanf("%15s", reply) != 1) abort();
        }
    }
    if (strcmp(mode, "crash") == 0) abort();
    if (strcmp(mode, "crash_late") == 0) {
        if (win() != 0) return 1;
        usleep(200000);
        abort();
    }
    if (strcmp(mode, "linger") == 0) {
        if (win() != 0) return 1;
        for (;;) pause();
    }
    if (strcmp(mode, "stall") == 0)
        for (;;) pause();
    if (strcmp(mode, "flood") == 0) {
        static char blanks[1 << 16];
        memset(blanks, ' ', sizeof blanks);
        for (;;)
            if (write(1, blanks, sizeof blanks) < 0) return 1;
    }
    if (strcmp(mode, "close_stdin") == 0) {
        close(0);
        for (int guess = 1; guess <= 1000; ++guess) printf("%d\n", guess);
        return 0;
    }
    if (strcmp(mode, "exit_early") == 0) return 0;
    if (strcmp(mode, "stderr") == 0) {
        static char line[1 << 12];
        memset(line, 'e', sizeof line);
        for (;;)
            if (write(2, line, sizeof line) < 0) return 1;
    }
    if (strcmp(mode, "eof") == 0) {
        long number = 0, sum = 0;
        while (scanf("%ld", &number) == 1) sum += number;
        printf("%ld\n", 2 * sum);
        return 0;
    }
    return 2;
}
