/*
 * Turns the bounds files of the tests into one result that lists the bounds no test meets.
 * parseBoundsFile checks the frame of a file and hands each line between header and end to
 * parseLine, which yields a ReadBounds or throws; testBounds catches that error and keeps it with
 * the test's number. checkBoundsReached merges the reads of all tests by kind and name, then
 * derives warnings, summary and details. BoundsReachedCheck works on such TestBounds taken from
 * the context: use decides whether the check applies, run does the merging.
 */
#include "tools/checks/bounds_reached.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "runner/read_file.h"

namespace package_build {
namespace {

const char* const kHeader = "korvex-bounds 1";
const char* const kEnd = "end";
// Kind, name, count, six values and two flags: 3 + 6 + 2. parseLine's indexes 3 + i and 9 + i
// depend on this layout.
const size_t kFields = 11;

// Keeps empty pieces, so n separators give n + 1 parts. Two blanks in a row therefore make an
// empty field and a wrong field count, and empty text gives one empty part, so the result always
// has a first element.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The name a field holds, its %XX decoded; nothing for a field the file cannot hold.
std::optional<std::string> decodedName(const std::string& field) {
    std::string name;
    for (size_t i = 0; i < field.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(field[i]);
        if (byte <= ' ' || byte >= 0x7F) return std::nullopt;
        if (field[i] != '%') {
            name += field[i];
            continue;
        }
        // Both digits must lie inside the field: in "a%4" the percent sign is at 1 and the size is
        // 3, so 1 + 2 >= 3 refuses it.
        if (i + 2 >= field.size()) return std::nullopt;
        const int high = hexDigit(field[i + 1]), low = hexDigit(field[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // %41 gives 4 * 16 + 1 = 65, the letter A. The decoded byte is not checked again, so a
        // name can hold blanks or control bytes once decoded.
        name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (name.empty()) return std::nullopt;
    return name;
}

// Gives nothing unless the entire field is one number of the wanted kind. The kind also fixes
// which alternative the BoundValue holds, which matters because a variant compares the alternative
// before the value.
std::optional<BoundValue> valueOf(const std::string& field, bool real) {
    if (field.empty()) return std::nullopt;
    if (!real) {
        long long value = 0;
        const char* const end = field.data() + field.size();
        // from_chars takes no leading '+' or blank and reports overflow, so 9223372036854775808 is
        // refused, not clipped. A stop before the end refuses "12x".
        const auto [stop, error] = std::from_chars(field.data(), end, value);
        if (error != std::errc() || stop != end) return std::nullopt;
        return BoundValue(value);
    }
    // strtod skips white space before a number; the file has none.
    if (std::isspace(static_cast<unsigned char>(field[0]))) return std::nullopt;
    // strtod also reads "inf" and "nan". Infinities are kept, while a nan makes every <= false and
    // so fails parseLine's test that values and bounds fit together.
    char* stop = nullptr;
    const double value = std::strtod(field.c_str(), &stop);
    if (stop != field.c_str() + field.size()) return std::nullopt;
    return BoundValue(value);
}

ReadBounds parseLine(const std::string& line, const std::string& where) {
    // Always throws, which is why the code after each check can use the optional or the field
    // without another test.
    auto fail = [&](const std::string& what) { throw BoundsFileError(where + ": " + what); };
    const std::vector<std::string> fields = split(line, ' ');
    // Must come before any indexing, since the rest reads fields[0] to fields[10] unchecked.
    if (fields.size() != kFields)
        fail("expected " + std::to_string(kFields) +
             " fields separated by one blank (kind, name, count, smallest, largest, lowest and "
             "highest lower bound, lowest and highest upper bound, lower and upper reached), "
             "found " +
             std::to_string(fields.size()));
    ReadBounds read;
    if (fields[0] != "int" && fields[0] != "real")
        fail("expected the kind int or real, found \"" + fields[0] + "\"");
    read.real = fields[0] == "real";
    const std::optional<std::string> name = decodedName(fields[1]);
    if (!name)
        fail("expected a name of bytes '!' to '~' with %XX for others, found \"" + fields[1] +
             "\"");
    read.name = *name;
    // The count is an integer for both kinds, hence false here; std::get<long long> then cannot
    // throw.
    const std::optional<BoundValue> count = valueOf(fields[2], false);
    if (!count || std::get<long long>(*count) < 1)
        fail("expected a count of at least 1, found \"" + fields[2] + "\"");
    read.count = std::get<long long>(*count);

    // names[i], values[i] and fields[3 + i] go together, so a change of order in one needs the
    // same in the others: i = 3 is the highest lower bound, from field 6.
    const char* const names[] = {"smallest value",     "largest value",
                                 "lowest lower bound", "highest lower bound",
                                 "lowest upper bound", "highest upper bound"};
    BoundValue* const values[] = {&read.smallest,      &read.largest,      &read.lowest_lower,
                                  &read.highest_lower, &read.lowest_upper, &read.highest_upper};
    for (size_t i = 0; i < 6; ++i) {
        const std::optional<BoundValue> value = valueOf(fields[3 + i], read.real);
        if (!value)
            fail(std::string("expected ") + (read.real ? "a real" : "an integer") + " for the " +
                 names[i] + ", found \"" + fields[3 + i] + "\"");
        *values[i] = *value;
    }
    // Checked before the comparisons with "1" below, which would quietly take any other text for
    // not reached.
    for (size_t i = 0; i < 2; ++i) {
        const std::string& flag = fields[9 + i];
        if (flag != "0" && flag != "1")
            fail(std::string("expected 0 or 1 for whether the ") + (i == 0 ? "lower" : "upper") +
                 " bound is reached, found \"" + flag + "\"");
    }
    read.lower_reached = fields[9] == "1";
    read.upper_reached = fields[10] == "1";
    // Each value lies within its own read's bounds, so the extremes do within theirs.
    if (!(read.lowest_lower <= read.smallest && read.smallest <= read.largest &&
          read.largest <= read.highest_upper && read.lowest_lower <= read.highest_lower &&
          read.lowest_upper <= read.highest_upper))
        fail("the values and bounds of " + read.name +
             " do not fit together (lowest lower <= smallest <= largest <= highest upper)");
    return read;
}

std::string kindText(bool real) { return real ? "real" : "int"; }

// A value for report.json; JSON has no infinities, so those are written as the file writes them.
Json jsonOf(const BoundValue& value) {
    if (const long long* integer = std::get_if<long long>(&value)) return *integer;
    const double real = std::get<double>(value);
    return std::isfinite(real) ? Json(real) : Json(boundText(value));
}

}  // namespace

std::string boundText(const BoundValue& value) {
    if (const long long* integer = std::get_if<long long>(&value)) return std::to_string(*integer);
    const double real = std::get<double>(value);
    char text[64];
    // Tries more digits until the text reads back as the same double: 0.34 gives "0.3", which
    // differs, then "0.34". 17 significant digits tell any two doubles apart, so the last try is
    // enough for every finite value.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, real);
        if (std::strtod(text, nullptr) == real) break;
    }
    return text;
}

std::vector<ReadBounds> parseBoundsFile(const std::string& bytes, const std::string& name) {
    std::vector<std::string> lines = split(bytes, '\n');
    // A complete file ends with a line end, after which split finds an empty piece.
    const bool ended = lines.size() >= 2 && lines.back().empty();
    if (ended) lines.pop_back();
    // lines[0] exists even for an empty file, which therefore fails here. The comparison takes the
    // whole line, so a '\r' left before the line end fails too.
    if (lines[0] != kHeader)
        throw BoundsFileError(name + ": line 1: expected \"" + kHeader +
                              "\", the first line of a bounds file");
    std::vector<ReadBounds> reads;
    // The kind is part of the key: an int n and a real n may both be listed, but neither twice.
    std::map<std::pair<bool, std::string>, size_t> seen;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string where = name + ": line " + std::to_string(i + 1);
        if (lines[i] == kEnd) {
            if (i + 1 < lines.size()) throw BoundsFileError(where + ": nothing may follow \"end\"");
            // An "end" without its line end counts as cut off, and the break leads to the error
            // for an incomplete file.
            if (!ended) break;
            return reads;
        }
        ReadBounds read = parseLine(lines[i], where);
        // The pair takes a copy of the name, so read still holds it for the message and for the
        // move below.
        if (!seen.emplace(std::pair(read.real, read.name), i).second)
            throw BoundsFileError(where + ": " + kindText(read.real) + " " + read.name +
                                  " is listed twice");
        reads.push_back(std::move(read));
    }
    throw BoundsFileError(name + ": incomplete: it does not end with the line \"end\"");
}

std::vector<ReadBounds> readBoundsFile(const std::string& path) {
    const std::optional<std::string> bytes = runner::readFile(path);
    if (!bytes)
        throw BoundsFileError(path +
                              ": cannot be read (the validator wrote no record: a korvex validator "
                              "writes one where it registers with registerValidation(argc, argv))");
    return parseBoundsFile(*bytes, path);
}

TestBounds testBounds(int test, const std::string& path) {
    TestBounds bounds;
    bounds.test = test;
    try {
        // Assigned only if parsing succeeds, so a test with an error has no reads, not even those
        // before the bad line.
        bounds.reads = readBoundsFile(path);
    } catch (const BoundsFileError& error) {
        bounds.error = error.what();
        std::error_code ignored;
        // Tells a file that is absent from one that exists but is damaged; BoundsReachedCheck::use
        // switches the check off only for the former. The error_code overload keeps a failing
        // lookup from throwing.
        bounds.missing = !std::filesystem::exists(path, ignored);
    }
    return bounds;
}

void to_json(Json& json, const BoundReached& bound) {
    json = {{"lowest", jsonOf(bound.lowest)},
            {"highest", jsonOf(bound.highest)},
            {"tests", bound.tests}};
}

void to_json(Json& json, const NameReached& name) {
    json = {{"name", name.name},
            {"kind", kindText(name.real)},
            {"values", name.values},
            {"tests", name.tests},
            {"smallest", jsonOf(name.smallest)},
            {"smallest_test", name.smallest_test},
            {"largest", jsonOf(name.largest)},
            {"largest_test", name.largest_test},
            {"lower_bound", name.lower},
            {"upper_bound", name.upper}};
}

// Works in two passes: the first merges the reads test by test, the second judges each bound. The
// second cannot start earlier, as a later test may still reach a bound or widen its range.
CheckResult checkBoundsReached(const std::vector<TestBounds>& tests) {
    CheckResult result;
    result.key = "bounds_reached";
    result.title = "bounds reached";

    std::vector<NameReached> names;  // in the order of their first read
    // Holds positions in names, not pointers, because names moves its elements as it grows.
    std::map<std::pair<bool, std::string>, size_t> index;
    size_t recorded = 0;
    for (const TestBounds& test : tests) {
        // Such a test becomes a problem and is left out of recorded, so the summary shows the gap,
        // as in "5 of 6 tests".
        if (!test.error.empty()) {
            result.problems.push_back(
                {"test " + std::to_string(test.test) + ": " + test.error, ""});
            continue;
        }
        ++recorded;
        for (const ReadBounds& read : test.reads) {
            // names.size() is the position a new name is about to take; for a known key emplace
            // changes nothing and at points to the old position.
            const auto [at, fresh] = index.emplace(std::pair(read.real, read.name), names.size());
            if (fresh) {
                NameReached name;
                name.name = read.name;
                name.real = read.real;
                name.smallest = read.smallest;
                name.largest = read.largest;
                // The first read seeds the extremes and both bounds. Its count and tests are added
                // below, in the same way as for later reads.
                name.smallest_test = name.largest_test = test.test;
                name.lower = {read.lowest_lower, read.highest_lower, {}};
                name.upper = {read.lowest_upper, read.highest_upper, {}};
                names.push_back(name);
            }
            // Taken after the push_back above, which could leave an earlier reference dangling.
            NameReached& name = names[at->second];
            name.values += read.count;
            name.tests.push_back(test.test);
            // Strictly less, so the first test keeps the credit on a tie: if tests 3 and 7 both
            // have the smallest value 1, test 3 is named. The key includes the kind, so integers
            // meet only integers here.
            if (read.smallest < name.smallest) {
                name.smallest = read.smallest;
                name.smallest_test = test.test;
            }
            if (name.largest < read.largest) {
                name.largest = read.largest;
                name.largest_test = test.test;
            }
            // Treats both sides alike. The tuples hold pointers, so the copies made by auto still
            // write to name.
            for (auto [bound, lowest, highest, reached] :
                 {std::tuple{&name.lower, &read.lowest_lower, &read.highest_lower,
                             read.lower_reached},
                  std::tuple{&name.upper, &read.lowest_upper, &read.highest_upper,
                             read.upper_reached}}) {
                // Widens the range of the bound: an upper bound of 1000 in test 1 and 100000 in
                // test 2 ends as 1000 to 100000.
                if (*lowest < bound->lowest) bound->lowest = *lowest;
                if (bound->highest < *highest) bound->highest = *highest;
                // The flag compares values with the bound of their own read, so with a varying
                // bound, meeting it once at any of its values is enough.
                if (reached) bound->tests.push_back(test.test);
            }
        }
    }

    // A name read both as an integer and as a real is told apart by its kind.
    std::map<std::string, int> kinds;
    for (const NameReached& name : names) ++kinds[name.name];
    size_t reached = 0;
    for (const NameReached& name : names) {
        const std::string shown =
            kinds[name.name] > 1 ? name.name + " (" + kindText(name.real) + ")" : name.name;
        for (const auto& [bound, side, extreme, value, test] :
             {std::tuple{&name.lower, "lower", "smallest", &name.smallest, name.smallest_test},
              std::tuple{&name.upper, "upper", "largest", &name.largest, name.largest_test}}) {
            if (!bound->tests.empty()) {
                // Counted per side, so at most twice per name, to match the 2 * names.size() of
                // the summary.
                ++reached;
                continue;
            }
            // A fixed bound reads "the upper bound 100000", a varying one "its upper bound, which
            // ranges from 1000 to 100000".
            const std::string which =
                bound->lowest == bound->highest
                    ? std::string("the ") + side + " bound " + boundText(bound->lowest)
                    : std::string("its ") + side + " bound, which ranges from " +
                          boundText(bound->lowest) + " to " + boundText(bound->highest);
            result.warnings.push_back({shown + ": no test reaches " + which + "; the " + extreme +
                                           " " + name.name + " is " + boundText(*value) +
                                           ", in test " + std::to_string(test),
                                       ""});
        }
    }
    // Needs at least one file that was read; if all failed, their problems already explain the
    // lack of names.
    if (names.empty() && recorded > 0)
        result.warnings.push_back(
            {"the validator recorded no named reads in any test: name its range-checked reads, as "
             "in readInt(1, 100000, \"n\"), to have their bounds checked",
             ""});

    result.summary = std::to_string(reached) + " of " + std::to_string(2 * names.size()) +
                     " bounds reached, " + std::to_string(names.size()) +
                     (names.size() == 1 ? " name" : " names") + " read in " +
                     std::to_string(recorded) + " of " + std::to_string(tests.size()) + " tests";
    result.details = {{"names", names}};
    return result;
}

CheckUse BoundsReachedCheck::use(const CheckContext& context) const {
    if (context.problem.checks.limits_reached.empty())
        return CheckUse::off("checks.limits_reached is none");
    // A validator that writes no file at all (not built on korvex, or registered without its
    // command line): the check cannot be had.
    const std::vector<TestBounds>& bounds = context.bounds;
    // True only if every file is absent. If some tests have one, the check runs and each absent
    // file becomes a problem. all_of is also true for no tests, which the next condition covers as
    // well.
    const bool none = std::all_of(bounds.begin(), bounds.end(),
                                  [](const TestBounds& test) { return test.missing; });
    if (bounds.empty() || none)
        return CheckUse::off(
            "the validator wrote no record of its reads: a korvex validator writes one where it "
            "registers with registerValidation(argc, argv); for any other, "
            "checks.limits_reached: none");
    return CheckUse::run();
}

CheckResult BoundsReachedCheck::run(const CheckContext& context) const {
    return checkBoundsReached(context.bounds);
}

}  // namespace package_build
