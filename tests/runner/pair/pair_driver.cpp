// Runs one interactive pair through runner::runPair as the package build would run it, for the
// tests that need it run as another user (nobody) or in a process of its own:
//
//   pair_driver [options] INTERACTOR ARGS... -- SUBMISSION ARGS...
//
// --launcher PATH    the run launcher (required)
// --sandbox          each side in the sandbox; else each started by the launcher alone
// --read PATH        a path the interactor's sandbox shows read-only (its input, its answer)
// --write PATH       a path the interactor's sandbox shows writable (its feedback folder)
// --work DIR         where the sides' run folders are made (each a folder of its own budget)
// --wall S, --output-cap BYTES, --interactor-cpu S, --submission-cpu S, --submission-wall S
//
// Each side has a control group and a user of its own where the machine gives them, 256 MiB of
// memory and no process besides itself. It prints the verdict and which side ended first on one
// line, then one line for each side's end; it exits 0 once the pair has run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/pair_run.h"
#include "runner/pair_verdict.h"
#include "runner/run_folder.h"
#include "runner/sandbox.h"

namespace {

void describe(const char* name, const runner::PairEnd& end) {
    const runner::RunOutcome& run = end.run;
    std::printf(
        "%s exit=%d signal=%d cpu=%.3f wall=%.3f by_pair=%d cpu_exceeded=%d "
        "wall_exceeded=%d memory_exceeded=%d sent=%llu err_bytes=%zu error=%s\n",
        name, run.exit_code, run.signal, run.cpu_seconds, end.wall_seconds, end.ended_by_pair,
        run.cpu_exceeded, run.wall_exceeded, run.memory_exceeded,
        static_cast<unsigned long long>(end.bytes_sent), run.err.size(), run.error.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // As the package build does first, while this process has one thread.
    runner::enterPrivateMounts();
    runner::PairSide interactor, submission;
    runner::PairLimits limits;
    runner::Isolation isolation;
    isolation.group = true;
    isolation.own_user = true;
    std::string work = "/tmp";
    interactor.limits.cpu_seconds = 5;
    submission.limits.cpu_seconds = 1;
    submission.limits.wall_seconds = 2;
    int at = 1;
    auto value = [&](const char* option) -> std::string {
        if (at + 1 >= argc) {
            std::fprintf(stderr, "pair_driver: %s needs a value\n", option);
            std::exit(2);
        }
        return argv[++at];
    };
    std::vector<std::string> read_only, writable;
    for (; at < argc && std::strncmp(argv[at], "--", 2) == 0 && argv[at][2] != '\0'; ++at) {
        const std::string option = argv[at];
        if (option == "--sandbox")
            isolation.bwrap = runner::findBwrap();
        else if (option == "--launcher")
            isolation.launcher = value("--launcher");
        else if (option == "--read")
            read_only.push_back(value("--read"));
        else if (option == "--write")
            writable.push_back(value("--write"));
        else if (option == "--work")
            work = value("--work");
        else if (option == "--wall")
            limits.wall_seconds = std::atof(value("--wall").c_str());
        else if (option == "--output-cap")
            limits.submission_output_bytes =
                std::strtoull(value("--output-cap").c_str(), nullptr, 10);
        else if (option == "--interactor-cpu")
            interactor.limits.cpu_seconds = std::atof(value("--interactor-cpu").c_str());
        else if (option == "--submission-cpu")
            submission.limits.cpu_seconds = std::atof(value("--submission-cpu").c_str());
        else if (option == "--submission-wall")
            submission.limits.wall_seconds = std::atof(value("--submission-wall").c_str());
        else {
            std::fprintf(stderr, "pair_driver: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) interactor.argv.push_back(argv[at]);
    for (++at; at < argc; ++at) submission.argv.push_back(argv[at]);
    if (interactor.argv.empty() || submission.argv.empty() || isolation.launcher.empty()) {
        std::fprintf(stderr, "pair_driver: a launcher, an interactor and a submission, please\n");
        return 2;
    }
    const runner::DiskBudget budget{uint64_t{64} << 20, 1000};
    const runner::RunFolder interactor_folder(work + "/interactor", budget),
        submission_folder(work + "/submission", budget);
    interactor.cwd = interactor_folder.path();
    submission.cwd = submission_folder.path();
    for (runner::PairSide* side : {&interactor, &submission}) {
        side->isolation = isolation;
        side->limits.memory_bytes = uint64_t{256} << 20;
        side->redirects.keep_bytes = 1 << 16;
    }
    interactor.isolation.read_only = read_only;
    interactor.isolation.writable = writable;
    const runner::PairOutcome pair = runner::runPair(interactor, submission, limits);
    const runner::PairJudgement judgement = runner::judgePair(pair);
    std::printf("%s %s\n", runner::pairVerdictName(judgement.verdict),
                pair.first == runner::PairFirst::interactor ? "interactor" : "submission");
    describe("interactor", pair.interactor);
    describe("submission", pair.submission);
    std::printf("why %s\n", judgement.why.c_str());
    return 0;
}
