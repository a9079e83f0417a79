// How ejudge and CMS judge one run of a submission, as the exports let them: ejudge's status, which
// its valuer reads, and the CMS checker's outcome.
#pragma once

#include <optional>
#include <string>

namespace package_export {

// ejudge's run statuses, as its valuer reads them.
enum EjudgeStatus {
    ejudgeOK = 0,
    ejudgeRunTimeError = 2,
    ejudgeTimeLimit = 3,
    ejudgePresentationError = 4,
    ejudgeWrongAnswer = 5,
    ejudgeCheckFailed = 6,
    ejudgeMemoryLimit = 12,
};

struct ExportJudgement {
    EjudgeStatus ejudge = ejudgeCheckFailed;
    double cms = 0;           // the CMS outcome, 0.0 to 1.0
    bool cms_failed = false;  // the CMS checker failed: a non-zero exit, no score, or a message
                              // that CMS refuses
    std::string cms_message;  // the CMS checker's first line of standard error, or why CMS
                              // refuses it
    // Where the problem package is exported: whether its output validator accepted the output
    // (nothing when it failed), and what it said.
    bool package_judged = false;
    std::optional<bool> package_accepted;
    std::string package_message;
};

}  // namespace package_export
