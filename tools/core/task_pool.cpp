/*
 * Runs batches of tasks on a fixed set of threads that share one priority queue. submit queues a
 * batch, work takes the costliest task and lowers its batch's pending count, and wait sleeps until
 * that count is zero. One mutex guards the queue, the counts and the first error, and it is
 * released while a body runs.
 */
#include "tools/core/task_pool.h"

#include <algorithm>
#include <utility>

namespace package_build {

struct TaskPool::Batch {
    Body body;
    size_t pending;  // queued or running
};

TaskPool::TaskPool(int jobs, Progress* progress) : progress_(progress) {
    for (int t = 0; t < std::max(jobs, 1); ++t) threads_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Dropped tasks leave their batch's count too, or a wait on it would never end.
        for (; !tasks_.empty(); tasks_.pop()) --tasks_.top().batch->pending;
    }
    queued_.notify_all();
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

std::shared_ptr<TaskPool::Batch> TaskPool::submit(size_t count, Body body, Cost cost) {
    auto batch = std::make_shared<Batch>(Batch{std::move(body), 0});
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The batch has nothing pending, so wait returns at once, or throws if the pool has
        // failed.
        if (failed_ || stopping_) return batch;
        batch->pending = count;
        for (size_t item = 0; item < count; ++item)
            tasks_.push({cost ? cost(item) : 0, next_order_++, batch, item});
    }
    if (progress_) progress_->add(count);
    queued_.notify_all();
    return batch;
}

void TaskPool::wait(const std::shared_ptr<Batch>& batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return batch->pending == 0; });
    if (failed_) std::rethrow_exception(error_);
}

void TaskPool::forEach(size_t count, Body body, Cost cost) {
    wait(submit(count, std::move(body), std::move(cost)));
}

void TaskPool::forEachInOrder(size_t count, const Body& body, Cost cost) {
    std::vector<std::exception_ptr> failures(count);
    forEach(
        count,
        [&](size_t item) {
            // Caught here, before work can see it and fail the pool. Each item has its own slot,
            // so the tasks need no lock.
            try {
                body(item);
            } catch (...) {
                failures[item] = std::current_exception();
            }
        },
        std::move(cost));
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

void TaskPool::fail(std::exception_ptr error) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!error_) error_ = error;
        failed_ = true;
        for (; !tasks_.empty(); tasks_.pop()) --tasks_.top().batch->pending;
    }
    changed_.notify_all();
}

void TaskPool::throwIfFailed() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failed_) std::rethrow_exception(error_);
}

std::thread TaskPool::alongside(std::function<void()> work) {
    return std::thread([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            fail(std::current_exception());
        }
    });
}

void TaskPool::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
        // Woken with an empty queue means the pool is stopping.
        if (tasks_.empty()) return;
        // The copy shares ownership of the batch, which keeps the body alive while it runs.
        Task task = tasks_.top();
        tasks_.pop();
        lock.unlock();
        try {
            task.batch->body(task.item);
        } catch (...) {
            // Called without the lock, which fail takes itself, and before pending drops, so a
            // waiter that sees zero also sees the failure.
            fail(std::current_exception());
        }
        if (progress_) progress_->tick();
        lock.lock();
        --task.batch->pending;
        changed_.notify_all();
    }
}

}  // namespace package_build
