#include "tools/exports/problem_package.h"

#include <uuid/uuid.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "runner/read_file.h"
#include "tools/core/folder_in_place.h"
#include "tools/core/test_names.h"
#include "tools/exports/cms.h"

namespace fs = std::filesystem;
using package_build::ProblemGroup;

namespace package_export {
namespace {

// Every file and folder name of a package, as the format allows them.
bool allowedName(const std::string& name) {
    static const std::regex allowed("[a-zA-Z0-9_][a-zA-Z0-9_.-]{0,254}");
    return std::regex_match(name, allowed);
}

// A relative path made of allowed names only.
bool allowedPath(const std::string& path) {
    if (path.empty()) return false;
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (!allowedName(path.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

// The first group is the sample when it is worth nothing and others follow it.
bool hasSample(const ProblemPackageSettings& settings) {
    return settings.groups.size() > 1 && settings.groups[0].points == 0;
}

bool scoring(const ProblemPackageSettings& settings) {
    return std::any_of(settings.groups.begin(), settings.groups.end(),
                       [](const ProblemGroup& group) { return group.points != 0; });
}

// Where each group's tests go under data/: "sample", or "secret/<folder>". The format takes
// groups in the order of their names and lets a group require only groups named before it, so
// the names are kept where they already sort in test order and numbered in front otherwise.
std::vector<std::string> groupPaths(const ProblemPackageSettings& settings) {
    const size_t first_secret = hasSample(settings) ? 1 : 0;
    const size_t secret = settings.groups.size() - first_secret;
    bool sorted = true;
    for (size_t g = first_secret + 1; g < settings.groups.size(); ++g)
        sorted = sorted && settings.groups[g - 1].name < settings.groups[g].name;
    const int width = secret < 10 ? 1 : secret < 100 ? 2 : 3;
    std::vector<std::string> paths;
    if (first_secret) paths.push_back("sample");
    for (size_t g = first_secret; g < settings.groups.size(); ++g) {
        char place[16];
        std::snprintf(place, sizeof place, "%0*d-", width, static_cast<int>(g - first_secret + 1));
        paths.push_back("secret/" + (sorted ? "" : std::string(place)) + settings.groups[g].name);
    }
    return paths;
}

int testCount(const ProblemPackageSettings& settings) {
    return settings.groups.empty() ? 0 : settings.groups.back().last;
}

// A test's file name in the package: its number, with as many digits as the last test's (at
// least three), so that the names sort in test order.
std::string testName(int test, int tests) {
    const int width = std::max(3, static_cast<int>(std::to_string(tests).size()));
    char name[32];
    std::snprintf(name, sizeof name, "%0*d", width, test);
    return name;
}

// A number as YAML writes it plainly: 1, 0.5, 2.25.
std::string plainNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string problemYaml(const ProblemPackageSettings& settings) {
    YAML::Emitter yaml;
    yaml << YAML::BeginMap;
    yaml << YAML::Key << "problem_format_version" << YAML::Value << "2025-09";
    if (scoring(settings)) yaml << YAML::Key << "type" << YAML::Value << "scoring";
    // The emitter writes a name such as 2048 or Yes plain, which a YAML 1.1 reader takes for
    // another type.
    yaml << YAML::Key << "name" << YAML::Value;
    if (!plainYamlScalar(settings.name)) yaml << YAML::DoubleQuoted;
    yaml << settings.name;
    yaml << YAML::Key << "uuid" << YAML::Value
         << (settings.uuid.empty() ? problemUuid(settings.short_name) : settings.uuid);
    yaml << YAML::Key << "limits" << YAML::Value << YAML::BeginMap;
    yaml << YAML::Key << "time_limit" << YAML::Value << plainNumber(settings.time_limit);
    // The limit must be a whole number of steps of the resolution, 1 s unless it is given.
    if (settings.time_limit != std::floor(settings.time_limit))
        yaml << YAML::Key << "time_resolution" << YAML::Value << plainNumber(settings.time_limit);
    if (settings.memory_mib) yaml << YAML::Key << "memory" << YAML::Value << settings.memory_mib;
    if (settings.output_mib) yaml << YAML::Key << "output" << YAML::Value << settings.output_mib;
    yaml << YAML::EndMap << YAML::EndMap;
    return std::string(yaml.c_str()) + "\n";
}

// test_group.yaml of a secret group of a scoring problem.
std::string testGroupYaml(const ProblemPackageSettings& settings, size_t group,
                          const std::vector<std::string>& paths) {
    const ProblemGroup& g = settings.groups[group];
    YAML::Emitter yaml;
    yaml << YAML::BeginMap;
    yaml << YAML::Key << "max_score" << YAML::Value << g.points;
    yaml << YAML::Key << "score_aggregation" << YAML::Value
         << (g.scoring == ProblemGroup::Scoring::each ? "sum" : "pass-fail");
    if (!g.require_pass.empty()) {
        yaml << YAML::Key << "require_pass" << YAML::Value << YAML::Flow << YAML::BeginSeq;
        for (size_t required : g.require_pass) yaml << paths[required];
        yaml << YAML::EndSeq;
    }
    yaml << YAML::EndMap;
    return std::string(yaml.c_str()) + "\n";
}

void writeText(const fs::path& path, const std::string& text) {
    try {
        runner::writeFile(path.string(), text);
    } catch (const std::runtime_error& error) {
        throw ExportError(error.what());
    }
}

void copyInto(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    try {
        runner::copyFile(from.string(), to.string());
    } catch (const std::runtime_error& error) {
        throw ExportError(error.what());
    }
}

// The library as the output validator's folder holds it: the single-file header with the
// directive that builds it for the format's protocol set in front, so that the system's own
// compile of the folder, which knows nothing of the directive, builds the right checker.
std::string outputValidatorHeader(const fs::path& header) {
    const std::optional<std::string> bytes = runner::readFile(header.string());
    if (!bytes) throw ExportError("cannot read " + header.string());
    return "// korvex.h for an output validator of the problem package format: 42 accepted, 43\n"
           "// rejected, the message in judgemessage.txt of the feedback folder.\n"
           "#ifndef PROBLEM_PACKAGE\n#define PROBLEM_PACKAGE\n#endif\n" +
           *bytes;
}

// The validator's folder of the package. The format wants 42 of a valid test where a korvex
// validator exits with 0, so the folder has the scripts by which the format builds and runs a
// program of its own way: build compiles the sources, run turns 0 into 42 and anything else
// into 43.
void writeInputValidator(const fs::path& folder, const std::vector<PackageFile>& files,
                         const fs::path& header) {
    std::string sources;
    bool cpp = false;
    for (const PackageFile& file : files) {
        copyInto(file.from, folder / file.name);
        const std::string extension = fs::path(file.name).extension().string();
        const bool c = extension == ".c";
        const bool cxx = extension == ".cpp" || extension == ".cc" || extension == ".cxx";
        if (c || cxx) sources += " " + file.name;
        cpp = cpp || cxx;
    }
    copyInto(header, folder / "korvex.h");
    writeText(folder / "build",
              std::string("#!/bin/sh\n# Builds the validator from its sources and korvex.h.\n") +
                  (cpp ? "c++ -std=c++17 -O2 -o validator" : "cc -std=c11 -O2 -o validator") +
                  sources + (cpp ? "" : " -lm") + "\n");
    writeText(folder / "run",
              "#!/bin/sh\n# The validator exits with 0 for a valid test, where the format wants "
              "42.\n\"$(dirname \"$0\")/validator\" \"$@\"\n[ $? -eq 0 ] && exit 42\nexit 43\n");
    for (const char* script : {"build", "run"})
        fs::permissions(folder / script, fs::perms::owner_all | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
}

// At most limit bytes of the file; nothing when it is missing.
std::optional<std::string> readBounded(const fs::path& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(limit, '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

}  // namespace

std::string packageFolderName(const std::string& short_name) {
    std::string name;
    for (char c : short_name) {
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) name += lower;
    }
    return name;
}

std::string problemUuid(const std::string& short_name) {
    // The namespace of this package build's problems: one fixed uuid, drawn once.
    uuid_t space, id;
    uuid_parse("fd7b022c-e0ca-4082-abba-45eafee3935d", space);
    uuid_generate_sha1(id, space, short_name.data(), short_name.size());
    char text[37];
    uuid_unparse_lower(id, text);
    return text;
}

std::optional<std::string> problemPackageRefusal(const ProblemPackageSettings& settings) {
    if (settings.output != "stdout")
        return "submissions write " + settings.output +
               ", and an output validator of the problem package format reads a submission's "
               "standard output only";
    if (settings.input != "stdin")
        return "submissions read " + settings.input +
               ", and this export gives submissions their test on standard input only";
    if (packageFolderName(settings.short_name).empty())
        return "the short name \"" + settings.short_name +
               "\" has no letter or digit to name the package folder";
    if (settings.checker.empty()) return "the checker has no sources for the package";
    // DOMjudge puts the files of output_validator/ into one folder, so the checker's files are
    // kept in one folder too, where their includes find one another.
    for (const PackageFile& file : settings.checker)
        if (!allowedName(file.name) || file.name == "korvex.h")
            return "the checker's file \"" + file.name +
                   "\" cannot be named so in the package (a plain file name, not korvex.h)";
    for (const PackageFile& file : settings.validator)
        if (!allowedName(file.name) || file.name == "korvex.h" || file.name == "build" ||
            file.name == "run" || file.name == "validator")
            return "the validator's file \"" + file.name +
                   "\" cannot be named so in the package (a plain file name, not korvex.h, build, "
                   "run or validator)";
    for (const PackageSubmission& submission : settings.submissions)
        for (const PackageFile& file : submission.files)
            if (!allowedName(submission.kind) ||
                (submission.files.size() > 1 && !allowedName(submission.name)) ||
                !allowedPath(file.name))
                return "the submission's file \"" + submission.kind + "/" + file.name +
                       "\" cannot be named so in the package";
    int next = 1;
    for (size_t g = 0; g < settings.groups.size(); ++g) {
        const ProblemGroup& group = settings.groups[g];
        if (group.first != next || group.last < group.first)
            return "group " + group.name + " does not hold the tests that follow the group before";
        next = group.last + 1;
        if ((g > 0 || !hasSample(settings)) && !allowedName(group.name))
            return "the group name \"" + group.name + "\" cannot name a folder of the package";
        for (size_t required : group.require_pass) {
            if (required >= g) return "group " + group.name + " requires a group after it";
            if (settings.groups[required].scoring == ProblemGroup::Scoring::each)
                return "group " + group.name + " requires group " + settings.groups[required].name +
                       ", which is scored test by test: the problem package format lets a group "
                       "require only groups scored all or nothing";
        }
    }
    if (testCount(settings) == 0) return "the problem has no tests";
    return std::nullopt;
}

fs::path writeProblemPackage(const fs::path& out, const ProblemPackageSettings& settings) {
    if (std::optional<std::string> refusal = problemPackageRefusal(settings))
        throw ExportError("no problem package: " + *refusal);
    const fs::path place = out / "problem_package" / packageFolderName(settings.short_name);
    const std::vector<std::string> paths = groupPaths(settings);
    const int tests = testCount(settings);
    const bool scored = scoring(settings);

    fs::create_directories(place.parent_path());
    package_build::replaceFolder(place, [&](const fs::path& root) {
        writeText(root / "problem.yaml", problemYaml(settings));

        fs::create_directories(root / "data" / "secret");
        int total = 0;
        for (size_t g = 0; g < settings.groups.size(); ++g) {
            const ProblemGroup& group = settings.groups[g];
            const fs::path folder = root / "data" / paths[g];
            for (int test = group.first; test <= group.last; ++test) {
                const std::string stem = package_build::testStem(test);
                copyInto(settings.tests_dir / (stem + ".dat"),
                         folder / (testName(test, tests) + ".in"));
                copyInto(settings.tests_dir / (stem + ".ans"),
                         folder / (testName(test, tests) + ".ans"));
            }
            total += group.points;
            // A pass-fail problem's groups are plain folders: its test_group.yaml files may not
            // name scores.
            if (scored && paths[g] != "sample")
                writeText(folder / "test_group.yaml", testGroupYaml(settings, g, paths));
        }
        if (scored && total != 100)
            writeText(root / "data" / "secret" / "test_group.yaml",
                      "max_score: " + std::to_string(total) + "\n");

        const fs::path validator = root / "output_validator";
        for (const PackageFile& file : settings.checker) copyInto(file.from, validator / file.name);
        writeText(validator / "korvex.h", outputValidatorHeader(settings.korvex_header));

        if (!settings.validator.empty())
            writeInputValidator(root / "input_validators" / "validator", settings.validator,
                                settings.korvex_header);
        if (!settings.statement_pdf.empty())
            copyInto(settings.statement_pdf, root / "statement" / "problem.en.pdf");

        for (const PackageSubmission& submission : settings.submissions) {
            const fs::path kind = root / "submissions" / submission.kind;
            if (submission.files.size() == 1)
                copyInto(submission.files[0].from,
                         kind / fs::path(submission.files[0].name).filename());
            else
                for (const PackageFile& file : submission.files)
                    copyInto(file.from, kind / submission.name / file.name);
        }
    });
    return place;
}

OutputValidatorJudgement judgeAsOutputValidator(const fs::path& checker, const fs::path& input,
                                                const fs::path& answer, const fs::path& output,
                                                const fs::path& folder,
                                                const runner::Limits& limits,
                                                const package_build::ProgramRunner& runner) {
    const fs::path feedback = folder / "feedback";
    fs::remove_all(feedback);
    fs::create_directories(feedback);
    runner::Redirects streams;
    streams.stdin_path = output.string();
    const runner::RunOutcome run =
        runner.run({{checker.string(), input.string(), answer.string(), feedback.string() + "/"},
                    folder,
                    streams,
                    limits});

    OutputValidatorJudgement judgement;
    judgement.message = readBounded(feedback / "judgemessage.txt", size_t{1} << 20).value_or("");
    if (const std::optional<std::string> multiplier =
            readBounded(feedback / "score_multiplier.txt", 64)) {
        char* end = nullptr;
        const double value = std::strtod(multiplier->c_str(), &end);
        if (end != multiplier->c_str() && (*end == '\0' || *end == '\n'))
            judgement.score_multiplier = value;
    }
    using Result = OutputValidatorJudgement::Result;
    const bool exited = run.started && !run.timeExceeded() && run.signal == 0;
    if (exited && run.exit_code == 42) {
        judgement.result = Result::accepted;
    } else if (exited && run.exit_code == 43) {
        judgement.result = Result::rejected;
    } else if (judgement.message.empty()) {
        judgement.message = !run.started         ? run.error
                            : run.timeExceeded() ? "the checker ran out of time"
                            : run.signal
                                ? "the checker was killed by signal " + std::to_string(run.signal)
                                : "the checker exited with " + std::to_string(run.exit_code) +
                                      ": " + run.err.substr(0, run.err.find('\n'));
    }
    return judgement;
}

}  // namespace package_export
