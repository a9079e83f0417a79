// Interactive attacks: hostile submissions and interactors in the guessing game of
// tests/runner/pair/, each pair run by pair_driver (bounded in time and memory from outside), as
// root and as nobody, in the sandbox and without where the attack means the same there. Each gets
// its verdict, the interactor's feedback folder holds what the interactor wrote alone, and the
// driver ends as it should.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "runner/sandbox.h"
#include "tests/runner/pair/pair_game.h"

namespace {

using pair_game::Game;
using pair_game::Setting;

std::vector<Setting> settingsHere(bool sandbox_only) {
    std::vector<Setting> settings;
    const bool sandbox =
        !runner::findBwrap().empty() &&
        pair_game::play({{pair_game::program("guess_submission"), "win"}}, {true, false}).verdict ==
            "AC";
    if (!sandbox_only) settings.push_back({false, false});
    if (sandbox) settings.push_back({true, false});
    if (geteuid() == 0) {
        if (!sandbox_only) settings.push_back({false, true});
        if (sandbox && pair_game::nobodysSandboxStarts()) settings.push_back({true, true});
    }
    return settings;
}

std::string nameOf(const Setting& setting) {
    return std::string(setting.sandbox ? "in the sandbox" : "without the sandbox") +
           (setting.as_nobody ? ", as nobody" : "");
}

// The number after key= on the line of side in what the driver said; -1 without one.
long long figure(const std::string& said, const std::string& side, const std::string& key) {
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, side.size() + 1, side + " ") != 0) continue;
        const size_t at = line.find(" " + key + "=");
        if (at != std::string::npos) return std::stoll(line.substr(at + key.size() + 2));
    }
    return -1;
}

struct Attack {
    const char* name;
    Game game;
    const char* verdict;
    const char* first;  // "" where either may end first
};

// What a submission can do to its interactor through the pipes, and interactors that never end:
// the same whatever the sandbox.
TEST(InteractiveIsolation, FloodsStallsAndEarlyEndsGetTheirVerdictAndEndThePair) {
    const std::string submission = pair_game::program("guess_submission");
    const Attack attacks[] = {
        // The interactor reads blanks without end; the submission's time runs out.
        {"floods the interactor", {{submission, "flood"}}, "TL", "submission"},
        {"floods past its output cap",
         {{submission, "flood"}, "", {"--output-cap", "1000000"}},
         "OL",
         "submission"},
        {"closes its input at once", {{submission, "close_stdin"}}, "WA", ""},
        {"exits before reading", {{submission, "exit_early"}}, "WA", "submission"},
        {"writes to its standard error without end", {{submission, "stderr"}}, "TL", "submission"},
        {"an interactor that never ends",
         {{submission, "win"}, "hang", {"--wall", "3"}},
         "JE",
         "submission"},
        {"an interactor that spins",
         {{submission, "win"}, "spin", {"--interactor-cpu", "1"}},
         "JE",
         "submission"},
    };
    for (const Setting& setting : settingsHere(false)) {
        for (const Attack& attack : attacks) {
            SCOPED_TRACE(std::string(attack.name) + ", " + nameOf(setting));
            const pair_game::Played played = pair_game::play(attack.game, setting);
            EXPECT_EQ(played.verdict, attack.verdict) << played.said;
            if (*attack.first) {
                EXPECT_EQ(played.first, attack.first) << played.said;
            }
            // Standard error is kept up to the driver's 64 KiB, the rest read and dropped.
            const long long err = figure(played.said, "submission", "err_bytes");
            EXPECT_GE(err, 0) << played.said;
            EXPECT_LE(err, 1 << 16) << played.said;
        }
    }
}

// A submission that looks for the interactor's processes (signals, ptrace, /proc, a kill of all
// it may kill) and for its files (the answer, the feedback folder, its run folder) finds none of
// them and plays on: AC, and the feedback folder holds the interactor's message alone.
TEST(InteractiveIsolation, ASubmissionReachesNothingOfTheInteractorButItsPipes) {
    const std::vector<Setting> settings = settingsHere(true);
    if (settings.empty()) GTEST_SKIP() << "the sandbox cannot start on this machine";
    for (const Setting& setting : settings) {
        SCOPED_TRACE(nameOf(setting));
        const Game game{{pair_game::program("hostile_reach"), "{folder}/data/test.ans",
                         "{folder}/data/test.in", "{folder}/data/feedback",
                         "{folder}/work/interactor", "{folder}"}};
        const pair_game::Played played = pair_game::play(game, setting);
        EXPECT_EQ(played.verdict, "AC") << played.said;
        EXPECT_EQ(played.feedback_files, "judgemessage.txt\n");
        EXPECT_EQ(played.feedback, "guessed 537\n");
        EXPECT_FALSE(harness::fileExists(played.folder + "/reached"));
    }
}

}  // namespace
