#include "tools/stages/judging.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "tools/core/error.h"
#include "tools/core/test_names.h"
#include "tools/stages/scoring.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

// Ahead of every other task: the answers, which the exports need.
const double kFirst = 1e9;
// Judging a finished run: the three checkers, each a process reading the test and two answers.
double checkSeconds(long size) { return 0.01 + 1e-6 * static_cast<double>(size); }

// What a run may take, in seconds, roughly: the limit where the manifest expects a time-out,
// half of it where one may occur, else the start of a process and a few microseconds a number of
// its size.
double runSeconds(const GroupExpectation& expected, double limit, long size) {
    if (expected.required.count(Verdict::TL)) return limit;
    if (expected.optional.count(Verdict::TL)) return limit / 2;
    return 0.01 + 2e-6 * static_cast<double>(size);
}

// The stage's state. Everything its tasks use lives here, longer than the pool, which may still
// run them while a failure unwinds.
class JudgingState {
public:
    JudgingState(const Problem& problem, const std::vector<TestRecord>& tests,
                 const Workspace& workspace, SubmissionRuns& runs, const JudgingSteps& steps)
        : problem_(problem),
          submissions_(problem.expected.submissions),
          tests_(tests),
          workspace_(workspace),
          runs_(runs),
          steps_(steps),
          count_(problem.testCount()),
          reference_runs_(count_),
          records_(submissions_.size(), std::vector<RunRecord>(count_)),
          answers_left_(count_) {
        for (size_t s = 0; s < submissions_.size(); ++s)
            for (int test = 1; test <= count_; ++test) items_.push_back({s, test});
        item_runs_.resize(items_.size());
        refusals_.resize(items_.size());
    }

    Judging run(TaskPool& pool) {
        Judging judging;
        pool_ = &pool;
        std::thread checks;
        try {
            auto answers = pool.submit(
                count_, [this](size_t item) { answer(static_cast<int>(item) + 1); },
                [this](size_t item) { return kFirst + sizeOf(static_cast<int>(item) + 1); });
            checks = pool.alongside([&] { judging.test_checks = steps_.check_tests(pool); });
            auto judged = pool.submit(
                items_.size(), [this](size_t item) { runItem(item); },
                [this](size_t item) { return costOf(item); });
            pool.wait(answers);
            pool.wait(judged_late_);
            pool.wait(judged);
            checks.join();
            pool.throwIfFailed();

            judging.submissions.resize(submissions_.size());
            pool.forEach(
                submissions_.size(),
                [&](size_t s) {
                    judging.submissions[s] =
                        resultOf(problem_, runs_, exports_ ? &*exports_ : nullptr, submissions_[s],
                                 records_[s]);
                },
                nullptr);
        } catch (...) {
            pool.fail(std::current_exception());
            if (checks.joinable()) checks.join();
            throw;
        }
        judging.exports = exports_;
        return judging;
    }

private:
    // How much reading and writing a test takes, roughly: its size where that is a count, its
    // bytes over ten otherwise.
    long sizeOf(int test) const {
        const TestRecord& record = tests_.at(test - 1);
        return record.size_label == "bytes" ? record.size / 10 : record.size;
    }
    bool isReference(size_t item) const {
        return submissions_[items_[item].first].name == runs_.reference();
    }

    double costOf(size_t item) const {
        const auto [s, test] = items_[item];
        if (isReference(item)) return checkSeconds(sizeOf(test));
        const GroupExpectation& expected = submissions_[s].groups.at(problem_.groupIndexOf(test));
        return runSeconds(expected, runs_.submissionLimits().cpu_seconds, sizeOf(test));
    }

    fs::path outputOf(size_t item) const {
        const auto [s, test] = items_[item];
        if (isReference(item)) return workspace_.answer(test);
        return runs_.outputOf(submissions_[s].name, testRunName(test));
    }

    // The reference answer of a test; the last one writes the exports at once, before its job
    // takes another task.
    void answer(int test) {
        const Refusal failed =
            runs_.writeAnswer(workspace_.test(test), workspace_.answer(test),
                              workspace_.test(test).stem().string(), &reference_runs_[test - 1]);
        if (failed)
            throw Error(runs_.reference() + " failed on test " + std::to_string(test) + ": " +
                        *failed);
        if (--answers_left_ > 0) return;
        exports_ = steps_.write_exports();
        runs_.useExports(&*exports_);
        {
            std::lock_guard<std::mutex> lock(exports_mutex_);
            exported_ = true;
            judge_now_.swap(waiting_);
        }
        // Soon: each holds a finished run's folder.
        judged_late_ = pool_->submit(
            judge_now_.size(), [this](size_t i) { judge(judge_now_[i]); },
            [](size_t) { return kFirst; });
    }

    // A submission's run on a test; judged at once when the exports are there, else later. The
    // reference submission's run on the test is the one that wrote its answer.
    void runItem(size_t item) {
        const auto [s, test] = items_[item];
        if (!isReference(item)) {
            const fs::path output = outputOf(item);
            item_runs_[item] =
                runs_.run(submissions_[s].name, workspace_.test(test), output.parent_path(), output,
                          &refusals_[item], runs_.submissionLimits());
        }
        {
            std::lock_guard<std::mutex> lock(exports_mutex_);
            if (!exported_) {
                waiting_.push_back(item);
                return;
            }
        }
        judge(item);
    }

    void judge(size_t item) {
        const auto [s, test] = items_[item];
        RunRecord& record = records_[s][test - 1];
        record = runs_.judge(submissions_[s].name,
                             isReference(item) ? reference_runs_[test - 1] : item_runs_[item],
                             refusals_[item], workspace_.test(test), outputOf(item),
                             workspace_.answer(test), testRunName(test), true);
        record.test = test;
    }

    const Problem& problem_;
    const std::vector<SubmissionExpectation>& submissions_;
    const std::vector<TestRecord>& tests_;
    const Workspace& workspace_;
    SubmissionRuns& runs_;
    const JudgingSteps& steps_;
    const int count_;
    TaskPool* pool_ = nullptr;
    std::vector<std::pair<size_t, int>> items_;  // submission, test
    std::vector<runner::RunOutcome> reference_runs_, item_runs_;
    std::vector<Refusal> refusals_;
    std::vector<std::vector<RunRecord>> records_;  // by submission, then test
    // A run judged before the exports are written would miss the exported checkers: until then
    // its judging waits in a list, which is queued once they are there.
    std::mutex exports_mutex_;
    bool exported_ = false;
    std::vector<size_t> waiting_, judge_now_;
    std::shared_ptr<TaskPool::Batch> judged_late_;
    std::atomic<int> answers_left_;
    std::optional<package_export::Exports> exports_;
};

}  // namespace

Judging judgePackage(const Problem& problem, const std::vector<TestRecord>& tests,
                     const Workspace& workspace, SubmissionRuns& runs, const JudgingSteps& steps,
                     int jobs, Progress& progress) {
    JudgingState state(problem, tests, workspace, runs, steps);
    Progress::Stage shown(progress, "judging");
    TaskPool pool(jobs, &progress);
    return state.run(pool);
}

}  // namespace package_build
