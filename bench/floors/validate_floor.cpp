// The floor of the validator: the same byte checks by hand over the whole input read at once,
// with the validator's own duplicate set (left out when built with NO_SET, the floor of the
// strict reads alone). Exit 0 for a valid test, 3 otherwise; no message.
#include <unistd.h>

#include <cstdint>

#include "bench/floors/read_file.h"
#include "validator/segment_set.h"

namespace {

Bytes input;
size_t pos = 0;

[[noreturn]] void reject() { _exit(3); }

// A canonical decimal (optional minus, no leading zero, no -0) in [lo, hi].
int64_t number(int64_t lo, int64_t hi) {
    const bool minus = pos < input.size && input.data[pos] == '-';
    pos += minus;
    const size_t first = pos;
    int64_t value = 0;
    while (pos < input.size && input.data[pos] >= '0' && input.data[pos] <= '9' && pos - first < 11)
        value = value * 10 + (input.data[pos++] - '0');
    const size_t digits = pos - first;
    if (digits == 0 || (input.data[first] == '0' && (digits > 1 || minus))) reject();
    if (pos < input.size && input.data[pos] >= '0' && input.data[pos] <= '9') reject();
    if (minus) value = -value;
    if (value < lo || value > hi) reject();
    return value;
}

void expect(char c) {
    if (pos >= input.size || input.data[pos] != c) reject();
    ++pos;
}

#ifndef NO_SET
SegmentSet seen;
#endif

}  // namespace

int main() {
    input = readAll(0);
    const int64_t n = number(1, 100000);
    expect('\r');
    expect('\n');
    for (int64_t i = 0; i < n; ++i) {
        const int64_t l = number(-1000000000, 1000000000);
        expect(' ');
        const int64_t r = number(l + 1, 1000000000);
        expect('\r');
        expect('\n');
#ifndef NO_SET
        if (!seen.insert(int32_t(l), int32_t(r))) reject();
#else
        (void)r;
#endif
    }
    if (pos != input.size) reject();
    return 0;
}
