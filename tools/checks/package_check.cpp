/*
 * Finds where a check's files lie and runs the checks of one stage. runChecks first asks each
 * check of the stage whether it applies, then gives each that is not absent a slot in table order
 * and fills the slots, with a thread per running check where the tests' stage has a pool and in
 * turn otherwise.
 */
#include "tools/checks/package_check.h"

#include <thread>

#include "tools/core/test_names.h"

namespace fs = std::filesystem;

namespace package_build {

fs::path CheckFiles::test(int test) const { return tests / (testStem(test) + ".dat"); }
fs::path CheckFiles::answer(int test) const { return tests / (testStem(test) + ".ans"); }

std::string CheckFiles::finalPath(const fs::path& path) const {
    return (final_path ? final_path(path) : path).string();
}

KeepFolder CheckFiles::keep(const std::string& name) const {
    const fs::path folder = checks / name;
    return {folder.string(), finalPath(folder)};
}

CheckResult offResult(const PackageCheck& check, const std::string& why) {
    CheckResult result;
    result.key = check.key();
    result.title = check.title();
    result.ran = false;
    result.summary = "off (" + why + ")";
    return result;
}

std::vector<CheckResult> runChecks(const CheckTable& table, CheckStage stage,
                                   const CheckContext& context) {
    struct Planned {
        const PackageCheck* check;
        CheckUse use;
    };
    std::vector<Planned> planned;
    for (const std::unique_ptr<PackageCheck>& check : table)
        if (check->stage() == stage) {
            CheckUse use = check->use(context);
            if (use.kind != CheckUse::Kind::absent) planned.push_back({check.get(), use});
        }
    // Sized before a thread starts: each writes its own slot, so the vector needs no lock but must
    // not grow, and the results keep the table's order whichever check ends first.
    std::vector<CheckResult> results(planned.size());
    auto runOne = [&](size_t i) {
        CheckResult result = planned[i].check->run(context);
        result.key = planned[i].check->key();
        result.title = planned[i].check->title();
        results[i] = std::move(result);
    };
    std::vector<std::thread> threads;
    for (size_t i = 0; i < planned.size(); ++i) {
        if (planned[i].use.kind == CheckUse::Kind::off)
            results[i] = offResult(*planned[i].check, planned[i].use.why);
        else if (stage == CheckStage::tests && context.pool)
            threads.push_back(context.pool->alongside([&runOne, i] { runOne(i); }));
        else
            runOne(i);
    }
    // The threads use planned and results by reference, so all must have ended before a failure of
    // the pool may throw out of this function.
    for (std::thread& thread : threads) thread.join();
    if (stage == CheckStage::tests && context.pool) context.pool->throwIfFailed();
    return results;
}

}  // namespace package_build
