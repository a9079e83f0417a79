// The validator's strict reads alone, without its duplicate set: what the reading path costs.
#include <cstdint>

#include "korvex.h"

int main() {
    registerValidation();
    const int32_t n = inStream.readInt(1, 100000);
    inStream.readEoln();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t l = inStream.readInt(-1000000000, 1000000000);
        inStream.readSpace();
        inStream.readInt(l + 1, 1000000000);
        inStream.readEoln();
    }
    inStream.readEof();
    return 0;
}
