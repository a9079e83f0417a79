// Check: every valid test of the package, changed by one rule at a few places, is rejected by the
// validator. The rules come in sets that a problem names: "text" (text_mutations.h) holds for any
// text input, "segments" (below) is the segments problem's own. A rule whose change leaves a
// valid test says so, and the validator must then accept it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/checks/check_result.h"
#include "tools/checks/package_check.h"

namespace package_build {

struct MutationRule {
    const char* key;          // "crlf_to_lf", part of a kept variant's file name
    const char* description;  // "one CR LF replaced by LF"
    bool per_line;            // at a few places (lines, tokens); otherwise once per test
};
// The segments problem's rules.
const std::vector<MutationRule>& segmentsRules();

// A valid test taken apart once for all its variants.
struct ParsedTest {
    std::string bytes;
    std::vector<size_t> line_starts;  // offset of file line k + 1 at index k; one more at the end
    std::vector<std::pair<long, long>> segments;  // l and r of file lines 2 to n + 1
};
// The test's lines and segments; nothing when it is not laid out exactly as the generator writes
// a test (which a valid test may not be: a 0x1A byte after its last line end is the end too).
std::optional<ParsedTest> parseValidTest(const std::string& bytes);

// A variant as pieces, most of them the test's own bytes, so that a variant of a large test is
// written without being copied whole: head, then the test's bytes from kept_from to kept_to, then
// middle, then the test's bytes from tail_from to its end.
struct Variant {
    int line = 0;    // the file line changed (1 is the count); 0 for the whole test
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

// The file lines at which a per-line rule acts on this test: the first and the last segment
// line where it applies and one drawn from them by seed (fewer when they coincide). One line for
// a rule that acts once per test.
std::vector<int> mutationLines(const ParsedTest& test, size_t rule, unsigned seed);

// The variant of test by rule at a file line given by mutationLines.
Variant mutate(const ParsedTest& test, size_t rule, int line);

struct MutationInput {
    int number = 0;  // the test's number, which also draws its lines
    std::string path;
};

// A set of rules as a problem names it.
struct MutationRuleSet {
    const char* name;  // "text", "segments"
    const std::vector<MutationRule>* rules;
};
const std::vector<MutationRuleSet>& mutationRuleSets();

// The rules a problem's tests are changed by: those of the sets named, in that order, less the
// rules skipped (by key). A problem of its own gets the rules for any text.
struct MutationChoice {
    std::vector<std::string> sets = {"text"};
    std::vector<std::string> skip;
};
// The first name of the choice that names no set or no rule of its sets, with what it should
// have named; nothing when every name is known.
std::optional<std::string> unknownMutationName(const MutationChoice& choice);

// Runs the validator on every variant of every test by the rules chosen, written into work_dir.
// An accepted variant that must be rejected (or the reverse, or a crash) is a problem that names
// the test, the rule and the place; that variant is kept in keep for the command that
// reproduces it. Throws std::invalid_argument for a choice that names an unknown set or rule.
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
