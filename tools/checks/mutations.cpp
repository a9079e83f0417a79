#include "tools/checks/mutations.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string_view>

#include "runner/read_file.h"
#include "tools/checks/text_mutations.h"
#include "tools/core/test_names.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

// The variant's pieces in file order.
std::array<std::string_view, 4> piecesOf(std::string_view bytes, const Variant& variant) {
    return {variant.head, bytes.substr(variant.kept_from, variant.kept_to - variant.kept_from),
            variant.middle, bytes.substr(variant.tail_from)};
}

}  // namespace

std::string variantBytes(std::string_view test, const Variant& variant) {
    std::string whole;
    for (std::string_view piece : piecesOf(test, variant)) whole += piece;
    return whole;
}

void writeVariant(std::string_view test, const Variant& variant, const std::string& path) {
    const auto pieces = piecesOf(test, variant);
    runner::writeFile(path, {pieces[0], pieces[1], pieces[2], pieces[3]});
}

std::vector<size_t> firstDrawnLast(size_t count, unsigned seed) {
    if (count == 0) return {};
    std::mt19937 draw(seed);
    std::vector<size_t> places = {0};
    for (size_t place : {draw() % count, count - 1})
        if (place != places.back()) places.push_back(place);
    return places;
}

namespace {

// The built-in sets: each a table of rules and the variants of a test by one of them.
using BuiltInVariants = std::vector<Variant> (*)(const std::string& bytes, size_t rule,
                                                 unsigned seed);

std::vector<Variant> textVariantsOf(const std::string& bytes, size_t rule, unsigned seed) {
    return textVariants(splitText(bytes), rule, seed);
}

struct BuiltInSet {
    const char* name;
    const std::vector<MutationRule>& (*rules)();
    BuiltInVariants variants;
};
const BuiltInSet kBuiltIn[] = {
    {"text", textRules, textVariantsOf},
};

const BuiltInSet* builtInSet(const std::string& name) {
    for (const BuiltInSet& set : kBuiltIn)
        if (name == set.name) return &set;
    return nullptr;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// A rule to skip that the sets named do not have, with those they have.
std::string unknownSkip(const std::string& name, const std::vector<std::string>& sets,
                        const std::vector<std::string>& known) {
    return "unknown rule \"" + name + "\" to skip (expected a rule of " + joined(sets) + ": " +
           joined(known) + ")";
}

}  // namespace

std::vector<std::string> builtInRuleSets() {
    std::vector<std::string> names;
    for (const BuiltInSet& set : kBuiltIn) names.push_back(set.name);
    return names;
}

Refusal unknownMutationName(const MutationChoice& choice) {
    std::vector<std::string> set_names = builtInRuleSets(), known_rules;
    for (const auto& [name, mutator] : choice.mutators) {
        if (builtInSet(name)) return "mutator " + name + " has the name of a built-in rule set";
        set_names.push_back(name);
    }
    bool mutator_named = false;
    for (size_t s = 0; s < choice.sets.size(); ++s) {
        const std::string& name = choice.sets[s];
        const BuiltInSet* set = builtInSet(name);
        if (!set && !choice.mutators.count(name))
            return "unknown rule set \"" + name + "\" (expected one of: " + joined(set_names) + ")";
        for (size_t earlier = 0; earlier < s; ++earlier)
            if (choice.sets[earlier] == name) return "rule set \"" + name + "\" named twice";
        if (!set) {
            mutator_named = true;
            continue;
        }
        for (const MutationRule& rule : set->rules()) known_rules.push_back(rule.key);
    }
    if (mutator_named) return std::nullopt;
    for (const std::string& name : choice.skip)
        if (std::find(known_rules.begin(), known_rules.end(), name) == known_rules.end())
            return unknownSkip(name, choice.sets, known_rules);
    return std::nullopt;
}

namespace {

// A rule set as the check takes it: a built-in one or a mutator, its rules, and the place of
// each rule among those chosen (none for a rule skipped).
struct ChosenSet {
    std::string name;
    const BuiltInSet* built_in = nullptr;
    const Mutator* mutator = nullptr;
    std::vector<MutatorRule> rules;
    std::vector<std::optional<size_t>> at;
};
struct ChosenRule {
    size_t set = 0, rule = 0;  // the set's place among the sets named, the rule's in its set
};
struct ChosenRules {
    std::vector<ChosenSet> sets;  // those named, in order
    std::vector<ChosenRule> rules;
    const MutatorRule& of(size_t chosen) const {
        return sets[rules[chosen].set].rules[rules[chosen].rule];
    }
};

// The rules of the sets named, a mutator's as it lists them; a mutator that cannot list them is
// a problem, and its set has none. A rule to skip that no set has throws Error.
ChosenRules chosenBy(const MutationChoice& choice, const std::string& work_dir,
                     CheckResult& result) {
    ChosenRules chosen;
    bool all_listed = true;
    for (const std::string& name : choice.sets) {
        ChosenSet set;
        set.name = name;
        set.built_in = builtInSet(name);
        if (set.built_in) {
            for (const MutationRule& rule : set.built_in->rules())
                set.rules.push_back({rule.key, rule.description});
        } else {
            set.mutator = &choice.mutators.at(name);
            const runner::RunOutcome run = set.mutator->run({"--rules"}, work_dir);
            Refusal why = run.endedWell()
                              ? parseMutatorRules(run.out, set.rules)
                              : Refusal("failed (" + runner::describeEnd(run, run.err) + ")");
            if (why) {
                if (run.endedWell()) why = "its list of rules, " + *why;
                result.problems.push_back({"mutator " + name + " --rules: " + *why,
                                           mutatorCommand(set.mutator->program, {"--rules"})});
                all_listed = false;
            }
        }
        chosen.sets.push_back(std::move(set));
    }
    std::vector<std::string> known;
    for (size_t s = 0; s < chosen.sets.size(); ++s) {
        ChosenSet& set = chosen.sets[s];
        set.at.resize(set.rules.size());
        for (size_t rule = 0; rule < set.rules.size(); ++rule) {
            const std::string& key = set.rules[rule].key;
            known.push_back(key);
            if (std::find(choice.skip.begin(), choice.skip.end(), key) != choice.skip.end())
                continue;
            set.at[rule] = chosen.rules.size();
            chosen.rules.push_back({s, rule});
        }
    }
    for (const std::string& name : choice.skip)
        if (all_listed && std::find(known.begin(), known.end(), name) == known.end())
            throw Error("checks.skip_mutations: " + unknownSkip(name, choice.sets, known));
    return chosen;
}

// Where a variant changed the test, for its file name ("-line3-col5") and its finding
// (", line 3, column 5"); nothing for a change of the whole test.
std::string placeName(int line, int column) {
    std::string name;
    if (line > 0) name += "-line" + std::to_string(line);
    if (column > 0) name += "-col" + std::to_string(column);
    return name;
}
std::string placeWords(int line, int column) {
    std::string words;
    if (line > 0) words += ", line " + std::to_string(line);
    if (column > 0) words += ", column " + std::to_string(column);
    return words;
}

// One variant as the validator judged it.
struct JudgedVariant {
    size_t test, rule;  // rule: its place among the rules chosen
    int line, column;
    std::string name, got;  // the file name it is kept under, how the validator ended
    bool must_accept, ok;
};

// What one test's variants came to: each variant judged, a finding for each set that could not
// take it apart, and the problems of a mutator's runs.
struct TestOutcome {
    std::vector<JudgedVariant> items;
    std::vector<CheckFinding> warnings, problems;
    std::set<std::string> kept_names;  // the names its kept variants take, each once
};

// Runs the validator on the variant at path and keeps it in keep when it was judged wrongly;
// otherwise it is removed.
void judge(JudgedVariant& item, const std::string& path, const KeepFolder& keep,
           const RunValidator& validate) {
    const ProgramRun run = validate(path);
    item.got = validatorEnd(run);
    item.ok = item.must_accept ? item.got == "accepted" : rejected(run);
    std::error_code ignored;
    if (item.ok) {
        fs::remove(path, ignored);
    } else {
        fs::create_directories(keep.written, ignored);
        fs::rename(path, keep.written + "/" + item.name, ignored);
    }
}

// The name a variant is kept under: the test, the rule and the place, and a number where two
// variants of a rule share a place.
std::string keptName(TestOutcome& outcome, int test, const std::string& key, int line, int column) {
    const std::string base = testStem(test) + "-" + key + placeName(line, column);
    std::string name = base + ".dat";
    for (int n = 2; !outcome.kept_names.insert(name).second; ++n)
        name = base + "-" + std::to_string(n) + ".dat";
    return name;
}

struct TestRun {
    const MutationInput& test;
    size_t index;  // among the tests
    const std::string& work_dir;
    const KeepFolder& keep;
    const RunValidator& validate;
    TestOutcome& outcome;
};

void builtInVariants(const TestRun& run, const ChosenRules& chosen, const ChosenSet& set,
                     const std::string& bytes) {
    for (size_t rule = 0; rule < set.rules.size(); ++rule) {
        const std::optional<size_t> at = set.at[rule];
        if (!at) continue;
        for (const Variant& variant :
             set.built_in->variants(bytes, rule, static_cast<unsigned>(run.test.number))) {
            JudgedVariant item{run.index, *at, variant.line,        variant.column,
                               "",        "",  variant.must_accept, false};
            item.name =
                keptName(run.outcome, run.test.number, chosen.of(*at).key, item.line, item.column);
            const std::string path = run.work_dir + "/" + item.name;
            writeVariant(bytes, variant, path);
            judge(item, path, run.keep, run.validate);
            run.outcome.items.push_back(item);
        }
    }
}

// A mutator's variants, rule by rule, each rule's in a folder of its own that goes once they are
// judged; a test it cannot take apart ends the set for that test.
void mutatorVariants(const TestRun& run, const ChosenRules& chosen, const ChosenSet& set) {
    const std::string seed = std::to_string(run.test.number);
    for (size_t rule = 0; rule < set.rules.size(); ++rule) {
        const std::optional<size_t> at = set.at[rule];
        if (!at) continue;
        const MutatorRule& of = chosen.of(*at);
        const std::string folder =
            run.work_dir + "/" + testStem(run.test.number) + "-" + set.name + "-" + of.key;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::create_directories(folder);
        const std::vector<std::string> args = {of.key, seed, run.test.path, folder};
        const runner::RunOutcome ended = set.mutator->run(args, folder);
        const std::string finding =
            "test " + seed + ", rule \"" + of.description + "\": mutator " + set.name + ": ";
        const std::string again = mutatorCommand(
            set.mutator->program,
            {of.key, seed, run.test.shown.empty() ? run.test.path : run.test.shown, "."});
        if (ended.started && ended.exit_code == kMutatorCannot && !ended.timeExceeded() &&
            !ended.memory_exceeded) {
            const std::string why = runner::firstLine(ended.err);
            run.outcome.warnings.push_back(
                {"test " + seed + ": " +
                     (why.empty() ? "mutator " + set.name + " cannot take it apart" : why) +
                     ", so mutator " + set.name + " has no variants of it",
                 again});
            fs::remove_all(folder, ignored);
            return;
        }
        std::vector<MutatorVariant> listed;
        Refusal why = ended.endedWell()
                          ? parseMutatorVariants(ended.out, listed)
                          : Refusal("failed (" + runner::describeEnd(ended, ended.err) + ")");
        if (why && ended.endedWell()) why = "its list of variants, " + *why;
        for (const MutatorVariant& variant : listed)
            if (!why && !fs::is_regular_file(fs::symlink_status(folder + "/" + variant.file)))
                why = "listed " + variant.file + ", which it did not write as a file";
        if (why) {
            run.outcome.problems.push_back({finding + *why, again});
            fs::remove_all(folder, ignored);
            continue;
        }
        for (const MutatorVariant& variant : listed) {
            JudgedVariant item{run.index, *at, variant.line,        variant.column,
                               "",        "",  variant.must_accept, false};
            item.name = keptName(run.outcome, run.test.number, of.key, item.line, item.column);
            judge(item, folder + "/" + variant.file, run.keep, run.validate);
            run.outcome.items.push_back(item);
        }
        fs::remove_all(folder, ignored);
    }
}

}  // namespace

CheckResult checkMutations(const std::vector<MutationInput>& tests, const MutationChoice& choice,
                           const std::string& work_dir, const KeepFolder& keep,
                           const std::string& validator, const RunValidator& validate,
                           TaskPool& pool, const TaskPool::Cost& cost) {
    if (const Refusal unknown = unknownMutationName(choice)) throw Error(*unknown);
    CheckResult result;
    result.key = "mutations";
    result.title = "mutations";
    const ChosenRules chosen = chosenBy(choice, work_dir, result);
    const bool reads_bytes = std::any_of(chosen.sets.begin(), chosen.sets.end(),
                                         [](const ChosenSet& set) { return set.built_in; });
    // One test at a time on each thread, its variants in turn, so that no more than a few tests
    // are held at once.
    std::vector<TestOutcome> outcomes(tests.size());
    pool.forEach(
        tests.size(),
        [&](size_t t) {
            std::optional<std::string> bytes;
            if (reads_bytes) {
                bytes = runner::readFile(tests[t].path);
                if (!bytes) throw std::runtime_error("cannot read " + tests[t].path);
            }
            const TestRun run{tests[t], t, work_dir, keep, validate, outcomes[t]};
            for (const ChosenSet& set : chosen.sets) {
                if (set.built_in)
                    builtInVariants(run, chosen, set, *bytes);
                else
                    mutatorVariants(run, chosen, set);
            }
        },
        cost);

    std::vector<size_t> variants(chosen.rules.size()), as_expected(chosen.rules.size());
    size_t ok_count = 0, item_count = 0;
    for (const TestOutcome& outcome : outcomes) {
        result.warnings.insert(result.warnings.end(), outcome.warnings.begin(),
                               outcome.warnings.end());
        for (const JudgedVariant& item : outcome.items) {
            ++item_count;
            ++variants[item.rule];
            if (item.ok) {
                ++as_expected[item.rule];
                ++ok_count;
                continue;
            }
            result.problems.push_back(
                {"test " + std::to_string(tests[item.test].number) + ", rule \"" +
                     chosen.of(item.rule).description + "\"" + placeWords(item.line, item.column) +
                     ": " + (item.must_accept ? "must be accepted, " : "must be rejected, ") +
                     item.got,
                 feedCommand(validator, keep.final_path + "/" + item.name)});
        }
    }
    for (const TestOutcome& outcome : outcomes)
        result.problems.insert(result.problems.end(), outcome.problems.begin(),
                               outcome.problems.end());
    Json rules = Json::array();
    for (size_t rule = 0; rule < chosen.rules.size(); ++rule)
        rules.push_back(Json{{"rule", chosen.of(rule).key},
                             {"description", chosen.of(rule).description},
                             {"variants", variants[rule]},
                             {"as_expected", as_expected[rule]}});
    result.details = {{"variants", item_count}, {"rules", rules}};
    result.summary = std::to_string(ok_count) + " of " + std::to_string(item_count) +
                     " variants of " + std::to_string(tests.size()) +
                     " tests judged as expected, by " + std::to_string(chosen.rules.size()) +
                     " rules";
    return result;
}

CheckUse MutationsCheck::use(const CheckContext& context) const {
    if (context.problem.checks.mutations.empty())
        return CheckUse::off("the problem names no rules");
    return CheckUse::run();
}

CheckResult MutationsCheck::run(const CheckContext& context) const {
    const std::vector<TestRecord>& tests = context.tests;
    std::vector<MutationInput> inputs;
    for (const TestRecord& test : tests)
        inputs.push_back({test.number, context.files.test(test.number).string(),
                          context.files.finalPath(context.files.test(test.number))});
    const fs::path work = context.files.work / "mutations";
    fs::create_directories(work);
    // Some 40 variants of each test, most read to the end.
    auto variants = [&tests](size_t t) { return 40 * validatorSeconds(tests[t].size); };
    // The names were checked when problem.yaml was read, a mutator's rules to skip excepted.
    const MutationChoice rules{context.problem.checks.mutations,
                               context.problem.checks.skip_mutations, context.mutators};
    return checkMutations(inputs, rules, work.string(), context.files.keep("mutations"),
                          context.files.finalPath(context.validator), context.validate,
                          *context.pool, variants);
}

}  // namespace package_build
