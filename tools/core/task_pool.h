// The build's pool of jobs. Several stages hand it batches of tasks at once, and each free job
// takes the queued task of the largest cost, so that the stages overlap and the long runs do
// not come last, where they would leave the other jobs idle.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "tools/core/progress.h"

namespace package_build {

class TaskPool {
public:
    // Starts the jobs (at least one). With progress, every queued task counts in its total and
    // every finished one as done.
    explicit TaskPool(int jobs, Progress* progress = nullptr);
    // Stops handing out tasks and waits for those running.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    using Body = std::function<void(size_t)>;
    using Cost = std::function<double(size_t)>;
    struct Batch;

    // Queues body(0) ... body(count - 1), item i at cost(i) (equal costs in the order queued);
    // returns at once.
    std::shared_ptr<Batch> submit(size_t count, Body body, Cost cost);
    // Returns once every item of the batch has finished. After a failure anywhere in the pool,
    // throws the first one as soon as the batch's running items have finished.
    void wait(const std::shared_ptr<Batch>& batch);
    // submit, then wait.
    void forEach(size_t count, Body body, Cost cost);
    // forEach, where an item that throws does not fail the pool: every item runs, then the
    // failure of the first failing item in item order is thrown, whichever ended first.
    void forEachInOrder(size_t count, const Body& body, Cost cost);

    // Fails the pool with error (unless it failed already): queued tasks are dropped, and every
    // wait throws the first failure. A task that throws fails the pool the same way.
    void fail(std::exception_ptr error);
    bool failed() const { return failed_; }
    // Throws the first failure, if there was one.
    void throwIfFailed();

    // Runs work on a thread of its own beside the jobs, for a stage that hands the pool its
    // tasks and waits for them; a failure there fails the pool. The caller joins the thread.
    std::thread alongside(std::function<void()> work);

private:
    struct Task {
        double cost;
        size_t order;  // queued earlier, taken earlier at equal cost
        std::shared_ptr<Batch> batch;
        size_t item;
        bool operator<(const Task& other) const {
            return cost != other.cost ? cost < other.cost : order > other.order;
        }
    };
    void work();

    Progress* progress_;
    std::mutex mutex_;
    std::condition_variable queued_, changed_;
    std::priority_queue<Task> tasks_;
    size_t next_order_ = 0;
    bool stopping_ = false;
    std::atomic<bool> failed_{false};
    std::exception_ptr error_;
    std::vector<std::thread> threads_;
};

}  // namespace package_build
