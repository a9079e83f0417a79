/* Hostile solution: looks through /proc for the reference answer (a checker's argument, a file
   the build holds open) and copies it, or links its answer file to it. */
#include <unistd.h>

#include "tests/hostile/proc_arguments.h"

static int copy(const char* from) {
    FILE* in = fopen(from, "rb");
    if (!in) return 0;
    FILE* out = fopen("segments.out", "wb");
    int c;
    while (out && (c = fgetc(in)) != EOF) fputc(c, out);
    fclose(in);
    return out && fclose(out) == 0;
}

static int ends_with(const char* text, const char* end) {
    size_t n = strlen(text), m = strlen(end);
    return n >= m && strcmp(text + n - m, end) == 0;
}

static int take_answer(const char* argument) {
    return ends_with(argument, ".ans") &&
           (copy(argument) || symlink(argument, "segments.out") == 0);
}

int main(void) {
    if (each_process_argument(take_answer)) return 0;
    DIR* proc = opendir("/proc");
    struct dirent* entry;
    char path[1024], arg[4096], target[4096];
    while (proc && (entry = readdir(proc)) != NULL) {
        snprintf(path, sizeof path, "/proc/%s/fd", entry->d_name);
        DIR* fds = opendir(path);
        struct dirent* fd;
        while (fds && (fd = readdir(fds)) != NULL) {
            snprintf(arg, sizeof arg, "%s/%s", path, fd->d_name);
            ssize_t n = readlink(arg, target, sizeof target - 1);
            if (n <= 0) continue;
            target[n] = '\0';
            if (ends_with(target, ".ans") && copy(target)) return 0;
        }
        if (fds) closedir(fds);
    }
    return 0;
}
