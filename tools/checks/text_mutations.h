// The rule set "text": changes that hold for any text input. Each turns a valid test into one
// that a strict validator of a text format must reject, whatever the format: a number written
// otherwise (a leading zero, a plus sign), a blank added, doubled or made a tab, the other line
// end, no final line end, an empty line at the end, a token too many, a byte that no such text
// holds (NUL, Latin-1), nothing at all.
//
// A test is plain text: its line end is CR LF when its first line ends so, else LF; its lines
// are split on that line end (the last one may lack it), its tokens on blanks, tabs, CR and LF.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/checks/mutations.h"

namespace package_build {

const std::vector<MutationRule>& textRules();

// A test taken apart into lines and tokens once for all its variants.
struct TextTest {
    std::string bytes;
    bool crlf = false;                              // its line end is CR LF
    std::vector<size_t> line_starts;                // offset of line k + 1 at index k
    bool last_line_ended = false;                   // the last line ends with the line end
    std::vector<std::pair<size_t, size_t>> tokens;  // each token's first byte and the one past it
};
TextTest splitText(std::string bytes);

// The variants of the test by one rule of textRules(): at the first, the last and one place
// drawn by seed of those the rule has (fewer when they coincide), or once for a rule of the whole
// test; none when the test has no such place.
std::vector<Variant> textVariants(const TextTest& test, size_t rule, unsigned seed);

}  // namespace package_build
