// How far a stage of the build has got, on one line of standard error, when that is a terminal.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

namespace package_build {

class Progress {
public:
    explicit Progress(bool enabled) : enabled_(enabled) {}
    void start(const std::string& stage);  // no items yet
    void add(size_t items);                // more items in the stage; safe from any thread
    void tick();                           // one more item done; safe from any thread
    void finish();                         // clears the line

    // A stage's progress from here to the end of the scope, however the scope ends: the items
    // come with the tasks that a TaskPool with this progress takes.
    class Stage {
    public:
        Stage(Progress& progress, const std::string& name) : progress_(progress) {
            progress_.start(name);
        }
        ~Stage() { progress_.finish(); }
        Stage(const Stage&) = delete;
        Stage& operator=(const Stage&) = delete;

    private:
        Progress& progress_;
    };

private:
    void show();
    bool enabled_;
    std::mutex mutex_;
    std::string stage_;
    size_t total_ = 0, done_ = 0;
};

}  // namespace package_build
