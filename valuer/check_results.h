#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// The verdicts of one submission: count tests, passed[k - 1] for test number k.
class CheckResults {
public:
    // Reads the count and then one triple (status, two unused numbers) per test; status 0
    // means passed. Never fails: a reading error is reported on standard error and leaves
    // count = 0 and no flags. Reads nothing after the last triple.
    explicit CheckResults(std::FILE* in);

    // Verdicts given directly, one flag per test from test 1 on.
    explicit CheckResults(std::vector<bool> verdicts);

    int32_t count = 0;
    std::vector<bool> passed;

private:
    void fail();
};
