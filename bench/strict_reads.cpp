// The validator's strict reads alone, without its duplicate set: what the reading path costs.
#include <cstdint>

#include "korvex.h"
#include "validator/read_test.h"

int main() {
    registerValidation();
    readTest([](int32_t, int32_t) {});
    return 0;
}
