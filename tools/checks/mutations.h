// Check: every valid test of the package, changed by one rule at a few places, is rejected by the
// validator. The rules come in sets that a problem names: "text" (text_mutations.h) holds for any
// text input; a problem's own mutators, programs that know its format, bring rules of their own
// (mutator.h). A rule whose change leaves a valid test says so, and the validator must then
// accept it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/checks/check_result.h"
#include "tools/checks/mutator.h"
#include "tools/checks/package_check.h"

namespace package_build {

struct MutationRule {
    const char* key;          // "crlf_to_lf", part of a kept variant's file name
    const char* description;  // "one CR LF replaced by LF"
    bool per_line;            // at a few places (lines, tokens); otherwise once per test
};

// A variant as pieces, most of them the test's own bytes, so that a variant of a large test is
// written without being copied whole: head, then the test's bytes from kept_from to kept_to, then
// middle, then the test's bytes from tail_from to its end.
struct Variant {
    int line = 0;    // the file line changed (1 is the first); 0 for the whole test
    int column = 0;  // the column of a change inside the line (1 is its first byte); 0 for a line
    std::string head;
    size_t kept_from = 0, kept_to = 0;
    std::string middle;
    size_t tail_from = 0;
    bool must_accept = false;  // the change leaves a valid test
};
// The variant of the test's bytes, whole.
std::string variantBytes(std::string_view test, const Variant& variant);
// Writes the variant to path; throws std::runtime_error "cannot write <path>: <reason>".
void writeVariant(std::string_view test, const Variant& variant, const std::string& path);

// Of count places of a rule, those it acts at: the first, one drawn by seed and the last, in that
// order and each once (fewer when they coincide); none of none.
std::vector<size_t> firstDrawnLast(size_t count, unsigned seed);

struct MutationInput {
    MutationInput(int number, std::string path, std::string shown = "")
        : number(number), path(std::move(path)), shown(std::move(shown)) {}
    int number = 0;  // the test's number, which also draws its places
    std::string path;
    std::string shown;  // the same test as the findings' commands name it; empty: path
};

// The built-in rule sets' names: "text".
std::vector<std::string> builtInRuleSets();

// The rules a problem's tests are changed by: those of the sets named, in that order, less the
// rules skipped (by key). A set is a built-in one or one of the problem's mutators. A problem of
// its own gets the rules for any text.
struct MutationChoice {
    MutationChoice(std::vector<std::string> sets = {"text"}, std::vector<std::string> skip = {},
                   std::map<std::string, Mutator> mutators = {})
        : sets(std::move(sets)), skip(std::move(skip)), mutators(std::move(mutators)) {}
    std::vector<std::string> sets;
    std::vector<std::string> skip;
    std::map<std::string, Mutator> mutators;  // the problem's, by name; their runs may be unset
};
// The first name of the choice that names no set or no rule of its sets, with what it should
// have named; nothing when every name is known. A mutator's rules are known only once it has
// listed them: where a mutator is named, a rule to skip that no built-in set has waits for that.
Refusal unknownMutationName(const MutationChoice& choice);

// Runs the validator on every variant of every test by the rules chosen, written into work_dir.
// An accepted variant that must be rejected (or the reverse, or a crash) is a problem that names
// the test, the rule and the place; that variant is kept in keep for the command that
// reproduces it. A mutator that does not keep to its protocol is a problem too, with the command
// that runs it again. Throws Error for a choice that names an unknown set or rule.
CheckResult checkMutations(const std::vector<MutationInput>& tests, const MutationChoice& choice,
                           const std::string& work_dir, const KeepFolder& keep,
                           const std::string& validator, const RunValidator& validate,
                           TaskPool& pool, const TaskPool::Cost& cost = nullptr);

// The check of the package on its tests by the problem's rule sets; off where it names none.
class MutationsCheck : public PackageCheck {
public:
    std::string key() const override { return "mutations"; }
    std::string title() const override { return "mutations"; }
    CheckStage stage() const override { return CheckStage::tests; }
    CheckUse use(const CheckContext& context) const override;
    CheckResult run(const CheckContext& context) const override;
};

}  // namespace package_build
