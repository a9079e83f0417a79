// The folder of one run, and the removal of whatever a run leaves. Where the build has mounts of
// its own (enterPrivateMounts, at its start), a run's folder is a file system of its own: it holds
// at most the run's disk budget of bytes and files, so that a run that fills it fills nothing
// else, and nothing in it names the build's folders (a bind of it shows its own root, not the
// host path, which names the solver and the test). Elsewhere it is a plain folder.
#pragma once

#include <cstdint>
#include <string>

namespace runner {

struct DiskBudget {
    uint64_t bytes = 0;  // 0: no budget
    uint64_t files = 0;  // files and folders together; 0: no budget
};

// Gives this process a mount namespace of its own, a slave of the machine's (nothing mounted in
// it is seen outside, and it goes with the process), as root directly, otherwise inside a user
// namespace of its own that maps its user to itself. Only while the process has one thread.
// False where it cannot; mountsMissing() says why.
bool enterPrivateMounts();
const std::string& mountsMissing();

class RunFolder {
public:
    // Makes the folder path (its parent exists): bounded by budget where the build has mounts of
    // its own and the budget is not empty. Throws std::runtime_error when it cannot be made.
    RunFolder(const std::string& path, const DiskBudget& budget);
    ~RunFolder();  // removes it with everything in it
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::string& path() const { return path_; }
    bool bounded() const { return bounded_; }
    // After the run: whether its bytes or its files ran out, so that a write was refused, now or
    // when noteBudgetOf looked.
    bool budgetSpent() const;

private:
    std::string path_;
    bool bounded_ = false;
};

// Notes whether the run folder at path (if it is one, bounded) has spent its budget now, for its
// budgetSpent(): files without a name there (folder_streams.h) count only while they are open.
void noteBudgetOf(const std::string& path);

// Removes path and everything below it, whatever the permissions a run left (a folder that
// cannot be read or entered gets its owner's permissions back first) and whatever file systems
// are mounted there (unmounted first). Never follows a link. False, with errno, when something
// is left.
bool removeAll(const std::string& path);

}  // namespace runner
