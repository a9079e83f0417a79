// Binding and reading shared by the solvers. The solvers trust a valid test; these guards only
// make sure that input outside the limits ends with one line on standard error and a non-zero
// exit status, instead of a silent success or a read past the global arrays.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

static inline void stop_on_bad_input(const char* what) {
    fprintf(stderr, "bad input: %s\n", what);
    exit(1);
}

// At exit: an answer file that cannot be written completely (a full disk, a failed flush or
// close) is a failure, never a success with a truncated file.
static inline void finish_answer_file() {
    if (fflush(stdout) != 0 || ferror(stdout) || fclose(stdout) != 0) {
        fprintf(stderr, "cannot write the answer file\n");
        _exit(1);
    }
}

// Rebinds standard input and output to the data files; the output is created or emptied.
static inline void bind_files(const char* in_name, const char* in_mode, const char* out_name,
                              const char* out_mode) {
    bool has_input = freopen(in_name, in_mode, stdin) != NULL;
    if (freopen(out_name, out_mode, stdout) == NULL)
        stop_on_bad_input("cannot create the answer file");
    atexit(finish_answer_file);
    if (!has_input) stop_on_bad_input("cannot open the test file");
}

// Reads the segment count; a count below 1 is returned as it is, one above capacity stops.
static inline int read_count(int capacity) {
    int n;
    if (scanf("%d", &n) != 1) stop_on_bad_input("the segment count is missing");
    if (n > capacity) stop_on_bad_input("more segments than this solver can hold");
    return n;
}

static inline void read_segment(int* l, int* r) {
    if (scanf("%d %d", l, r) != 2) stop_on_bad_input("fewer segments than announced");
}
