#include "tools/checks/mutations.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string_view>

#include "runner/read_file.h"
#include "tools/checks/text_mutations.h"
#include "tools/core/test_names.h"

namespace package_build {
namespace {

// In the order of the table below.
enum Rule {
    kCrLfToLf,
    kBlankDoubled,
    kLeadingZero,
    kPlusSign,
    kMinusZero,
    kLEqualsR,
    kSwapped,
    kLBelowRange,
    kRAboveRange,
    kRepeated,
    kTokenAppended,
    kNulInserted,
    kFinalLineEndRemoved,
    kEmptyLineAppended,
    kCountOneHigher,
    kCountOneLower,
    kLastLineDropped,
};

const std::vector<MutationRule> kRules = {
    {"crlf_to_lf", "one CR LF replaced by LF", true},
    {"blank_doubled", "the blank between l and r doubled", true},
    {"leading_zero", "a leading zero before l", true},
    {"plus_sign", "a plus sign before a coordinate that is not negative", true},
    {"minus_zero", "-0 where a coordinate is 0", true},
    {"l_equals_r", "r replaced by l", true},
    {"swapped", "l and r swapped", true},
    {"l_below_range", "l one below the range", true},
    {"r_above_range", "r one above the range", true},
    {"repeated", "a segment repeated on the next line, the count one higher", true},
    {"token_appended", "a token appended to the line", true},
    {"nul_inserted", "a NUL byte after the line's first byte", true},
    {"final_line_end_removed", "the final CR LF removed", false},
    {"empty_line_appended", "an empty line appended", false},
    {"count_one_higher", "the count one too high", false},
    {"count_one_lower", "the count one too low", false},
    // The one change that keeps a test valid (when it has two segments or more): the validator
    // must not reject what it should accept.
    {"last_line_dropped", "the last segment dropped with the count one lower", false},
};

const long kLow = -1000000000, kHigh = 1000000000;

bool applies(size_t rule, const std::pair<long, long>& segment) {
    if (rule == kPlusSign) return segment.first >= 0 || segment.second >= 0;
    if (rule == kMinusZero) return segment.first == 0 || segment.second == 0;
    return true;
}

// Reads one decimal number as a valid test writes it; false otherwise.
bool number(const std::string& text, size_t* at, char end, long* value) {
    size_t start = *at;
    if (*at < text.size() && text[*at] == '-') ++*at;
    size_t digits = *at;
    while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9' && *at - digits < 11) ++*at;
    if (*at == digits || *at >= text.size() || text[*at] != end) return false;
    *value = std::strtol(text.c_str() + start, nullptr, 10);
    ++*at;
    return true;
}

std::string segmentLine(long l, const std::string& between, long r) {
    return std::to_string(l) + between + std::to_string(r) + "\r\n";
}

}  // namespace

const std::vector<MutationRule>& segmentsRules() { return kRules; }

std::optional<ParsedTest> parseValidTest(const std::string& bytes) {
    ParsedTest test;
    test.bytes = bytes;
    for (size_t at = 0; at < bytes.size();) {
        test.line_starts.push_back(at);
        size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) return std::nullopt;
        at = end + 2;
    }
    test.line_starts.push_back(bytes.size());
    long n = 0;
    size_t at = 0;
    if (test.line_starts.size() < 3 || !number(bytes, &at, '\r', &n) ||
        n != static_cast<long>(test.line_starts.size()) - 2)
        return std::nullopt;
    for (long k = 0; k < n; ++k) {
        long l = 0, r = 0;
        at = test.line_starts[k + 1];
        if (!number(bytes, &at, ' ', &l) || !number(bytes, &at, '\r', &r)) return std::nullopt;
        test.segments.push_back({l, r});
    }
    return test;
}

std::vector<size_t> firstDrawnLast(size_t count, unsigned seed) {
    if (count == 0) return {};
    std::mt19937 draw(seed);
    std::vector<size_t> places = {0};
    for (size_t place : {draw() % count, count - 1})
        if (place != places.back()) places.push_back(place);
    return places;
}

