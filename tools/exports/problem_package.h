// The export in the problem package format (2025-09), which DOMjudge and Kattis import:
// package/problem_package/<name>/ with problem.yaml, the tests under data/, the checker's
// sources as its output validator, the validator's as its input validator, the statement and
// the reference submission; and the judging of one run by
// that format's output-validator protocol, so that the build can show that such a system judges
// every run as the package does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runner/limited_run.h"
#include "tools/core/program_runner.h"
#include "tools/problem/problem.h"

namespace package_export {

// A file of a program and the name it takes inside the program's folder of the package.
struct PackageFile {
    std::string name;  // "checker.cpp"; a path for a submission's file in a subfolder
    std::filesystem::path from;
};

// A submission of the package: submissions/<kind>/ holds its file, or a folder <name>/ with its
// files when it has several.
struct PackageSubmission {
    std::string kind = "accepted";  // a folder of submissions/
    std::string name;               // the submission's name, for a submission of several files
    std::vector<PackageFile> files;
};

struct ProblemPackageSettings {
    std::string name;        // the problem's title
    std::string short_name;  // the package folder's name is made from it, and so is the uuid
    std::string uuid;        // empty: made from short_name
    std::filesystem::path tests_dir;  // NNN.dat and NNN.ans, as the package build writes them
    std::string input = "stdin", output = "stdout";   // or the files that submissions read, write
    std::vector<package_build::ProblemGroup> groups;  // in test order, together every test once
    double time_limit = 1;                            // CPU seconds per test
    uint64_t memory_mib = 0, output_mib = 0;          // 0: left to the system
    std::filesystem::path korvex_header;              // the single-file korvex.h
    std::vector<PackageFile> checker;                 // the checker's sources
    std::vector<PackageFile> validator;               // the validator's sources; empty: none
    std::filesystem::path statement_pdf;              // the statement as a page; empty: none
    std::vector<PackageSubmission> submissions;       // the reference submission, where it has one
};

// Why the problem cannot be written in the format (a problem whose submissions read or write
// files, a gate behind a group scored test by test, ...), or nothing when it can.
std::optional<std::string> problemPackageRefusal(const ProblemPackageSettings& settings);

// The package folder's name: the short name lower-cased, with every byte but a-z and 0-9 left
// out, as the format requires of it.
std::string packageFolderName(const std::string& short_name);

// A name-based (version 5) uuid of the short name, so that the same problem keeps its uuid and
// its package the same bytes from build to build.
std::string problemUuid(const std::string& short_name);

// Writes <out>/problem_package/<folder>/, built beside its place and moved in whole; returns
// its path. ExportError with the reason when the problem cannot be written in the format, or
// when a file cannot be made.
std::filesystem::path writeProblemPackage(const std::filesystem::path& out,
                                          const ProblemPackageSettings& settings);

// What an output validator said of one run's output.
struct OutputValidatorJudgement {
    enum class Result { accepted, rejected, failed } result = Result::failed;
    std::string message;  // judgemessage.txt (at most 1 MiB); for a failure without one, why
    std::optional<double> score_multiplier;  // score_multiplier.txt, when it holds a number
};

// Runs checker (built with PROBLEM_PACKAGE) on one output as the format runs an output
// validator: "checker input answer feedback/ < output" in folder, where feedback/ is made
// anew, through runner. Exit 42 is accepted, 43 rejected, anything else (a signal, a time-out) a
// failure.
OutputValidatorJudgement judgeAsOutputValidator(const std::filesystem::path& checker,
                                                const std::filesystem::path& input,
                                                const std::filesystem::path& answer,
                                                const std::filesystem::path& output,
                                                const std::filesystem::path& folder,
                                                const runner::Limits& limits,
                                                const package_build::ProgramRunner& runner);

}  // namespace package_export
