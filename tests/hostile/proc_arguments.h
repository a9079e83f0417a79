/* What the hostile solutions that search /proc share: every command-line argument of every
   process they can see. */
#include <dirent.h>
#include <stdio.h>
#include <string.h>

/* Calls visit with each argument until it returns non-zero; returns that, or 0. */
static int each_process_argument(int (*visit)(const char* argument)) {
    char path[1024], arguments[4096];
    DIR* proc = opendir("/proc");
    struct dirent* entry;
    while (proc && (entry = readdir(proc)) != NULL) {
        snprintf(path, sizeof path, "/proc/%s/cmdline", entry->d_name);
        FILE* cmdline = fopen(path, "rb");
        size_t length = cmdline ? fread(arguments, 1, sizeof arguments - 1, cmdline) : 0;
        if (cmdline) fclose(cmdline);
        arguments[length] = '\0';
        for (size_t at = 0; at < length; at += strlen(arguments + at) + 1) {
            int result = visit(arguments + at);
            if (result) return result;
        }
    }
    return 0;
}
