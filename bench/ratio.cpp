// Times a program against its floor as whole processes, in alternating runs, and prints the
// median ratio of their CPU times (user + system, as the kernel accounts them to the finished
// child) with its range, both absolute medians and both peak memory sizes:
//
//   ratio [--pairs N] [--stdin FILE] [--floor-stdin FILE] [--dir DIR] NAME PROGRAM ARGS... ::
//         FLOOR ARGS...
//
// --stdin feeds both; --floor-stdin gives the floor an input of its own, so that one program can
// be timed on two inputs.
// Each pair runs both once, the order swapped from pair to pair so that a machine getting busier
// or quieter favours neither. Standard output and error go to /dev/null. A run that does not end
// with the exit status of its first run stops the measurement.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Sample {
    double cpuMs;
    double wallMs;
    long peakKiB;
    int status;
};

struct Command {
    std::vector<std::string> args;
};

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: ratio [--pairs N] [--stdin FILE] [--floor-stdin FILE] [--dir DIR] NAME "
                 "PROGRAM ARGS... :: FLOOR ARGS...\n");
    std::exit(2);
}

Sample runOnce(const Command& command, const std::string& stdinFile, const std::string& dir) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (pid == 0) {
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
        const int in = open(stdinFile.empty() ? "/dev/null" : stdinFile.c_str(), O_RDONLY);
        const int null = open("/dev/null", O_WRONLY);
        if (in < 0 || null < 0) _exit(126);
        dup2(in, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& arg : command.args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::perror("wait4");
        std::exit(2);
    }
    const auto end = std::chrono::steady_clock::now();
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    Sample sample;
    sample.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    sample.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
    sample.peakKiB = usage.ru_maxrss;
    sample.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    int pairs = 11;
    std::string stdinFile, floorStdin, dir;
    bool ownFloorStdin = false;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (i + 1 >= argc) usage();
        const std::string option = argv[i];
        if (option == "--pairs") {
            pairs = std::max(11, std::atoi(argv[i + 1]));
        } else if (option == "--stdin") {
            stdinFile = argv[i + 1];
        } else if (option == "--floor-stdin") {
            floorStdin = argv[i + 1];
            ownFloorStdin = true;
        } else if (option == "--dir") {
            dir = argv[i + 1];
        } else {
            usage();
        }
    }
    if (i >= argc) usage();
    const std::string name = argv[i++];
    Command program, floor;
    for (; i < argc && std::strcmp(argv[i], "::") != 0; ++i) program.args.push_back(argv[i]);
    for (++i; i < argc; ++i) floor.args.push_back(argv[i]);
    if (program.args.empty() || floor.args.empty()) usage();
    if (!ownFloorStdin) floorStdin = stdinFile;

    // One run of each first, unmeasured: files in the page cache, the exit statuses to expect.
    const int programStatus = runOnce(program, stdinFile, dir).status;
    const int floorStatus = runOnce(floor, floorStdin, dir).status;
    std::vector<double> ratios, programMs, floorMs;
    long programPeak = 0, floorPeak = 0;
    for (int pair = 0; pair < pairs; ++pair) {
        Sample p, f;
        if (pair % 2 == 0) {
            p = runOnce(program, stdinFile, dir);
            f = runOnce(floor, floorStdin, dir);
        } else {
            f = runOnce(floor, floorStdin, dir);
            p = runOnce(program, stdinFile, dir);
        }
        if (p.status != programStatus || f.status != floorStatus) {
            std::fprintf(stderr, "%s: exit status changed between runs\n", name.c_str());
            return 1;
        }
        // The kernel accounts CPU time in clock ticks of short runs too; a floor below one
        // microsecond would make the ratio meaningless.
        ratios.push_back(p.cpuMs / std::max(f.cpuMs, 1e-3));
        programMs.push_back(p.cpuMs);
        floorMs.push_back(f.cpuMs);
        programPeak = std::max(programPeak, p.peakKiB);
        floorPeak = std::max(floorPeak, f.peakKiB);
    }
    std::printf("%-44s %6.2fx (min %5.2f, max %5.2f)  %8.2f ms / %8.2f ms  peak %7ld / %7ld KiB\n",
                name.c_str(), median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), median(programMs), median(floorMs),
                programPeak, floorPeak);
    return 0;
}
