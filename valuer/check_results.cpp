#include "valuer/check_results.h"

#include <cctype>
#include <new>
#include <utility>

namespace {

const char* const invalidAmountMessage = "invalid amount of tests\n";
const char* const unreadResultMessage = "can`t read check result\n";
const char* const notReadMessage = "! ejudge check result wasn`t read";

// Reads one integer as "%d" does: white space skipped, an optional sign, then the digits up
// to the first other byte, which is left in the stream. Unlike "%d", a value outside 32 bits
// is malformed rather than wrapped, so a huge status cannot pass for 0.
bool readNumber(std::FILE* in, int32_t& value) {
    int c = std::getc(in);
    while (c != EOF && std::isspace(c)) c = std::getc(in);
    const bool negative = c == '-';
    if (c == '-' || c == '+') c = std::getc(in);
    if (c == EOF || !std::isdigit(c)) {
        if (c != EOF) std::ungetc(c, in);
        return false;
    }
    const uint64_t limit = negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX);
    uint64_t magnitude = 0;
    for (; c != EOF && std::isdigit(c); c = std::getc(in)) {
        // Capped just above the limit: any further digits keep it there.
        magnitude = magnitude * 10 + uint64_t(c - '0');
        if (magnitude > limit) magnitude = limit + 1;
    }
    if (c != EOF) std::ungetc(c, in);
    if (magnitude > limit) return false;
    value = negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
    return true;
}

}  // namespace

CheckResults::CheckResults(std::FILE* in) {
    int32_t n = 0;
    if (!readNumber(in, n) || n <= 0) {
        std::fputs(invalidAmountMessage, stderr);
        fail();
        return;
    }
    // The flags grow with the triples actually read: a count far above the input costs nothing.
    try {
        for (int32_t k = 0; k < n; ++k) {
            int32_t status = 0, second = 0, third = 0;
            if (!readNumber(in, status) || !readNumber(in, second) || !readNumber(in, third)) {
                std::fputs(unreadResultMessage, stderr);
                fail();
                return;
            }
            passed.push_back(status == 0);
        }
    } catch (const std::bad_alloc&) {
        fail();
        return;
    }
    count = n;
}

CheckResults::CheckResults(std::vector<bool> verdicts)
    : count(int32_t(verdicts.size())), passed(std::move(verdicts)) {}

// The verdicts read so far are dropped: the submission scores as if no test had passed.
void CheckResults::fail() {
    count = 0;
    std::vector<bool>().swap(passed);
    std::fputs(notReadMessage, stderr);
}
