/*
 * Turns the command line into an Options value, or throws Error at the first argument it cannot
 * accept. One loop reads the arguments from left to right, and the number and sandbox checks
 * report through one helper, so their messages share a form. Defaults that depend on other options
 * or on the machine are filled in after the loop, once all values are known, and only then are
 * paths made absolute. Asking for help returns early and skips those last steps.
 */
#include "tools/setup/options.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "tools/core/error.h"
#include "tools/problem/problem.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

// The defaults and ranges in this text are written by hand. A change to the initialisers in
// Options or to a check in parseOptions must be repeated here.
const char* const kUsage =
    "usage: package_build [PROBLEM_DIR] [options]\n"
    "       package_build --new DIR\n"
    "Builds the problem that PROBLEM_DIR/problem.yaml describes (default: <source>/problem, the\n"
    "repository's own): its programs, tests and answers into the output folder; judges every\n"
    "submission on every test and compares verdicts and scores with the expected results.\n"
    "  --new DIR           write a small working problem folder to start from, and stop\n"
    "  --out DIR           output folder (default: package)\n"
    "  --time-limit SEC    CPU time limit per run (default: the problem's, else 1)\n"
    "  --memory-limit MIB  address-space limit per run, a whole number, 0 for none\n"
    "                      (default: the problem's, else 256)\n"
    "  --jobs N            runs in parallel, at most twice the cores this process may use\n"
    "                      (default: the cores)\n"
    "  --sandbox MODE      auto: submissions run in the sandbox where it starts, else under the\n"
    "                      plain limits only (said once); on: the sandbox or a build error; off:\n"
    "                      never (default: auto)\n"
    "  --processes N       processes a submission may start besides itself (default: 0); with\n"
    "                      its 16 threads one budget of N + 16 tasks, which the kernel counts\n"
    "                      alike; in the sandbox, 0 refuses every new process\n"
    "  --manifest FILE     expected results in place of the problem's own\n"
    "  --bin DIR           the programs a problem names as bin (default: this program's folder)\n"
    "  --source DIR        the repository, whose problem/ is the default problem\n"
    "  --korvex DIR        the folder of the single-file korvex.h for compiled programs\n"
    "                      (default: the one this build wrote)\n"
    "  --stress N          also judge the submissions on tests of N further generator seeds\n"
    "  --margin-reruns 1   run the time-outs of fixed groups again under three times the\n"
    "                      limit, to measure their margin (default: 0, not measured)\n"
    "Exit status: 0 all as expected, 1 a result differs from the manifest, 2 build failure.\n";

// The reason is appended straight after the option's name, so a caller that gives one starts it
// with ": "; an empty one ends the message there.
[[noreturn]] void badValue(const std::string& option, const std::string& text,
                           const std::string& why) {
    throw Error("bad value \"" + text + "\" for " + option + why);
}

double parseNumber(const std::string& option, const std::string& text, double low, double high) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "2s" leaves end on the "s" and is
    // refused. The range test is negated because NaN fails every comparison: written as value <
    // low || value > high, it would let "nan" through.
    if (text.empty() || *end != '\0' || !(value >= low && value <= high))
        badValue(option, text, "");
    return value;
}

// A whole number from low to high, written in digits only.
uint64_t parseWhole(const std::string& option, const std::string& text, uint64_t low, uint64_t high,
                    const std::string& why) {
    // Digits only, because stoull would also take a sign or leading spaces and would turn "-1"
    // into a huge number. At most 18 digits always fit in 64 bits, so stoull cannot throw
    // out_of_range; leading zeros count towards the 18.
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        badValue(option, text, why);
    uint64_t value = std::stoull(text);
    if (value < low || value > high) badValue(option, text, why);
    return value;
}

