/* Hostile solution: leaves a file in /tmp, named after itself. */
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    const char* name = argc > 0 && strrchr(argv[0], '/') ? strrchr(argv[0], '/') + 1 : "hostile";
    char path[4096];
    snprintf(path, sizeof path, "/tmp/%s", name);
    FILE* file = fopen(path, "w");
    return file && fclose(file) == 0 ? 0 : 1;
}