std::vector<int> mutationLines(const ParsedTest& test, size_t rule, unsigned seed) {
    const int n = static_cast<int>(test.segments.size());
    if (!kRules[rule].per_line) {
        if (rule == kFinalLineEndRemoved) return {n + 1};
        if (rule == kEmptyLineAppended) return {n + 2};
        return {1};
    }
    std::vector<int> where;
    for (int k = 0; k < n; ++k)
        if (applies(rule, test.segments[k])) where.push_back(k + 2);
    std::vector<int> lines;
    for (size_t place : firstDrawnLast(where.size(), seed)) lines.push_back(where[place]);
    return lines;
}

Variant mutate(const ParsedTest& test, size_t rule, int line) {
    const std::string& bytes = test.bytes;
    const long n = static_cast<long>(test.segments.size());
    Variant variant;
    variant.line = line;
    // The test whole, unless a case says otherwise.
    variant.kept_to = variant.tail_from = bytes.size();
    // A new count line in place of the test's own.
    auto withCount = [&](long count) {
        variant.head = std::to_string(count) + "\r\n";
        variant.kept_from = test.line_starts[1];
    };
    if (!kRules[rule].per_line) {
        switch (rule) {
        case kFinalLineEndRemoved: variant.kept_to = bytes.size() - 2; break;
        case kEmptyLineAppended: variant.middle = "\r\n"; break;
        case kCountOneHigher: withCount(n + 1); break;
        case kCountOneLower: withCount(n - 1); break;
        default:
            withCount(n - 1);
            variant.kept_to = test.line_starts[n];
            variant.must_accept = n >= 2;
        }
        return variant;
    }
    const long l = test.segments[line - 2].first, r = test.segments[line - 2].second;
    const std::string text = bytes.substr(test.line_starts[line - 1],
                                          test.line_starts[line] - test.line_starts[line - 1] - 2);
    std::string changed;
    switch (rule) {
    case kCrLfToLf: changed = text + "\n"; break;
    case kBlankDoubled: changed = segmentLine(l, "  ", r); break;
    case kLeadingZero:
        changed = (l < 0 ? "-0" + std::to_string(-l) : "0" + std::to_string(l)) + " " +
                  std::to_string(r) + "\r\n";
        break;
    case kPlusSign:
        changed =
            l >= 0 ? "+" + text + "\r\n" : std::to_string(l) + " +" + std::to_string(r) + "\r\n";
        break;
    case kMinusZero: changed = l == 0 ? "-" + text + "\r\n" : std::to_string(l) + " -0\r\n"; break;
    case kLEqualsR: changed = segmentLine(l, " ", l); break;
    case kSwapped: changed = segmentLine(r, " ", l); break;
    case kLBelowRange: changed = segmentLine(kLow - 1, " ", r); break;
    case kRAboveRange: changed = segmentLine(l, " ", kHigh + 1); break;
    case kRepeated: changed = text + "\r\n" + text + "\r\n"; break;
    case kTokenAppended: changed = text + " 0\r\n"; break;
    case kNulInserted: changed = text.substr(0, 1) + '\0' + text.substr(1) + "\r\n"; break;
    }
    // The bytes before the line, the new line and the bytes after it.
    if (rule == kRepeated) withCount(n + 1);
    variant.kept_to = test.line_starts[line - 1];
    variant.middle = changed;
    variant.tail_from = test.line_starts[line];
    return variant;
}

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

