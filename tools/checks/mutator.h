// A problem's mutator, as the mutations check runs it: a program of the problem that changes a
// valid test by rules of the problem's own format. Its protocol (docs/problem-folder.md,
// "Mutators"):
//   MUTATOR --rules                  its rules, "KEY DESCRIPTION" a line; exit 0
//   MUTATOR RULE SEED TEST FOLDER    the variants of TEST by RULE, written into FOLDER and listed
//                                    "FILE accept|reject LINE COLUMN" a line; exit 0, or exit 2
//                                    with the reason on standard error for a test it cannot take
//                                    apart
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runner/limited_run.h"
#include "tools/core/error.h"

namespace package_build {

struct Mutator {
    std::string program;  // as the findings' commands name it
    // A run of it with these arguments after the program, in that folder, under the limits of
    // the build's own programs.
    std::function<runner::RunOutcome(const std::vector<std::string>& args,
                                     const std::string& folder)>
        run;
};

// The exit status of a mutator for a test it cannot take apart.
inline constexpr int kMutatorCannot = 2;

struct MutatorRule {
    std::string key;          // letters, digits and '_': it names kept files
    std::string description;  // what the rule changes
};
// The rules of a --rules listing, in its order, into rules; why the listing is none otherwise
// ("line 2: ..."), and then rules is left empty.
Refusal parseMutatorRules(const std::string& listing, std::vector<MutatorRule>& rules);

struct MutatorVariant {
    std::string file;  // a plain name in the folder the mutator wrote it into
    bool must_accept = false;
    int line = 0, column = 0;  // where the test was changed, from 1; 0 for the whole
};
// The variants of a rule's listing, in its order, into variants; why the listing is none
// otherwise, and then variants is left empty.
Refusal parseMutatorVariants(const std::string& listing, std::vector<MutatorVariant>& variants);

// A shell command that runs the mutator on these arguments again, in a fresh folder.
std::string mutatorCommand(const std::string& program, const std::vector<std::string>& args);

}  // namespace package_build
