// REGEX's matching: POSIX extended regular expressions through the C library's regcomp and
// regexec, anchored at the current place of the data and leftmost-longest, '.' matching a
// newline too. A pattern is checked before it is compiled, so that no pattern a program holds
// can make the compiler recurse or grow without bound: backreferences (which the extended syntax
// does not have, and which make matching exponential), deep nesting and intervals that
// multiply out past a limit are refused.
#pragma once

#include <regex.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ctd {

constexpr size_t kMaxRegexLength = 100000;  // bytes of a pattern
constexpr size_t kMaxRegexNesting = 100;    // parentheses inside parentheses
// Copies that the intervals {m,n} add, nested ones multiplied: the matcher writes each out, and
// its time and memory grow with them (a{1,10000} takes gigabytes, (a?){2000} seconds per
// hundred kilobytes of data).
constexpr size_t kMaxRegexCopies = 1000;

class RegexMatcher {
public:
    // The length of the longest match of pattern at the start of text, or -1 when none starts
    // there. Throws EvalError when the pattern is refused or does not compile.
    long matchLength(const std::string& pattern, std::string_view text);

private:
    struct Compiled {
        regex_t re;
        bool made = false;  // regcomp succeeded, so regfree is due
        ~Compiled() {
            if (made) regfree(&re);
        }
    };
    const Compiled& compiled(const std::string& pattern);
    std::unordered_map<std::string, std::unique_ptr<Compiled>> cache_;
};

}  // namespace ctd
