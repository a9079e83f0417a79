// Interactive pairs run for real: the guessing game of tests/runner/pair/ against submissions
// that win, lose, crash or stall, in the sandbox and without, as this process's user and as
// nobody; what passes between the two; and two passes sharing one feedback folder.
#include "runner/pair_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "runner/pair_verdict.h"
#include "runner/run_user.h"
#include "runner/sandbox.h"
#include "tests/common/harness.h"
#include "tests/runner/pair/pair_game.h"

namespace {

using pair_game::Game;
using pair_game::Setting;

bool sandboxStarts() {
    static const bool starts = [] {
        if (runner::findBwrap().empty()) return false;
        const pair_game::Played played =
            pair_game::play({{pair_game::program("guess_submission"), "win"}}, {true, false});
        return played.verdict == "AC";
    }();
    return starts;
}

// The settings this machine has: in the sandbox where it starts, and as nobody where this
// process is root (in the sandbox where nobody may have one).
std::vector<Setting> settingsHere() {
    std::vector<Setting> settings = {{false, false}};
    if (sandboxStarts()) settings.push_back({true, false});
    if (geteuid() == 0) {
        settings.push_back({false, true});
        if (sandboxStarts() && pair_game::nobodysSandboxStarts()) settings.push_back({true, true});
    }
    return settings;
}

std::string nameOf(const Setting& setting) {
    return std::string(setting.sandbox ? "in the sandbox" : "without the sandbox") +
           (setting.as_nobody ? ", as nobody" : "");
}

struct Row {
    const char* name;
    const char* submission;  // guess_submission's mode
    const char* interactor;  // guess_interactor's mode
    const char* verdict;
    const char* first;  // "" where either may end first
};

TEST(PairRun, TheGuessingGameEndsAsItsSubmissionsPlay) {
    const Row rows[] = {
        {"win", "win", "", "AC", "submission"},
        {"lose: out of guesses", "lose", "", "WA", "interactor"},
        {"crash at once", "crash", "", "RE", "submission"},
        {"win, then crash", "crash_late", "", "RE", "submission"},
        {"win, then crash once the interactor accepted", "crash_late", "noeof", "RE", "interactor"},
        {"win, then linger once the interactor accepted", "linger", "noeof", "TL", "interactor"},
        {"stall", "stall", "", "TL", "submission"},
        // The interactor sends the whole input and closes its output, then waits for the answer.
        {"read the input to its end", "eof", "whole", "AC", ""},
        {"the interactor crashes", "win", "crash", "JE", "interactor"},
    };
    for (const Setting& setting : settingsHere()) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", " + nameOf(setting));
            Game game{{pair_game::program("guess_submission"), row.submission}, row.interactor};
            const pair_game::Played played = pair_game::play(game, setting);
            EXPECT_EQ(played.verdict, row.verdict) << played.said;
            if (*row.first) {
                EXPECT_EQ(played.first, row.first) << played.said;
            }
            if (std::string(row.submission) == "win" && *row.interactor == '\0') {
                EXPECT_EQ(played.feedback, "guessed 537\n");
            }
        }
    }
}

// The files of an in-process game: the test, its answer, the feedback folder and each side's
// folder, open to the runs' own users.
struct Folders {
    std::string root = harness::makeTempDir();
    std::string input = root + "/test.in", answer = root + "/test.ans";
    std::string feedback = root + "/feedback/";
    Folders(const std::string& secret) {
        chmod(root.c_str(), 0755);
        harness::writeFile(input, secret);
        harness::writeFile(answer, secret);
        mkdir(feedback.c_str(), 0755);
    }
    std::string folder(const std::string& name) const {
        const std::string made = root + "/" + name;
        mkdir(made.c_str(), 0755);
        return made;
    }
};

runner::PairSide side(std::vector<std::string> argv, std::string cwd, bool sandbox) {
    runner::PairSide made;
    made.argv = std::move(argv);
    made.cwd = std::move(cwd);
    made.limits.cpu_seconds = 2;
    made.limits.wall_seconds = 10;
    made.isolation.launcher = RUN_LAUNCHER;
    made.isolation.group = made.isolation.own_user = true;
    if (sandbox) made.isolation.bwrap = runner::findBwrap();
    return made;
}

runner::PairOutcome play(const Folders& folders, const std::string& input,
                         const std::string& submission_folder, bool sandbox,
                         const runner::PairLimits& limits = {}) {
    runner::PairSide interactor = side({GUESS_INTERACTOR, input, folders.answer, folders.feedback},
                                       folders.folder("interactor"), sandbox);
    interactor.isolation.read_only = {input, folders.answer};
    interactor.isolation.writable = {folders.feedback};
    return runner::runPair(interactor, side({GUESS_SUBMISSION, "win"}, submission_folder, sandbox),
                           limits);
}

// Every byte each way passes in order, and is counted; the standard error of each side stays
// its own.
TEST(PairRun, PassesEveryByteOnInOrder) {
    const Folders folders("537\n");
    runner::PairLimits limits;
    limits.transcript_bytes = 1 << 16;
    const runner::PairOutcome pair =
        play(folders, folders.input, folders.folder("submission"), sandboxStarts(), limits);
    EXPECT_EQ(runner::judgePair(pair).verdict, runner::PairVerdict::accepted)
        << runner::judgePair(pair).why;
    std::string exchange;
    uint64_t to_submission = 0, to_interactor = 0;
    for (const runner::PairMessage& message : pair.transcript) {
        exchange += (message.to_submission ? "< " : "> ") + message.bytes;
        (message.to_submission ? to_submission : to_interactor) += message.bytes.size();
    }
    const std::string start = "> 500\n< higher\n> 750\n< lower\n", end = "> 537\n< correct\n";
    EXPECT_EQ(exchange.substr(0, start.size()), start) << exchange;
    EXPECT_EQ(exchange.substr(exchange.size() - std::min(exchange.size(), end.size())), end)
        << exchange;
    EXPECT_EQ(pair.interactor.bytes_sent, to_submission);
    EXPECT_EQ(pair.submission.bytes_sent, to_interactor);
}

// A second pass runs on the input the first left in the feedback folder, with that folder as it
// was and a fresh folder for the submission; where it runs as another user than the first, it
// may still add to what the first wrote.
TEST(PairRun, ASecondPassFindsTheFeedbackFolderAsTheFirstLeftIt) {
    const Folders folders("37 more 512\n");
    const runner::PairOutcome first =
        play(folders, folders.input, folders.folder("pass1"), sandboxStarts());
    ASSERT_EQ(runner::judgePair(first).verdict, runner::PairVerdict::accepted)
        << runner::judgePair(first).why;
    const std::string next = folders.root + "/nextpass.in";
    std::filesystem::rename(folders.feedback + "nextpass.in", next);
    // Holds the id the first pass had, so that the second has another.
    const runner::RunUser taken;
    const runner::PairOutcome second =
        play(folders, next, folders.folder("pass2"), sandboxStarts());
    EXPECT_EQ(runner::judgePair(second).verdict, runner::PairVerdict::accepted)
        << runner::judgePair(second).why << second.interactor.run.err;
    EXPECT_EQ(harness::readFile(folders.feedback + "judgemessage.txt"),
              "guessed 37\nguessed 512\n");
    EXPECT_FALSE(harness::fileExists(folders.feedback + "nextpass.in"));
}

}  // namespace
