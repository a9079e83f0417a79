// The problem package format's default output validator:
//   default_output_validator input_file answer_file feedback_dir [flags...] < output
// Exit 42: accepted; 43: wrong answer, with the reason in feedback_dir/judgemessage.txt; 1: the
// validator could not judge (arguments, files), with the reason on standard error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "default_output_validator/compare.h"

namespace {

constexpr int kAccepted = 42;
constexpr int kWrongAnswer = 43;
constexpr int kFailed = 1;

const char* const kUsage =
    "usage: default_output_validator input_file answer_file feedback_dir [case_sensitive] "
    "[space_change_sensitive] [float_relative_tolerance E] [float_absolute_tolerance E] "
    "[float_tolerance E] < output";

int fail(const std::string& why) {
    std::fprintf(stderr, "default_output_validator: %s\n", why.c_str());
    return kFailed;
}

std::string systemError(const std::string& what, const std::string& path) {
    return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

// Opens a file the validator reads; -1 with why set when it cannot (a folder included).
int openToRead(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        why = systemError("open", path);
        if (fd >= 0) ::close(fd);
        return -1;
    }
    if (S_ISDIR(info.st_mode)) {
        why = path + " is a folder, not a file";
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) return fail(std::string("three arguments are needed\n") + kUsage);
    const std::string input_path = argv[1], answer_path = argv[2];
    std::string feedback = argv[3];
    dov::Options options;
    const std::string bad_flag =
        dov::parseFlags(std::vector<std::string>(argv + 4, argv + argc), options);
    if (!bad_flag.empty()) return fail(bad_flag + "\n" + kUsage);

    // The input is not needed to compare, but a missing one means the run was set up wrong.
    std::string why;
    const int input = openToRead(input_path, why);
    if (input < 0) return fail(why);
    ::close(input);
    const int answer = openToRead(answer_path, why);
    if (answer < 0) return fail(why);
    struct stat info;
    if (::stat(feedback.c_str(), &info) != 0) return fail(systemError("find", feedback));
    if (!S_ISDIR(info.st_mode)) return fail(feedback + " is not a folder");
    if (feedback.back() != '/') feedback += '/';

    dov::Judgement judgement;
    try {
        dov::ByteSource answer_source(answer, "the answer file " + answer_path);
        dov::ByteSource output_source(STDIN_FILENO, "the output on standard input");
        judgement = dov::compare(answer_source, output_source, options);
    } catch (const dov::ReadError& error) {
        return fail(error.what());
    }
    if (judgement.accepted) return kAccepted;

    const std::string message_path = feedback + "judgemessage.txt";
    const int message =
        ::open(message_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (message < 0) return fail(systemError("write", message_path));
    const bool written = writeAll(message, judgement.message + "\n");
    if (::close(message) != 0 || !written) return fail(systemError("write", message_path));
    return kWrongAnswer;
}
