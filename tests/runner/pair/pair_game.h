// A game of the guessing interactor (guess_interactor.c) against a submission, run by pair_driver
// in a process of its own: as this process's user or as nobody, in the sandbox or not, bounded in
// memory (an address-space limit, or the sanitizer's cap) and in time (killed after 60 s) from
// outside, whatever the runner does. Shared by the runner's tests and the hostile ones.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/harness.h"

namespace pair_game {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

struct Setting {
    bool sandbox = true;
    bool as_nobody = false;
};

struct Game {
    // The program and its arguments, where "{folder}" stands for the game's folder.
    std::vector<std::string> submission;
    std::string interactor_mode = "";       // guess_interactor's mode
    std::vector<std::string> options = {};  // pair_driver's own: limits
    std::string input = "537\n";
};

struct Played {
    std::string verdict, first;  // "AC" ..., "interactor" or "submission"
    std::string said;            // all the driver printed, for a failure's message
    std::string feedback;        // feedback_dir/judgemessage.txt after the game
    std::string feedback_files;  // the names in the feedback folder, one a line
    std::string folder;          // the game's folder: data/ (test.in, test.ans, feedback/), work/
};

// A folder of copies of the programs, which nobody can reach whatever folder the build is in.
inline const std::string& programs() {
    static const std::string folder = [] {
        const std::string made = harness::makeTempDir();
        for (const char* program :
             {PAIR_DRIVER, GUESS_INTERACTOR, GUESS_SUBMISSION, RUN_LAUNCHER, REACH_SUBMISSION})
            std::filesystem::copy_file(
                program, made + "/" + std::filesystem::path(program).filename().string());
        chmod(made.c_str(), 0755);
        return made;
    }();
    return folder;
}

inline std::string program(const std::string& name) { return programs() + "/" + name; }

// Whether nobody may have a sandbox here (it needs user namespaces for an unprivileged user).
inline bool nobodysSandboxStarts() {
    const harness::Result sandbox = harness::run(
        "/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "bwrap",
                             "--unshare-all", "--ro-bind", "/", "/", "/bin/true"});
    return sandbox.status == 0;
}

inline Played play(const Game& game, const Setting& setting) {
    namespace fs = std::filesystem;
    Played played;
    played.folder = harness::makeTempDir();
    const std::string& folder = played.folder;
    chmod(folder.c_str(), 0755);
    const std::string data = folder + "/data", feedback = data + "/feedback/",
                      work = folder + "/work";
    fs::create_directories(feedback);
    fs::create_directories(work);
    harness::writeFile(data + "/test.in", game.input);
    harness::writeFile(data + "/test.ans", game.input);
    chmod(data.c_str(), 0755);
    if (setting.as_nobody)
        for (const std::string& mine : {feedback, work}) chown(mine.c_str(), 65534, 65534);
    std::vector<std::string> command = {
        "/bin/sh",
        "-c",
        std::string(kSanitized ? "" : "ulimit -v 4000000 || exit 99; ") +
            "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=2000\" "
            "exec timeout -s KILL 60 \"$@\"",
        "sh",
        program("pair_driver"),
        "--launcher",
        program("run_launcher"),
        "--work",
        work,
        "--read",
        data + "/test.in",
        "--read",
        data + "/test.ans",
        "--write",
        feedback};
    if (setting.sandbox) command.push_back("--sandbox");
    command.insert(command.end(), game.options.begin(), game.options.end());
    command.insert(command.end(),
                   {program("guess_interactor"), data + "/test.in", data + "/test.ans", feedback});
    if (!game.interactor_mode.empty()) command.push_back(game.interactor_mode);
    command.push_back("--");
    // "{folder}" in the submission's arguments: the game's folder (a hostile one's aim).
    for (std::string arg : game.submission) {
        for (size_t at; (at = arg.find("{folder}")) != std::string::npos;)
            arg.replace(at, 8, folder);
        command.push_back(arg);
    }
    if (setting.as_nobody)
        command.insert(command.begin(),
                       {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    const std::string first = command.front();
    command.erase(command.begin());
    const harness::Result result = harness::run(first, command);
    played.said = result.out + result.err + "(exit " + std::to_string(result.status) + ")";
    std::istringstream(result.out) >> played.verdict >> played.first;
    played.feedback = harness::readFile(feedback + "judgemessage.txt");
    for (const auto& entry : fs::directory_iterator(feedback))
        played.feedback_files += entry.path().filename().string() + "\n";
    return played;
}

}  // namespace pair_game
