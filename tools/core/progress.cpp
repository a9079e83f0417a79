/*
 * Keeps a stage's counters under one mutex and redraws the line at each change.
 */
#include "tools/core/progress.h"

#include <cstdio>

namespace package_build {

void Progress::start(const std::string& stage) {
    std::lock_guard<std::mutex> lock(mutex_);
    stage_ = stage;
    total_ = 0;
    done_ = 0;
    show();
}

void Progress::add(size_t items) {
    std::lock_guard<std::mutex> lock(mutex_);
    total_ += items;
    show();
}

void Progress::tick() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    show();
}

void Progress::finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (enabled_) std::fprintf(stderr, "\r\033[K");
}

// Callers hold mutex_. The escape sequence returns to the line's start and erases it, so a shorter
// text leaves no remains.
void Progress::show() {
    if (enabled_) std::fprintf(stderr, "\r\033[K%s %zu/%zu", stage_.c_str(), done_, total_);
}

}  // namespace package_build
