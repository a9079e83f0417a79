/*
 * Matches a pattern against the front of some data with the C library's regcomp and regexec.
 * matchLength asks compiled for the pattern's regex: a cached one comes back at once, while a new
 * pattern goes through checkPattern, is wrapped in an anchored group, compiled and stored.
 * checkPattern walks the pattern once, estimating its size with the intervals written out.
 * Refusals and compile errors leave through refuse as an EvalError before anything is cached, so a
 * bad pattern is checked again on each use.
 */
#include "checktestdata/regex.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "checktestdata/value.h"

namespace ctd {

namespace {

constexpr size_t kMaxCached = 256;

[[noreturn]] void refuse(const std::string& pattern, const std::string& why) {
    throw EvalError("the regular expression " + quoted(pattern) + " " + why);
}

// The end of the bracket expression that starts at p[i] == '[', or p.size() when it is open
// (regcomp then says so).
size_t bracketEnd(const std::string& p, size_t i) {
    size_t j = i + 1;
    if (j < p.size() && p[j] == '^') ++j;
    // A ']' straight after '[' or '[^' is a member of the set, not its end: []a] ends at the
    // second ']'.
    if (j < p.size() && p[j] == ']') ++j;
    while (j < p.size() && p[j] != ']') {
        if (p[j] == '[' && j + 1 < p.size() &&
            (p[j + 1] == '.' || p[j + 1] == ':' || p[j + 1] == '=')) {
            // A class holds a ']' of its own, so it is skipped whole: in [[:alpha:]] the search
            // finds ":]" at index 8 and goes on at 10, the real end.
            size_t close = p.find(std::string{p[j + 1], ']'}, j + 2);
            if (close == std::string::npos) return p.size();
            j = close + 2;
        } else {
            ++j;
        }
    }
    return j;
}

// Reads an interval {m}, {m,} or {m,n} at p[i] == '{'; false when it is none (then '{' is an
// ordinary character to the expression's reader as well as to this check).
bool interval(const std::string& p, size_t& i, size_t& count) {
    size_t j = i + 1, m = 0, n = 0;
    bool digits = false, comma = false, upper = false;
    for (; j < p.size() && p[j] >= '0' && p[j] <= '9'; ++j) {
        // Capped so that a long run of digits cannot wrap around to a small count; the cap is
        // still far above kMaxRegexCopies.
        m = std::min<size_t>(m * 10 + (p[j] - '0'), 100000);
        digits = true;
    }
    if (j < p.size() && p[j] == ',') {
        comma = true;
        for (++j; j < p.size() && p[j] >= '0' && p[j] <= '9'; ++j) {
            n = std::min<size_t>(n * 10 + (p[j] - '0'), 100000);
            upper = true;
        }
    }
    if (!digits || j >= p.size() || p[j] != '}') return false;
    // At least 1, since the caller subtracts 1: {0} adds no copies, {2,5} counts as 5 and {3,} as
    // 3.
    count = std::max<size_t>(1, (comma && upper) ? std::max(m, n) : m);
    i = j + 1;
    return true;
}

void checkPattern(const std::string& p) {
    if (p.size() > kMaxRegexLength) {
        refuse(p, "is longer than " + std::to_string(kMaxRegexLength) + " bytes");
    }
    // regcomp gets the pattern through c_str() and would stop reading at the NUL.
    if (p.find('\0') != std::string::npos) refuse(p, "holds a NUL byte");
    // The size of each open group so far, and of the last atom (what a repetition repeats).
    std::vector<size_t> group{0};
    size_t last = 0, copies = 0;
    for (size_t i = 0; i < p.size();) {
        char c = p[i];
        if (c == '\\') {
            if (i + 1 < p.size() && p[i + 1] >= '1' && p[i + 1] <= '9') {
                refuse(p, "has a backreference, which extended regular expressions do not have");
            }
            i += 2;
            last = 1;
            group.back() += 1;
        } else if (c == '[') {
            i = bracketEnd(p, i) + 1;
            last = 1;
            group.back() += 1;
        } else if (c == '(') {
            // group also holds the top level, so its size is the open parentheses plus one: the
            // 100th may open, the 101st is refused.
            if (group.size() > kMaxRegexNesting) {
                refuse(p, "nests deeper than " + std::to_string(kMaxRegexNesting) + " groups");
            }
            group.push_back(0);
            last = 0;
            ++i;
        } else if (c == ')') {
            // The wrapping in compiled needs this too: a)|(b would become ^(a)|(b), whose second
            // branch is not anchored.
            if (group.size() == 1) refuse(p, "closes a parenthesis that it did not open");
            last = std::max<size_t>(1, group.back());
            group.pop_back();
            group.back() += last;
            ++i;
        } else if (c == '{') {
            size_t count = 0;
            if (interval(p, i, count)) {
                // In (ab){3}{2} the atom starts at size 2: the first interval adds 4 copies and
                // makes it 6, the second adds 6 more, so copies is 10.
                copies += last * (count - 1);
                group.back() += last * (count - 1);
                last *= count;
            } else {
                ++i;
                last = 1;
                group.back() += 1;
            }
        } else {
            if (c != '*' && c != '+' && c != '?' && c != '|' && c != '^' && c != '$') {
                last = 1;
                group.back() += 1;
            } else if (c == '|') {
                last = 0;
            }
            ++i;
        }
        if (copies > kMaxRegexCopies) {
            refuse(p, "repeats more than " + std::to_string(kMaxRegexCopies) +
                          " copies of its parts in intervals {m,n}");
        }
    }
    if (group.size() > 1) refuse(p, "leaves a parenthesis open");
}

}  // namespace

const RegexMatcher::Compiled& RegexMatcher::compiled(const std::string& pattern) {
    auto found = cache_.find(pattern);
    if (found != cache_.end()) return *found->second;
    checkPattern(pattern);
    auto c = std::make_unique<Compiled>();
    // Anchored at the start; the group keeps a top-level | inside the anchor.
    std::string anchored = "^(" + pattern + ")";
    int status = regcomp(&c->re, anchored.c_str(), REG_EXTENDED);
    if (status != 0) {
        char why[256];
        regerror(status, &c->re, why, sizeof why);
        refuse(pattern, std::string("does not compile: ") + why);
    }
    c->made = true;
    // Clearing destroys every regex handed out before, so a reference from compiled holds only
    // until the next call.
    if (cache_.size() >= kMaxCached) cache_.clear();
    return *cache_.emplace(pattern, std::move(c)).first->second;
}

long RegexMatcher::matchLength(const std::string& pattern, std::string_view text) {
    const Compiled& c = compiled(pattern);
    regmatch_t m[1];
    // REG_STARTEND takes the range to search from m[0], so the data needs no closing NUL and may
    // contain NUL bytes.
    m[0].rm_so = 0;
    m[0].rm_eo = static_cast<regoff_t>(std::min<size_t>(text.size(), INT_MAX));
    static const char kEmpty[] = "";
    const char* start = text.empty() ? kEmpty : text.data();
    if (regexec(&c.re, start, 1, m, REG_STARTEND) != 0 || m[0].rm_so != 0) return -1;
    return m[0].rm_eo;
}

}  // namespace ctd