namespace {

// Hands use(rule, bytes, variant) every variant of a test by the rules of one set, rule by rule;
// false when the set cannot take the test apart.
using UseVariant = std::function<void(size_t rule, std::string_view bytes, const Variant&)>;
using SetVariants = bool (*)(const std::string& bytes, unsigned seed, const UseVariant& use);

bool segmentsVariants(const std::string& bytes, unsigned seed, const UseVariant& use) {
    const std::optional<ParsedTest> parsed = parseValidTest(bytes);
    if (!parsed) return false;
    for (size_t rule = 0; rule < kRules.size(); ++rule)
        for (int line : mutationLines(*parsed, rule, seed))
            use(rule, parsed->bytes, mutate(*parsed, rule, line));
    return true;
}

bool textVariantsOf(const std::string& bytes, unsigned seed, const UseVariant& use) {
    const TextTest text = splitText(bytes);
    for (size_t rule = 0; rule < textRules().size(); ++rule)
        for (const Variant& variant : textVariants(text, rule, seed))
            use(rule, text.bytes, variant);
    return true;
}

struct SetUse {
    MutationRuleSet set;
    SetVariants variants;
    // After "test N", why a test the set cannot take apart has no variants.
    const char* cannot;
};
const SetUse kSets[] = {
    {{"text", &textRules()}, textVariantsOf, ""},
    // The validator may have accepted it (a 0x1A after the last line end counts as the end); the
    // rules only know the plain layout.
    {{"segments", &kRules},
     segmentsVariants,
     " is not in the plain layout of a test (CR LF after every line, nothing after the last), so "
     "it has no variants"},
};
const size_t kSetCount = sizeof kSets / sizeof kSets[0];

size_t setIndex(const std::string& name) {
    for (size_t s = 0; s < kSetCount; ++s)
        if (name == kSets[s].set.name) return s;
    return kSetCount;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The rules in use, in the order of the sets named: of each its set and its place in the set's
// table; at[set][rule] is a rule's place among them, none for a set not named or a rule skipped.
struct ChosenRules {
    struct Rule {
        size_t set, rule;
        const MutationRule& of() const { return (*kSets[set].set.rules)[rule]; }
    };
    std::vector<Rule> rules;
    std::vector<size_t> sets;  // those named, in order
    std::vector<std::vector<std::optional<size_t>>> at;
};

ChosenRules chosenBy(const MutationChoice& choice) {
    ChosenRules chosen;
    chosen.at.resize(kSetCount);
    for (const std::string& name : choice.sets) {
        const size_t set = setIndex(name);
        chosen.sets.push_back(set);
        const std::vector<MutationRule>& rules = *kSets[set].set.rules;
        chosen.at[set].resize(rules.size());
        for (size_t rule = 0; rule < rules.size(); ++rule) {
            const std::string key = rules[rule].key;
            if (std::find(choice.skip.begin(), choice.skip.end(), key) != choice.skip.end())
                continue;
            chosen.at[set][rule] = chosen.rules.size();
            chosen.rules.push_back({set, rule});
        }
    }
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

}  // namespace

const std::vector<MutationRuleSet>& mutationRuleSets() {
    static const std::vector<MutationRuleSet> sets = [] {
        std::vector<MutationRuleSet> all;
        for (const SetUse& use : kSets) all.push_back(use.set);
        return all;
    }();
    return sets;
}

std::optional<std::string> unknownMutationName(const MutationChoice& choice) {
    std::vector<std::string> set_names, known_rules;
    for (const SetUse& use : kSets) set_names.push_back(use.set.name);
    for (size_t s = 0; s < choice.sets.size(); ++s) {
        const std::string& name = choice.sets[s];
        const size_t set = setIndex(name);
        if (set == kSetCount)
            return "unknown rule set \"" + name + "\" (expected one of: " + joined(set_names) + ")";
        for (size_t earlier = 0; earlier < s; ++earlier)
            if (choice.sets[earlier] == name) return "rule set \"" + name + "\" named twice";
        for (const MutationRule& rule : *kSets[set].set.rules) known_rules.push_back(rule.key);
    }
    for (const std::string& name : choice.skip)
        if (std::find(known_rules.begin(), known_rules.end(), name) == known_rules.end())
            return "unknown rule \"" + name + "\" to skip (expected a rule of " +
                   joined(choice.sets) + ": " + joined(known_rules) + ")";
    return std::nullopt;
}

namespace {

// One variant as the validator judged it.
struct JudgedVariant {
    size_t test, rule;  // rule: its place among the rules chosen
    int line, column;
    std::string name, got;  // the variant's file name, how the validator ended
    bool must_accept, ok;
};

// Writes the variant into work_dir, runs the validator on it and keeps it in keep when it was
// judged wrongly.
void judge(JudgedVariant& item, std::string_view test, const Variant& variant,
           const std::string& work_dir, const KeepFolder& keep, const RunValidator& validate) {
    const std::string path = work_dir + "/" + item.name;
    writeVariant(test, variant, path);
    const ProgramRun run = validate(path);
    item.got = validatorEnd(run);
    item.ok = variant.must_accept ? item.got == "accepted" : rejected(run);
    std::error_code ignored;
    if (item.ok) {
        std::filesystem::remove(path, ignored);
    } else {
        std::filesystem::create_directories(keep.written, ignored);
        std::filesystem::rename(path, keep.written + "/" + item.name, ignored);
    }
}

}  // namespace

CheckResult checkMutations(const std::vector<MutationInput>& tests, const MutationChoice& choice,
                           const std::string& work_dir, const KeepFolder& keep,
                           const std::string& validator, const RunValidator& validate,
                           TaskPool& pool, const TaskPool::Cost& cost) {
    if (std::optional<std::string> unknown = unknownMutationName(choice))
        throw std::invalid_argument(*unknown);
    CheckResult result;
    result.key = "mutations";
    result.title = "mutations";
    const ChosenRules chosen = chosenBy(choice);
    const size_t set_count = chosen.sets.size();
    // One test at a time on each thread, its variants in turn, so that no more than a few tests
    // are held at once.
    std::vector<std::vector<JudgedVariant>> per_test(tests.size());
    // Whether each set named took the test apart; not vector<bool>: threads set neighbours.
    std::vector<char> taken(tests.size() * set_count);
    pool.forEach(
        tests.size(),
        [&](size_t t) {
            const std::optional<std::string> bytes = runner::readFile(tests[t].path);
            if (!bytes) throw std::runtime_error("cannot read " + tests[t].path);
            for (size_t s = 0; s < set_count; ++s) {
                const size_t set = chosen.sets[s];
                auto use = [&](size_t rule, std::string_view test, const Variant& variant) {
                    const std::optional<size_t> at = chosen.at[set][rule];
                    if (!at) return;
                    JudgedVariant item{t,  *at, variant.line,        variant.column,
                                       "", "",  variant.must_accept, false};
                    item.name = testStem(tests[t].number) + "-" + chosen.rules[*at].of().key +
                                placeName(item.line, item.column) + ".dat";
                    judge(item, test, variant, work_dir, keep, validate);
                    per_test[t].push_back(item);
                };
                taken[t * set_count + s] =
                    kSets[set].variants(*bytes, static_cast<unsigned>(tests[t].number), use);
            }
        },
        cost);
    std::vector<JudgedVariant> items;
    for (size_t t = 0; t < tests.size(); ++t) {
        for (size_t s = 0; s < set_count; ++s)
            if (!taken[t * set_count + s])
                result.warnings.push_back(
                    {"test " + std::to_string(tests[t].number) + kSets[chosen.sets[s]].cannot, ""});
        items.insert(items.end(), per_test[t].begin(), per_test[t].end());
    }

    std::vector<size_t> variants(chosen.rules.size()), as_expected(chosen.rules.size());
    size_t ok_count = 0;
    for (const JudgedVariant& item : items) {
        ++variants[item.rule];
        if (item.ok) {
            ++as_expected[item.rule];
            ++ok_count;
            continue;
        }
        result.problems.push_back(
            {"test " + std::to_string(tests[item.test].number) + ", rule \"" +
                 chosen.rules[item.rule].of().description + "\"" +
                 placeWords(item.line, item.column) + ": " +
                 (item.must_accept ? "must be accepted, " : "must be rejected, ") + item.got,
             feedCommand(validator, keep.final_path + "/" + item.name)});
    }
    Json rules = Json::array();
    for (size_t rule = 0; rule < chosen.rules.size(); ++rule)
        rules.push_back(Json{{"rule", chosen.rules[rule].of().key},
                             {"description", chosen.rules[rule].of().description},
                             {"variants", variants[rule]},
                             {"as_expected", as_expected[rule]}});
    result.details = {{"variants", items.size()}, {"rules", rules}};
    result.summary = std::to_string(ok_count) + " of " + std::to_string(items.size()) +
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
        inputs.push_back({test.number, context.files.test(test.number).string()});
    const std::filesystem::path work = context.files.work / "mutations";
    std::filesystem::create_directories(work);
    // Some 40 variants of each test, most read to the end.
    auto variants = [&tests](size_t t) { return 40 * validatorSeconds(tests[t].size); };
    // The names were checked when problem.yaml was read.
    const MutationChoice rules{context.problem.checks.mutations,
                               context.problem.checks.skip_mutations};
    return checkMutations(inputs, rules, work.string(), context.files.keep("mutations"),
                          context.files.finalPath(context.validator), context.validate,
                          *context.pool, variants);
}

}  // namespace package_build