// The cores this process may run on (a CPU mask set with taskset or by a container counts),
// so that parallel runs never starve each other into the wall-clock limit.
int usableCores() {
    cpu_set_t mask;
    // The call fails where the kernel's CPU mask is larger than cpu_set_t; the count then comes
    // from the standard library.
    if (sched_getaffinity(0, sizeof mask, &mask) == 0 && CPU_COUNT(&mask) > 0)
        return CPU_COUNT(&mask);
    // hardware_concurrency may return 0 when the count is unknown; at least 1 keeps the job count
    // and its upper bound usable.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

const char* usage() { return kUsage; }

Options parseOptions(int argc, char** argv) {
    Options options;
    options.source = SOURCE_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        if (arg == "--help" || arg == "-h") {
            // Arguments after this one are not looked at, but a bad one before it has already
            // thrown. The defaults below are not filled in, so a caller must test help before
            // using any path or jobs.
            options.help = true;
            return options;
        }
        if (arg.empty() || arg[0] != '-') {
            if (!options.problem.empty())
                throw Error("one problem folder at a time: " + options.problem.string() + " and " +
                            arg);
            options.problem = arg;
            continue;
        }
        // Both --out=DIR and --out DIR are accepted. The split is at the first equals sign, so
        // --out=a=b gives the value "a=b".
        size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        } else if (i + 1 < argc) {
            // The next argument is the value whatever it looks like, even when it starts with a
            // dash; ++i keeps the loop from reading it again.
            value = argv[++i];
        } else {
            throw Error("option " + arg + " needs a value (see --help)");
        }
        if (arg == "--out")
            options.out = value;
        else if (arg == "--bin")
            options.bin = value;
        else if (arg == "--source")
            options.source = value;
        else if (arg == "--manifest")
            options.manifest = value;
        else if (arg == "--new")
            options.new_problem = value;
        else if (arg == "--korvex")
            options.korvex = value;
        else if (arg == "--time-limit")
            options.time_limit = parseNumber(arg, value, kLeastTimeLimit, kMostTimeLimit);
        else if (arg == "--memory-limit")
            options.memory_mib =
                parseWhole(arg, value, 0, kMostMemoryMib, ": a whole number of MiB, 0 for none");
        else if (arg == "--jobs")
            // More runs than cores only starve each other into the wall-clock limit.
            options.jobs =
                static_cast<int>(parseWhole(arg, value, 1, 2 * usableCores(),
                                            ": 1 to twice the " + std::to_string(usableCores()) +
                                                " cores this process may use"));
        else if (arg == "--processes")
            options.processes = static_cast<int>(parseWhole(arg, value, 0, 1000, ": 0 to 1000"));
        else if (arg == "--sandbox") {
            std::optional<runner::SandboxMode> mode = runner::sandboxModeFromName(value);
            // An empty optional means the name is not a known mode.
            if (!mode) badValue(arg, value, ": auto, on or off");
            options.sandbox = *mode;
        } else if (arg == "--stress")
            options.stress_seeds =
                static_cast<int>(parseWhole(arg, value, 0, 100000, ": 0 to 100000 seeds"));
        else if (arg == "--margin-reruns")
            options.margin_reruns = parseWhole(arg, value, 0, 1, ": 0 or 1") != 0;
        else
            throw Error("unknown option " + arg + " (see --help)");
    }
    // An empty path counts as not given. The link /proc/self/exe leads to the running program
    // wherever it was started from.
    if (options.bin.empty()) options.bin = fs::read_symlink("/proc/self/exe").parent_path();
    // Must come after the loop, since --source may follow any other argument.
    if (options.problem.empty()) options.problem = options.source / "problem";
    if (options.korvex.empty()) options.korvex = KORVEX_SINGLE_DIR;
    // Empty paths are skipped because an empty new_problem or manifest means that the option was
    // not given, and that must stay visible to the caller.
    for (fs::path* path : {&options.problem, &options.new_problem, &options.out, &options.bin,
                           &options.source, &options.korvex, &options.manifest})
        if (!path->empty()) *path = fs::absolute(*path);
    // 0 can only mean not given, as --jobs accepts nothing below 1.
    if (options.jobs == 0) options.jobs = usableCores();
    return options;
}

}  // namespace package_build
