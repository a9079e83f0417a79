// Check: the validator rejects every invalid test of a folder kept in the repository, each with
// exactly the line that the folder's index expects.
#pragma once

#include <string>
#include <vector>

#include "tools/checks/check_result.h"
#include "tools/checks/package_check.h"
#include "tools/core/error.h"

namespace package_build {

struct InvalidCase {
    std::string file;      // in the folder
    std::string expected;  // the validator's whole output line, without its line end
};

struct IndexError : Error {
    using Error::Error;
};

// The index: '#' starts a comment line, blank lines are skipped; every other line is a file
// name, one blank and the expected line, in which \t, \\ and \xHH stand for a tab, a backslash
// and the byte HH. Throws IndexError "line N: ..." on the first defect.
std::vector<InvalidCase> parseInvalidIndex(const std::string& text);

// Runs the validator on every case of folder/expected.txt. A case that is accepted, rejected
// with another line, or ends otherwise is a problem; so is a file of the folder the index does
// not name, or a name without a file. Throws IndexError for an unreadable index.
CheckResult checkInvalidTests(const std::string& folder, const std::string& validator,
                              const RunValidator& validate, TaskPool& pool,
                              const TaskPool::Cost& cost = nullptr);

// The check of the package on the problem's folder of invalid inputs; off without one.
class InvalidTestsCheck : public PackageCheck {
public:
    std::string key() const override { return "invalid_tests"; }
    std::string title() const override { return "invalid tests"; }
    CheckStage stage() const override { return CheckStage::tests; }
    CheckUse use(const CheckContext& context) const override;
    CheckResult run(const CheckContext& context) const override;
};

}  // namespace package_build
