// checktestdata [OPTION]... PROGRAM [TESTDATA]: checks a test file against a checktestdata
// program. Exit status 0: the data is valid; 1: it is not; 2: the program is faulty, a file
// cannot be read, or the command line is wrong. Messages go to standard error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "checktestdata/checktestdata.h"

namespace {

constexpr int kValid = 0;
constexpr int kInvalid = 1;
constexpr int kError = 2;

const char kUsage[] =
    "Usage: checktestdata [OPTION]... PROGRAM [TESTDATA]\n"
    "Checks TESTDATA (standard input when it is absent or -) against the checktestdata\n"
    "program in the file PROGRAM.\n"
    "\n"
    "  -w, --whitespace-ok  SPACE takes any non-empty run of blanks (space, tab, carriage\n"
    "                       return, form feed, vertical tab); NEWLINE and the end of the data\n"
    "                       take such blanks around them\n"
    "  -q, --quiet          print nothing; the exit status tells\n"
    "  -h, --help           print this help and exit\n"
    "      --version        print the version and exit\n"
    "\n"
    "Exit status: 0 the data is valid, 1 it is not, 2 the program is faulty, a file cannot\n"
    "be read or the command line is wrong.\n";

int usageError(const std::string& what) {
    std::fprintf(stderr, "checktestdata: %s\n%s", what.c_str(), kUsage);
    return kError;
}

// The whole of a file, or of standard input for "-".
bool readAll(const std::string& path, std::string& out, std::string& error) {
    // Binary mode keeps carriage returns and other bytes as the file holds them, on platforms that
    // would otherwise translate line ends.
    FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        // errno is turned into text at once, before another library call can change it.
        error = std::strerror(errno);
        return false;
    }
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    // fread returns 0 at the end of the file and after a failure alike; ferror tells the two
    // apart. Bytes read before a failure stay in out.
    bool ok = !std::ferror(f);
    if (!ok) error = std::strerror(errno);
    // Standard input was not opened here, so it is not closed here. The error text above is made
    // first because fclose may change errno.
    if (f != stdin) std::fclose(f);
    return ok;
}

// Parses the whole command line, then reads the program, then the data, and hands both texts to
// ctd::check. The value returned is the exit status.
int run(int argc, char** argv) {
    ctd::CheckOptions options;
    bool quiet = false;
    std::vector<std::string> positional;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone - and an empty argument count as positional, so the branches below can read
        // arg[1]. After -- even a name such as -x is taken as a file.
        if (options_end || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
        } else if (arg == "--") {
            options_end = true;
        } else if (arg == "--whitespace-ok") {
            options.whitespace_ok = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--help") {
            std::fputs(kUsage, stdout);
            // Help and version end the run as soon as they are met; arguments after them are not
            // looked at.
            return kValid;
        } else if (arg == "--version") {
            std::puts("checktestdata (this package's interpreter) 1.0");
            return kValid;
        } else if (arg[1] == '-') {
            return usageError("unknown option " + arg);
        } else {
            // Short options can share one dash: -qw sets both, while -qx sets quiet and then fails
            // at x.
            for (size_t k = 1; k < arg.size(); ++k) {
                switch (arg[k]) {
                case 'w': options.whitespace_ok = true; break;
                case 'q': quiet = true; break;
                case 'h': std::fputs(kUsage, stdout); return kValid;
                default: return usageError(std::string("unknown option -") + arg[k]);
                }
            }
        }
    }
    if (positional.empty()) return usageError("no PROGRAM given");
    if (positional.size() > 2) return usageError("more than a PROGRAM and a TESTDATA given");
    std::string program, data, error;
    // Standard input is where the data comes from by default, so the program has to have a file of
    // its own.
    if (positional[0] == "-") return usageError("the PROGRAM must be a file");
    if (!readAll(positional[0], program, error)) {
        if (!quiet)
            std::fprintf(stderr, "checktestdata: cannot read %s: %s\n", positional[0].c_str(),
                         error.c_str());
        // With quiet set the message is dropped, but the status still reports the failure.
        return kError;
    }
    std::string data_path = positional.size() == 2 ? positional[1] : "-";
    if (!readAll(data_path, data, error)) {
        if (!quiet)
            std::fprintf(stderr, "checktestdata: cannot read %s: %s\n", data_path.c_str(),
                         error.c_str());
        return kError;
    }
    options.program_name = positional[0];
    options.data_name = data_path == "-" ? "stdin" : data_path;
    ctd::CheckResult result = ctd::check(program, data, options);
    if (!quiet && !result.message.empty()) std::fprintf(stderr, "%s\n", result.message.c_str());
    switch (result.verdict) {
    case ctd::CheckResult::Verdict::kValid: return kValid;
    case ctd::CheckResult::Verdict::kInvalid: return kInvalid;
    // A verdict other than valid or invalid ends in status 2.
    default: return kError;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Files are held whole in memory, so allocation can fail. Without this handler the exception
    // would end the process abnormally instead of with status 2.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("checktestdata: out of memory\n", stderr);
        return kError;
    }
}
