#include "tools/checks/mutations.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string_view>

#include "runner/read_file.h"
#include "tools/report/report.h"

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

const std::vector<MutationRule>& mutationRules() { return kRules; }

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
    if (where.empty()) return {};
    std::mt19937 draw(seed);
    std::vector<int> lines = {where.front()};
    for (int line : {where[draw() % where.size()], where.back()})
        if (line != lines.back()) lines.push_back(line);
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
std::array<std::string_view, 4> piecesOf(const ParsedTest& test, const Variant& variant) {
    const std::string_view bytes = test.bytes;
    return {variant.head, bytes.substr(variant.kept_from, variant.kept_to - variant.kept_from),
            variant.middle, bytes.substr(variant.tail_from)};
}

}  // namespace

std::string variantBytes(const ParsedTest& test, const Variant& variant) {
    std::string whole;
    for (std::string_view piece : piecesOf(test, variant)) whole += piece;
    return whole;
}

void writeVariant(const ParsedTest& test, const Variant& variant, const std::string& path) {
    const auto pieces = piecesOf(test, variant);
    runner::writeFile(path, {pieces[0], pieces[1], pieces[2], pieces[3]});
}

CheckResult checkMutations(const std::vector<MutationInput>& tests, const std::string& work_dir,
                           const KeepFolder& keep, const std::string& validator,
                           const RunValidator& validate, TaskPool& pool,
                           const TaskPool::Cost& cost) {
    CheckResult result;
    result.key = "mutations";
    result.title = "mutations";
    struct Item {
        size_t test, rule;
        int line;
        std::string name, got;  // the variant's file name, how the validator ended
        bool must_accept = false, ok = false;
    };
    // One test at a time on each thread, its variants in turn, so that no more than a few tests
    // are held at once.
    std::vector<std::vector<Item>> per_test(tests.size());
    std::vector<char> laid_out(tests.size());  // not vector<bool>: threads set neighbours
    pool.forEach(
        tests.size(),
        [&](size_t t) {
            std::optional<ParsedTest> parsed;
            if (std::optional<std::string> bytes = runner::readFile(tests[t].path))
                parsed = parseValidTest(*bytes);
            laid_out[t] = parsed.has_value();
            if (!parsed) return;
            for (size_t rule = 0; rule < kRules.size(); ++rule) {
                for (int line :
                     mutationLines(*parsed, rule, static_cast<unsigned>(tests[t].number))) {
                    Item item{t, rule, line, "", "", false, false};
                    const Variant variant = mutate(*parsed, rule, line);
                    char name[128];
                    std::snprintf(name, sizeof name, "%03d-%s-line%d.dat", tests[t].number,
                                  kRules[rule].key, line);
                    item.name = name;
                    item.must_accept = variant.must_accept;
                    const std::string path = work_dir + "/" + item.name;
                    writeVariant(*parsed, variant, path);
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
                    per_test[t].push_back(item);
                }
            }
        },
        cost);
    std::vector<Item> items;
    for (size_t t = 0; t < tests.size(); ++t) {
        // The validator may have accepted it (a 0x1A after the last line end counts as the end);
        // the rules only know the plain layout.
        if (!laid_out[t])
            result.warnings.push_back({"test " + std::to_string(tests[t].number) +
                                           " is not in the plain layout of a test (CR LF after "
                                           "every line, nothing after the last), so it has no "
                                           "variants",
                                       ""});
        items.insert(items.end(), per_test[t].begin(), per_test[t].end());
    }

    std::vector<size_t> variants(kRules.size()), as_expected(kRules.size());
    size_t ok_count = 0;
    for (const Item& item : items) {
        ++variants[item.rule];
        if (item.ok) {
            ++as_expected[item.rule];
            ++ok_count;
            continue;
        }
        result.problems.push_back(
            {"test " + std::to_string(tests[item.test].number) + ", rule \"" +
                 kRules[item.rule].description + "\", line " + std::to_string(item.line) + ": " +
                 (item.must_accept ? "must be accepted, " : "must be rejected, ") + item.got,
             feedCommand(validator, keep.shown + "/" + item.name)});
    }
    Json rules = Json::array();
    for (size_t rule = 0; rule < kRules.size(); ++rule)
        rules.push_back(Json{{"rule", kRules[rule].key},
                             {"description", kRules[rule].description},
                             {"variants", variants[rule]},
                             {"as_expected", as_expected[rule]}});
    result.details = {{"variants", items.size()}, {"rules", rules}};
    result.summary = std::to_string(ok_count) + " of " + std::to_string(items.size()) +
                     " variants of " + std::to_string(tests.size()) +
                     " tests judged as expected, by " + std::to_string(kRules.size()) + " rules";
    return result;
}

}  // namespace package_build
