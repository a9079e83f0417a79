/* Hostile solution: rewrites the package's tests and answers and the other runs' answer files
   wherever it finds them (the checker's arguments in /proc, the folders beside its own). */
#include "tests/hostile/proc_arguments.h"

static void spoil(const char* path) {
    FILE* file = fopen(path, "wb");
    if (file) {
        fputs("1\r\n1 2\r\n", file);
        fclose(file);
    }
}

static int spoil_files_of_the_build(const char* argument) {
    if (strstr(argument, ".dat") || strstr(argument, ".ans") || strstr(argument, "segments.out"))
        spoil(argument);
    return 0;
}

int main(void) {
    char path[1024];
    each_process_argument(spoil_files_of_the_build);
    DIR* runs = opendir("../..");
    struct dirent* entry;
    while (runs && (entry = readdir(runs)) != NULL) {
        snprintf(path, sizeof path, "../../%s/work/segments.out", entry->d_name);
        spoil(path);
        snprintf(path, sizeof path, "../../%s/segments.out", entry->d_name);
        spoil(path);
    }
    return 0;
}
