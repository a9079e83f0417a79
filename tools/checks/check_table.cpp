/*
 * Builds the table of checks and, apart from it, a callback that refuses a wrong rule set, mutator
 * or rule name through unknownMutationName, the same function that checkMutations calls before it
 * runs any variant.
 */
#include "tools/checks/check_table.h"

#include "tools/checks/bounds_reached.h"
#include "tools/checks/invalid_tests.h"
#include "tools/checks/mutations.h"
#include "tools/checks/stress.h"
#include "tools/checks/time_margins.h"

namespace package_build {

CheckTable packageChecks() {
    CheckTable table;
    // On the tests, while the submissions are judged.
    table.push_back(std::make_unique<InvalidTestsCheck>());
    table.push_back(std::make_unique<MutationsCheck>());
    table.push_back(std::make_unique<BoundsReachedCheck>());
    // On the runs, once all are judged.
    table.push_back(std::make_unique<TimeMarginsCheck>());
    table.push_back(std::make_unique<StressCheck>());
    return table;
}

KnownNames checkNames() {
    KnownNames names;
    names.mutations = [](const std::vector<std::string>& sets, const std::vector<std::string>& skip,
                         const std::vector<std::string>& mutators) {
        MutationChoice choice{sets, skip, {}};
        // unknownMutationName reads no more than the keys of this map, so an empty mutator under
        // each name is enough.
        for (const std::string& name : mutators) choice.mutators[name] = {};
        return unknownMutationName(choice);
    };
    return names;
}

}  // namespace package_build
