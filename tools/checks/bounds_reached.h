// Check: which bounds of the validator's named reads the tests reach, for any validator built on
// korvex. Run with --bounds=<file>, the validator writes per name the values it read and the
// bounds it checked them against (docs/korvex.md, "Bounds the tests reach"); one such file per
// test is read here, and every bound that no test reaches is a warning.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "tools/checks/check_result.h"
#include "tools/checks/package_check.h"
#include "tools/core/error.h"

namespace package_build {

// A value of a bounds file: an integer, exact, or a real.
using BoundValue = std::variant<long long, double>;
// As messages show it: an integer in decimal, a real in the fewest digits that read back to it.
std::string boundText(const BoundValue& value);

// One line of a bounds file: the values of one name and kind that one test's validator run read.
struct ReadBounds {
    std::string name;  // as the validator gave it, %XX decoded
    bool real = false;
    long long count = 0;  // values read
    BoundValue smallest, largest;
    BoundValue lowest_lower, highest_lower;  // the lower bounds they were checked against
    BoundValue lowest_upper, highest_upper;  // the upper bounds
    bool lower_reached = false;              // some value equalled its own read's lower bound
    bool upper_reached = false;              // and some its upper bound
};

struct BoundsFileError : Error {
    using Error::Error;
};

// The lines of the bounds file at path, in its order. A file that is missing, incomplete or not
// of the format throws BoundsFileError: "<path>: line 3: <what was expected>".
std::vector<ReadBounds> readBoundsFile(const std::string& path);
// The same from a file's bytes; name names the file in the errors.
std::vector<ReadBounds> parseBoundsFile(const std::string& bytes, const std::string& name);

// One test's bounds file, read.
struct TestBounds {
    int test = 0;
    std::vector<ReadBounds> reads;
    std::string error;     // why the file could not be read; empty when it was
    bool missing = false;  // there is no file at all: the validator writes none
};
// Reads the bounds file of a test, never throwing: a file that cannot be read is an error.
TestBounds testBounds(int test, const std::string& path);

// One bound of one name over all tests, as the report records it.
struct BoundReached {
    BoundValue lowest, highest;  // the bound, as the reads gave it: equal when it is fixed
    std::vector<int> tests;      // the tests that reach it
};
void to_json(Json& json, const BoundReached& bound);
// One name and kind over all tests, as the report records it.
struct NameReached {
    std::string name;
    bool real = false;
    long long values = 0;    // read in all tests together
    std::vector<int> tests;  // the tests that read it
    BoundValue smallest, largest;
    int smallest_test = 0, largest_test = 0;  // the first test with that value
    BoundReached lower, upper;
};
void to_json(Json& json, const NameReached& name);

// The check over the tests' files: a warning for every bound of every name that no test reaches,
// naming the read and the bound with the tests' extreme ("n: no test reaches the upper bound
// 100000; the largest n is 99000, in test 12"), and one when no test recorded a named read. A
// file that could not be read is a problem, since its test goes unchecked.
CheckResult checkBoundsReached(const std::vector<TestBounds>& tests);

// The check of the package on what the validator recorded of its named reads, where the problem
// asks for it (checks.limits_reached: bounds); off where the validator wrote no record.
class BoundsReachedCheck : public PackageCheck {
public:
    std::string key() const override { return "bounds_reached"; }
    std::string title() const override { return "bounds reached"; }
    CheckStage stage() const override { return CheckStage::tests; }
    CheckUse use(const CheckContext& context) const override;
    CheckResult run(const CheckContext& context) const override;
};

}  // namespace package_build
