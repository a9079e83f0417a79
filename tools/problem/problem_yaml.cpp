// Reading problem.yaml: every key checked against what the build knows, every path against the
// folder, and every defect named with its file and line.
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

#include "runner/read_file.h"
#include "tools/core/error.h"
#include "tools/core/test_names.h"
#include "tools/problem/problem.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

// The problem package format's own metadata keys: a problem.yaml written for it may hold them,
// and the build has no use for them.
const std::set<std::string> kFormatMetadata = {"problem_format_version",
                                               "type",
                                               "uuid",
                                               "version",
                                               "credits",
                                               "source",
                                               "license",
                                               "rights_owner",
                                               "embargo_until",
                                               "keywords",
                                               "languages",
                                               "allow_file_writing",
                                               "constants"};

// The kinds of submissions/ the build knows, and the rule a submission there has without a row of
// its own: every test gets one of `every`, and some test one of `some`.
struct FolderRule {
    // Compared by folderRule with the part of a submission's name before the '/'.
    const char* folder;
    // An empty `some` marks a folder whose submissions must get `every` in each group and the full
    // score.
    std::set<Verdict> every, some;
};
// Only accepted leaves `some` empty. A submission from a folder that is not in this table needs a
// row of its own, or folderRule refuses it.
const FolderRule kFolderRules[] = {
    {"accepted", {Verdict::OK}, {}},
    {"wrong_answer", {Verdict::OK, Verdict::WA, Verdict::PE}, {Verdict::WA, Verdict::PE}},
    {"time_limit_exceeded", {Verdict::OK, Verdict::TL}, {Verdict::TL}},
    {"run_time_error", {Verdict::OK, Verdict::RE}, {Verdict::RE}},
    {"brute_force", {Verdict::OK, Verdict::TL, Verdict::RE}, {Verdict::TL, Verdict::RE}},
    {"rejected",
     {Verdict::OK, Verdict::WA, Verdict::PE, Verdict::TL, Verdict::RE},
     {Verdict::WA, Verdict::PE, Verdict::TL, Verdict::RE}},
};

// The checks on single YAML nodes, with messages that name the file and line. A method here either
// returns a value that passed its test or throws through fail, so ProblemReader uses the results
// without testing them again.
class Reader {
public:
    explicit Reader(fs::path file) : file_(std::move(file)) {}

    // yaml-cpp counts lines from 0, hence the 1 added. A node that was not read from the text,
    // such as the group names that defaultTests makes, has a negative line, and the message then
    // names the file alone.
    [[noreturn]] void fail(const YAML::Node& node, const std::string& what) const {
        const YAML::Mark mark = node.Mark();
        throw Error(file_.string() + (mark.line >= 0 ? ":" + std::to_string(mark.line + 1) : "") +
                    ": " + what);
    }
    // For defects that lie in the folder's contents and so belong to no line of the file.
    [[noreturn]] void fail(const std::string& what) const {
        throw Error(file_.string() + ": " + what);
    }

    // Keys in `ignored` pass silently and are left out of the list of expected ones. The failure
    // is reported at the key itself, so its line is the key's and not the start of the map.
    void onlyKeys(const YAML::Node& map, const std::string& where,
                  const std::set<std::string>& keys,
                  const std::set<std::string>& ignored = {}) const {
        // Must come before the loop, which takes the entries as pairs of key and value.
        if (!map.IsMap()) fail(map, where + " must be a map of keys");
        for (const auto& entry : map) {
            const std::string key = entry.first.as<std::string>();
            if (keys.count(key) || ignored.count(key)) continue;
            std::string known;
            for (const std::string& k : keys) known += (known.empty() ? "" : ", ") + k;
            fail(entry.first,
                 "unknown key \"" + key + "\" in " + where + " (expected one of " + known + ")");
        }
    }

    // The scalar is taken as written, so "name: 12" gives the text "12". A key with nothing after
    // it is null and not a scalar, and is refused.
    std::string text(const YAML::Node& node, const std::string& what) const {
        if (!node.IsScalar()) fail(node, what + " must be a text");
        return node.Scalar();
    }
    double number(const YAML::Node& node, const std::string& what, double low, double high) const {
        // A list or a map becomes an empty text here, so the test below refuses it with the same
        // message.
        const std::string scalar = node.IsScalar() ? node.Scalar() : "";
        char* end = nullptr;
        const double value = std::strtod(scalar.c_str(), &end);
        // A non-zero character at `end` means something follows the number, as in "2s". The range
        // is tested as a negated "inside", since strtod also reads "nan": a NaN fails both
        // comparisons and is refused, while testing for "outside" would let it through.
        if (scalar.empty() || *end != '\0' || !(value >= low && value <= high))
            fail(node, what + " must be a number from " + shown(low) + " to " + shown(high));
        return value;
    }
    // Takes digits alone, so a sign, a point or a space makes the value invalid, and "007" reads
    // as 7.
    long whole(const YAML::Node& node, const std::string& what, long low, long high) const {
        const std::string scalar = node.IsScalar() ? node.Scalar() : "";
        // Twelve digits at most keep std::stol from overflowing where long has 64 bits; the range
        // is tested afterwards.
        const bool digits = !scalar.empty() && scalar.size() <= 12 &&
                            std::all_of(scalar.begin(), scalar.end(), [](char c) {
                                // std::isdigit is defined for the values of unsigned char and EOF,
                                // so a negative char has to be cast first.
                                return std::isdigit(static_cast<unsigned char>(c));
                            });
        // The -1 only fills the variable; it is the test of `digits` that refuses such a text.
        const long value = digits ? std::stol(scalar) : -1;
        if (!digits || value < low || value > high)
            fail(node, what + " must be a whole number from " + std::to_string(low) + " to " +
                           std::to_string(high));
        return value;
    }
    // Just these two spellings count: "yes", "on" and "True" are refused.
    bool boolean(const YAML::Node& node, const std::string& what) const {
        const std::string scalar = node.IsScalar() ? node.Scalar() : "";
        if (scalar == "true") return true;
        if (scalar == "false") return false;
        fail(node, what + " must be true or false");
    }
    // A text or a list of texts.
    std::vector<std::string> texts(const YAML::Node& node, const std::string& what) const {
        // One text becomes a list of one. An empty list "[]" passes and stays empty, which
        // readRest relies on for checks.mutations.
        if (node.IsScalar()) return {node.Scalar()};
        if (!node.IsSequence()) fail(node, what + " must be a text or a list of texts");
        std::vector<std::string> list;
        for (const YAML::Node& item : node) list.push_back(text(item, what));
        return list;
    }

private:
    // std::to_string writes six decimals: 0.01 comes as "0.010000" and is cut to "0.01"; 1000
    // comes as "1000.000000", is cut to "1000." and then loses the point. The point keeps the cut
    // from reaching the zeros of the whole part.
    static std::string shown(double value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }
    fs::path file_;
};

// Fills one Problem step by step from the parsed tree and the folder. The steps share problem_,
// and later ones look up what earlier ones stored, so their order in read() matters. An object
// serves for one read(), which moves the result out.
class ProblemReader {
public:
    // Keeps references to the overrides and the known names, so both must outlive the reader.
    ProblemReader(const fs::path& folder, const ProblemOverrides& overrides,
                  const KnownNames& names)
        : reader_(folder / "problem.yaml"), overrides_(overrides), names_(names) {
        problem_.folder = fs::absolute(folder).lexically_normal();
        // A path written with a slash at its end, "problems/orders/", has an empty last part.
        // Without this step folder().filename() would be empty, and so would the short name that
        // readNames takes from it.
        if (problem_.folder.filename().empty()) problem_.folder = problem_.folder.parent_path();
        problem_.yaml = problem_.folder / "problem.yaml";
    }

    Problem read() {
        const std::optional<std::string> text = runner::readFile(problem_.yaml.string());
        if (!text) throw Error("cannot read " + problem_.yaml.string());
        try {
            // Only parse errors are caught here; they carry their own mark, whose line again
            // counts from 0.
            root_ = YAML::Load(*text);
        } catch (const YAML::ParserException& error) {
            throw Error(problem_.yaml.string() + ":" + std::to_string(error.mark.line + 1) +
                        ": not YAML as the build reads it (" + error.msg +
                        "): look at the brackets and the indentation of this line and the "
                        "one before");
        }
        // An empty file parses as null and is refused here, before anything looks up a key.
        if (!root_.IsMap()) reader_.fail(root_, "expected a map of keys");
        reader_.onlyKeys(
            root_, "problem.yaml",
            {"name", "short_name", "limits", "io", "programs", "submissions", "compile", "tests",
             "groups", "expected", "invalid_inputs", "checks", "statement", "exports"},
            kFormatMetadata);
        // The order is needed. readTests checks names against the generators that readPrograms
        // stored; readGroups places the tests; readExpected needs the groups for the cells of a
        // row and may add bin submissions; readReference searches the finished submissions;
        // readRest uses the io, the mutators and the number of tests.
        readNames();
        readLimits();
        readIo();
        readCompile();
        readSubmissions();
        readPrograms();
        readTests();
        readGroups();
        readExpected();
        readReference();
        readRest();
        // problem_ is a member, so it would be copied without the move; the reader is not to be
        // used afterwards.
        return std::move(problem_);
    }

private:
    const fs::path& folder() const { return problem_.folder; }

    // A path the problem names: relative, inside the folder, and there.
    fs::path inside(const YAML::Node& node, const std::string& what, bool must_exist = true) {
        const fs::path path = reader_.text(node, what);
        // Normalising works on the text of the path: "a/../b.in" becomes "b.in", while
        // "a/../../b.in" becomes "../b.in". A ".." that is left stands at the front, so the test
        // below looks at the first part alone.
        const fs::path normal = path.lexically_normal();
        if (path.empty() || path.is_absolute() || normal.begin() == normal.end() ||
            *normal.begin() == "..")
            reader_.fail(
                node, what + " \"" + path.string() + "\" must be a path inside the problem folder");
        // Tested under the problem's folder, not under the directory the build was started in.
        if (must_exist && !fs::exists(folder() / normal))
            reader_.fail(node, what + " " + (folder() / normal).string() + " is missing");
        // The path returned is relative to the problem's folder; whoever opens it puts folder() in
        // front.
        return normal;
    }

    // A program: a path to sources, or {bin: NAME}.
    ProgramSource program(const YAML::Node& node, const std::string& name,
                          const std::string& what) {
        // Exactly one of `sources` and `bin` is filled, which is what fromBin() tells apart. A bin
        // name is checked for its form only; sources must exist and hold something to compile.
        ProgramSource source;
        source.name = name;
        if (node.IsMap()) {
            reader_.onlyKeys(node, what, {"bin"});
            if (!node["bin"]) reader_.fail(node, what + " needs bin: NAME");
            source.bin = reader_.text(node["bin"], what + "'s bin");
            if (!plainFileName(source.bin))
                reader_.fail(node["bin"], what + "'s bin must be a program's file name");
            return source;
        }
        // What is not a map arrives here, and a list is then refused by the text check in
        // inside().
        source.sources = inside(node, what);
        checkSources(node, source.sources, what);
        return source;
    }

    // A folder passes with its first source file found directly in it; sub-folders are not
    // searched. A single file must be a source file itself.
    void checkSources(const YAML::Node& node, const fs::path& sources, const std::string& what) {
        const fs::path path = folder() / sources;
        if (fs::is_directory(path)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(path))
                if (isSourceFile(entry.path())) return;
            reader_.fail(node, what + " " + path.string() + " holds no .c or .cpp file");
        }
        if (!isSourceFile(path))
            reader_.fail(node, what + " " + path.string() + " is not a .c or .cpp file");
    }

    // The programs of a folder of the problem: each .c or .cpp file, and each sub-folder.
    std::vector<fs::path> programsIn(const std::string& sub) const {
        // A missing folder gives an empty list and no error, so the caller decides whether that is
        // a defect: onlyProgramIn fails, while readPrograms simply has no generators or mutators
        // then.
        std::vector<fs::path> found;
        const fs::path path = folder() / sub;
        if (!fs::is_directory(path)) return found;
        // A sub-folder is taken as one program without a look at what it holds.
        for (const fs::directory_entry& entry : fs::directory_iterator(path))
            if (entry.is_directory() || isSourceFile(entry.path()))
                found.push_back(fs::path(sub) / entry.path().filename());
        // The directory iterator gives its entries in no defined order. Sorted, the submissions,
        // and with them the default reference, come out the same on every machine.
        std::sort(found.begin(), found.end());
        return found;
    }

    // The fallback for a program that programs: does not name: the folder must hold exactly one,
    // since nothing says which of several is meant.
    ProgramSource onlyProgramIn(const std::string& sub, const std::string& name,
                                const std::string& key) {
        const std::vector<fs::path> found = programsIn(sub);
        if (found.size() != 1) {
            // Starts with a space when it holds anything, which substr(1) drops below. That call
            // is made only where several programs were found; on an empty text it would throw.
            std::string listed;
            for (const fs::path& path : found) listed += " " + path.string();
            reader_.fail(found.empty()
                             ? "no " + name + ": " + sub + "/ holds no program and programs." +
                                   key + " names none"
                             : "more than one " + name + " in " + sub + "/ (" + listed.substr(1) +
                                   "): name one with programs." + key);
        }
        // The empty bin marks it as a program to compile.
        return {name, found[0], ""};
    }

    void readNames() {
        if (!root_["name"]) reader_.fail(root_, "missing key \"name\": the problem's title");
        problem_.name = reader_.text(root_["name"], "name");
        if (const YAML::Node node = root_["short_name"]) {
            problem_.short_name = reader_.text(node, "short_name");
        } else {
            // The folder's name in lower case: a folder "Orders" gives "orders". A short_name
            // given in the file keeps its case.
            problem_.short_name = folder().filename().string();
            std::transform(problem_.short_name.begin(), problem_.short_name.end(),
                           problem_.short_name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
        }
        const std::string& name = problem_.short_name;
        // The fallback goes through the same test, so a folder called "my problem" needs a
        // short_name. With no such key to point at, the message is placed at the root of the file.
        if (name.empty() || name.size() > 64 || !std::all_of(name.begin(), name.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
            }))
            reader_.fail(root_["short_name"] ? root_["short_name"] : root_,
                         "short_name \"" + name +
                             "\" must be letters, digits, _ and - (it names the exports' folders)");
    }

    // A key left out keeps the default set in Problem: 1 second, 256 MiB of memory and 64 MiB of
    // output.
    void readLimits() {
        if (const YAML::Node limits = root_["limits"]) {
            reader_.onlyKeys(limits, "limits", {"time_limit", "memory", "output"});
            if (limits["time_limit"])
                problem_.time_limit = reader_.number(limits["time_limit"], "limits.time_limit",
                                                     kLeastTimeLimit, kMostTimeLimit);
            // 0 is allowed and stands for no memory limit; the output limit below starts at 1.
            if (limits["memory"])
                problem_.memory_mib =
                    reader_.whole(limits["memory"], "limits.memory", 0, kMostMemoryMib);
            if (limits["output"])
                problem_.output_mib = reader_.whole(limits["output"], "limits.output", 1, 4096);
        }
        // Set last so that the command line wins. The file's own values have been checked by then,
        // so a bad one is reported even when it would be replaced.
        if (overrides_.time_limit) problem_.time_limit = *overrides_.time_limit;
        if (overrides_.memory_mib) problem_.memory_mib = *overrides_.memory_mib;
    }

    void readIo() {
        const YAML::Node io = root_["io"];
        // Io already starts as standard input and standard output.
        if (!io) return;
        reader_.onlyKeys(io, "io", {"input", "output"});
        // Shared by both keys: either the standard stream's own word or a plain file name. The
        // value is stored before the test, which does no harm because a failure throws and the
        // problem is dropped.
        auto name = [&](const char* key, const char* standard, std::string& into) {
            if (!io[key]) return;
            into = reader_.text(io[key], std::string("io.") + key);
            if (into != standard && !plainFileName(into))
                reader_.fail(io[key],
                             std::string("io.") + key + " must be " + standard + " or a file name");
        };
        name("input", "stdin", problem_.io.input);
        name("output", "stdout", problem_.io.output);
        // With one name for both, a submission would open its own input for writing. Standard
        // input has no file that could clash.
        if (!problem_.io.standardInput() && problem_.io.input == problem_.io.output)
            reader_.fail(io, "io.input and io.output must be different files");
    }

    void readCompile() {
        // The defaults go in first and a key of compile: replaces only its own entry, so giving
        // "cpp" leaves the command for "c" as it is.
        problem_.compile.commands = {
            {"cpp", "g++ -std=c++17 -O2 -pipe {sources} -I {include} -o {binary}"},
            {"c", "gcc -std=c11 -O2 -pipe {sources} -I {include} -o {binary} -lm"},
        };
        const YAML::Node compile = root_["compile"];
        if (!compile) return;
        reader_.onlyKeys(compile, "compile", {"cpp", "c", "static"});
        for (const char* key : {"cpp", "c"})
            if (compile[key]) {
                const std::string command =
                    reader_.text(compile[key], std::string("compile.") + key);
                // Without these two a command could not say what to compile or where the result
                // goes. {include} may be left out.
                for (const char* part : {"{sources}", "{binary}"})
                    if (command.find(part) == std::string::npos)
                        reader_.fail(compile[key],
                                     std::string("compile.") + key + " must name " + part);
                problem_.compile.commands[key] = command;
            }
        if (compile["static"])
            problem_.compile.static_flags = reader_.text(compile["static"], "compile.static");
    }

    // Goes down two levels: the kinds are the folders in submissions/, the programs are what each
    // kind holds.
    void readSubmissions() {
        for (const fs::path& kind : programsIn("submissions")) {
            // programsIn also returns source files that lie directly in submissions/; they belong
            // to no kind and are passed over.
            if (!fs::is_directory(folder() / kind)) continue;
            for (const fs::path& path : programsIn(kind.string())) {
                // The name loses its extension: submissions/accepted/sol.cpp becomes
                // "accepted/sol". sol.c beside sol.cpp would get the same name, which readExpected
                // refuses.
                const std::string name =
                    kind.filename().string() + "/" + path.filename().stem().string();
                problem_.submissions.push_back({name, path, ""});
            }
        }
        // Only notes the choice. The programs themselves are added by readExpected, since their
        // names are known from the rows alone. What the folder gave stays in the list.
        if (const YAML::Node bin = root_["submissions"]) {
            if (!bin.IsScalar() || bin.Scalar() != "bin")
                reader_.fail(bin,
                             "submissions must be bin: the rows of expected name programs "
                             "of --bin");
            bin_submissions_ = true;
        }
    }

    void readPrograms() {
        const YAML::Node programs = root_["programs"];
        if (programs)
            reader_.onlyKeys(programs, "programs",
                             {"validator", "checker", "checker_builds", "generators", "mutators",
                              "valuer", "reference"});
        // Stands in for the lookup when there is no programs: key: an Undefined node tests false,
        // as a missing key does, so the steps below need no second case.
        auto given = [&](const char* key) {
            return programs ? programs[key] : YAML::Node(YAML::NodeType::Undefined);
        };
        // A validator and a checker are required: named under programs:, or else the only program
        // of their folder.
        problem_.validator = given("validator")
                                 ? program(given("validator"), "validator", "programs.validator")
                                 : onlyProgramIn("input_validators", "validator", "validator");
        problem_.checker = given("checker")
                               ? program(given("checker"), "checker", "programs.checker")
                               : onlyProgramIn("output_validator", "checker", "checker");
        if (const YAML::Node builds = given("checker_builds")) {
            if (!problem_.checker.fromBin())
                reader_.fail(builds,
                             "programs.checker_builds is for a {bin: NAME} checker; "
                             "the build compiles a checker's sources for the exports");
            reader_.onlyKeys(builds, "programs.checker_builds", {"ejudge", "cms"});
            for (const auto& entry : builds) {
                // "ejudge" or "cms", as onlyKeys has let no other key through.
                const std::string system = entry.first.as<std::string>();
                const std::string name = reader_.text(entry.second, "programs.checker_builds");
                if (!plainFileName(name))
                    reader_.fail(entry.second, "must be a program's file name");
                problem_.checker_builds[system] = name;
            }
        }
        // A programs.generators map takes the place of the folder: generators/ is searched only
        // when the key is missing.
        if (const YAML::Node generators = given("generators")) {
            if (!generators.IsMap())
                reader_.fail(generators, "programs.generators must map names to programs");
            for (const auto& entry : generators) {
                const std::string name = entry.first.as<std::string>();
                // The plan writes a generator as the first word of a command, so a name of several
                // words could not be called from there.
                if (!plainFileName(name))
                    reader_.fail(entry.first, "a generator's name is one word");
                problem_.generators[name] =
                    program(entry.second, name, "programs.generators." + name);
            }
        } else {
            for (const fs::path& path : programsIn("generators")) {
                // generators/gen.cpp and a folder generators/gen are both called "gen", which is
                // the word the plan uses.
                const std::string name = path.filename().stem().string();
                problem_.generators[name] = {name, path, ""};
            }
        }
        // Mutators, like generators: named under programs.mutators, or each program of mutators/.
        if (const YAML::Node mutators = given("mutators")) {
            // Like the generators, a map given here means that the mutators/ folder is not
            // searched.
            if (!mutators.IsMap())
                reader_.fail(mutators, "programs.mutators must map names to programs");
            for (const auto& entry : mutators) {
                const std::string name = entry.first.as<std::string>();
                if (!plainFileName(name)) reader_.fail(entry.first, "a mutator's name is one word");
                problem_.mutators[name] = program(entry.second, name, "programs.mutators." + name);
            }
        } else {
            for (const fs::path& path : programsIn("mutators")) {
                const std::string name = path.filename().stem().string();
                problem_.mutators[name] = {name, path, ""};
            }
        }
        // A valuer may be missing, and problem_.valuer then stays unset. Once valuer/ holds a
        // program it must hold just one, or onlyProgramIn refuses the choice.
        if (const YAML::Node valuer = given("valuer"))
            problem_.valuer = program(valuer, "valuer", "programs.valuer");
        else if (!programsIn("valuer").empty())
            problem_.valuer = onlyProgramIn("valuer", "valuer", "valuer");
        reference_ = given("reference");
    }

    // Settles which program is the reference in one of three ways: a {bin: NAME} of its own, a
    // submission named by its full name such as "accepted/sol", or the first accepted submission.
    void readReference() {
        if (const YAML::Node reference = reference_; reference && reference.IsMap()) {
            // A program of its own, judged only where a submission is the same program.
            problem_.reference = program(reference, "", "programs.reference");
            // Named after its bin program, which is also how readExpected names bin submissions,
            // so the two names are equal when the programs are the same.
            problem_.reference.name = problem_.reference.bin;
        } else if (reference) {
            const std::string name = reader_.text(reference, "programs.reference");
            const ProgramSource* found = problem_.submission(name);
            if (!found) reader_.fail(reference, "programs.reference: no submission named " + name);
            // A copy, not a pointer into the list, so it does not depend on where the submissions
            // are kept.
            problem_.reference = *found;
        } else {
            // rfind with position 0 looks at the start only, so this is a test for the prefix
            // "accepted/". The folder's submissions are in sorted order, so "accepted/a" is taken
            // before "accepted/b".
            const auto accepted = std::find_if(
                problem_.submissions.begin(), problem_.submissions.end(),
                [](const ProgramSource& s) { return s.name.rfind("accepted/", 0) == 0; });
            if (accepted == problem_.submissions.end())
                reader_.fail(
                    "no reference submission: submissions/accepted/ holds none and "
                    "programs.reference names none");
            problem_.reference = *accepted;
        }
    }

    // A test of the plan, and the group it names (resolved once the groups are read).
    void addTest(const std::string& name, const std::string& source, const YAML::Node& group) {
        // Numbers follow from the count: the first test gets 1. tests and test_groups_ grow
        // together, so test N is at index N - 1 of both, which placeTests and Problem::groupOf
        // rely on.
        PlannedTest test;
        test.number = problem_.testCount() + 1;
        test.name = name;
        test.source = source;
        problem_.tests.push_back(test);
        // The node is kept rather than its text, because the groups are not read yet and a later
        // message can still point at its line.
        test_groups_.push_back(group);
    }

    void readTests() {
        const YAML::Node plan = root_["tests"];
        if (!plan) return defaultTests();
        // An empty list is a defect and does not fall back to the data/ folders; only a missing
        // key does.
        if (!plan.IsSequence() || plan.size() == 0)
            reader_.fail(plan, "tests must be a list of tests, test 1 first");
        for (const YAML::Node& entry : plan) {
            reader_.onlyKeys(entry, "a test",
                             {"file", "generate", "count", "files", "name", "group", "stress"});
            TestSource source;
            // The entry's range is found by counting: with three tests already there and an entry
            // making five, first is 4 and, once they are added, last is 8.
            source.first = problem_.testCount() + 1;
            // An entry without a group stands in for its own group. It is a map and a group's name
            // is a scalar, so placeTests can tell that the name is missing and report it at the
            // entry's line.
            const YAML::Node group = entry["group"] ? entry["group"] : entry;
            if (entry["file"] && entry["generate"])
                reader_.fail(entry, "a test is made by file or by generate, not both");
            if (entry["file"]) {
                if (entry["count"] || entry["files"])
                    reader_.fail(entry, "count and files go with generate, not with file");
                source.kind = TestSource::Kind::file;
                source.file = inside(entry["file"], "test " + std::to_string(source.first));
                const std::string name =
                    entry["name"] ? reader_.text(entry["name"], "name") : testNameOf(source.file);
                addTest(name, source.file.string(), group);
            } else if (entry["generate"]) {
                readGeneratorRun(entry, source, group);
            } else {
                reader_.fail(entry, "a test needs file: PATH or generate: COMMAND");
            }
            // Only right after the entry's tests have been added, and needed before readStress,
            // which counts them.
            source.last = problem_.testCount();
            if (entry["name"]) source.name = reader_.text(entry["name"], "name");
            readStress(entry, source);
            problem_.sources.push_back(source);
        }
    }

    void readGeneratorRun(const YAML::Node& entry, TestSource& source, const YAML::Node& group) {
        // Split at white space with no regard for quotes, so one argument cannot hold a space.
        std::istringstream words(reader_.text(entry["generate"], "generate"));
        if (!(words >> source.generator))
            reader_.fail(entry["generate"], "generate needs a generator's name");
        for (std::string word; words >> word;) source.args.push_back(word);
        if (!problem_.generators.count(source.generator))
            reader_.fail(entry["generate"], "no generator named " + source.generator +
                                                " (generators/ and programs.generators)");
        if (entry["count"] && entry["files"])
            reader_.fail(entry, "count and files do not go together");
        const std::string base = entry["name"] ? reader_.text(entry["name"], "name") : "";
        if (entry["files"]) {
            source.kind = TestSource::Kind::files;
            const std::string range = reader_.text(entry["files"], "files");
            int first = 0, last = 0;
            char dash = 0, extra = 0;
            // The fourth conversion succeeds only when something follows the range, so a count of
            // exactly 3 means a whole range and nothing else: "4-9" and "4 - 9" pass, "4-9x" gives
            // 4 and "4" gives 1.
            if (std::sscanf(range.c_str(), "%d %c %d %c", &first, &dash, &last, &extra) != 3 ||
                dash != '-' || last < first)
                reader_.fail(entry["files"], "files must be a range of test numbers, FIRST-LAST");
            // The generator names its files by test number, so the range has to be the very
            // numbers that the plan hands out next.
            if (first != source.first)
                reader_.fail(entry["files"], "files " + range + " must start at test " +
                                                 std::to_string(source.first) +
                                                 ", the next test of the plan");
            // The difference is one less than the count, so 1-10000 still passes and 1-10001 does
            // not.
            if (last - first >= 10000) reader_.fail(entry["files"], "files: at most 10000 tests");
            // With files 4-6 and the name "big", test 5 is called "big-2"; without a name it is
            // the command followed by "(file 5)". The source is the same command for all of them,
            // as one run makes them.
            for (int test = first; test <= last; ++test)
                addTest(base.empty() ? source.command() + " (file " + std::to_string(test) + ")"
                                     : base + "-" + std::to_string(test - first + 1),
                        source.command(), group);
            return;
        }
        source.kind = TestSource::Kind::generate;
        const long count = entry["count"] ? reader_.whole(entry["count"], "count", 1, 10000) : 1;
        // Asks whether the key is there, not how large it is: "count: 1" still adds the argument 1
        // to the command, while leaving count out adds nothing.
        source.counted = entry["count"].IsDefined();
        for (long i = 1; i <= count; ++i) {
            // "gen 10" with count 3 gives "gen 10 1", "gen 10 2" and "gen 10 3". The number must
            // be the one that argsFor adds when the test is made, or the report would show a
            // command that was not run.
            std::string command = source.command();
            if (source.counted) command += " " + std::to_string(i);
            // Without a name of its own the test is called by its command, which already ends with
            // the number; a given name gets "-1", "-2" and so on when counted.
            std::string name = base.empty() ? command : base;
            if (!base.empty() && source.counted) name += "-" + std::to_string(i);
            addTest(name, command, group);
        }
    }

    // stress: true, false or how many of the entry's tests; a generator run's are all by default.
    void readStress(const YAML::Node& entry, TestSource& source) {
        // Needs source.last, so it runs after the entry's tests have been added.
        const int tests = source.last - source.first + 1;
        // -1 stands for all of the entry's tests and 0 for none.
        source.stress = source.kind == TestSource::Kind::file ? 0 : -1;
        const YAML::Node stress = entry["stress"];
        if (!stress) return;
        if (source.kind == TestSource::Kind::file)
            reader_.fail(stress, "stress goes with generate: a file has no seed to change");
        // true and false are turned into the same -1 and 0; anything else has to be a whole number
        // no larger than the count of the entry's tests.
        if (stress.IsScalar() && (stress.Scalar() == "true" || stress.Scalar() == "false"))
            source.stress = stress.Scalar() == "true" ? -1 : 0;
        else
            source.stress = static_cast<int>(reader_.whole(stress, "stress", 0, tests));
    }

    // "data/secret/big/01.in" becomes "secret/big/01", and "extra/a.in" outside data/ keeps its
    // folder as "extra/a". Only the last extension is dropped.
    static std::string testNameOf(const fs::path& file) {
        fs::path name = file;
        name.replace_extension();
        if (name.begin() != name.end() && *name.begin() == "data")
            name = name.lexically_relative("data");
        return name.string();
    }

    // The format's own layout: data/sample/*.in, then data/secret/*.in or data/secret/<group>/.
    void defaultTests() {
        auto inputsIn = [&](const fs::path& sub) {
            std::vector<fs::path> found;
            if (!fs::is_directory(folder() / sub)) return found;
            // Takes the .in files directly in the folder. Other files, such as answers lying
            // beside them, are passed over, and so are sub-folders.
            for (const fs::directory_entry& entry : fs::directory_iterator(folder() / sub))
                if (entry.is_regular_file() && entry.path().extension() == ".in")
                    found.push_back(sub / entry.path().filename());
            // Sorted as text, not as numbers: "10.in" comes before "2.in", and the tests are
            // numbered in that order.
            std::sort(found.begin(), found.end());
            return found;
        };
        auto addFolder = [&](const fs::path& sub, const std::string& group) {
            const std::vector<fs::path> files = inputsIn(sub);
            for (const fs::path& file : files) {
                TestSource source;
                source.kind = TestSource::Kind::file;
                source.file = file;
                source.first = source.last = problem_.testCount() + 1;
                // The group is wrapped in a scalar node, so placeTests handles it like a name
                // written in the plan.
                addTest(testNameOf(file), file.string(), YAML::Node(group));
                problem_.sources.push_back(source);
            }
            // A folder without inputs makes no group, because checkGroups refuses a group that
            // holds no test.
            if (!files.empty()) default_groups_.push_back(group);
        };
        // Samples first, then the files directly in secret/, then its sub-folders by name. One
        // folder at a time keeps the tests of a group next to each other, as placeTests demands.
        addFolder("data/sample", "sample");
        addFolder("data/secret", "secret");
        if (fs::is_directory(folder() / "data/secret")) {
            std::vector<fs::path> groups;
            for (const fs::directory_entry& entry :
                 fs::directory_iterator(folder() / "data/secret"))
                if (entry.is_directory()) groups.push_back(entry.path().filename());
            std::sort(groups.begin(), groups.end());
            for (const fs::path& group : groups)
                addFolder(fs::path("data/secret") / group, group.string());
        }
        if (problem_.tests.empty())
            reader_.fail(
                "no tests: problem.yaml has no tests: plan and data/sample/ and "
                "data/secret/ hold no .in file");
    }

    // Takes the groups from the file where they are given. With the default layout the tests
    // already name their folders, so a groups: map given beside it must use those folder names.
    void readGroups() {
        const YAML::Node groups = root_["groups"];
        if (groups) {
            if (!groups.IsMap() || groups.size() == 0)
                reader_.fail(groups, "groups must map each group's name to its settings");
            for (const auto& entry : groups) readGroup(entry.first, entry.second);
        } else if (!default_groups_.empty()) {
            // The default layout's folders: the samples worth nothing, the others sharing 100,
            // the last one taking what does not divide evenly.
            int scored = 0, seen = 0;
            // Adds 1 for each name other than "sample", as the comparison counts as 0 or 1.
            for (const std::string& name : default_groups_) scored += name != "sample";
            for (const std::string& name : default_groups_) {
                ProblemGroup group;
                group.name = name;
                // With three scored folders 100 / 3 is 33: the first two get 33, and the last gets
                // 100 - 2 * 33 = 34, so the sum is 100 as checkGroups requires. `seen` rises only
                // for scored groups.
                if (name != "sample")
                    group.points =
                        ++seen < scored ? 100 / scored : 100 - (scored - 1) * (100 / scored);
                problem_.groups.push_back(group);
            }
        } else {
            ProblemGroup all;
            all.name = "all";
            all.points = 100;
            problem_.groups.push_back(all);
        }
        // Placing goes first: it sets the first and last test of the groups, which checkGroups
        // then reads.
        placeTests(groups);
        checkGroups(groups ? groups : root_);
    }

    // The group joins the list at the end, so while its settings are read groupIndex finds only
    // the groups before it. That is what keeps require_pass from naming the group itself or a
    // later one.
    void readGroup(const YAML::Node& key, const YAML::Node& settings) {
        ProblemGroup group;
        group.name = key.as<std::string>();
        // The point is refused on top of the plain name test, which the message's list of
        // characters leaves out too.
        if (!plainFileName(group.name) || group.name.find('.') != std::string::npos)
            reader_.fail(key, "a group's name is one word of letters, digits, _ and -");
        // An index below the count means that the name is already there.
        if (groupIndex(group.name) < problem_.groups.size())
            reader_.fail(key, "group " + group.name + " twice");
        const std::string where = "group " + group.name;
        // A group written as a name with nothing after it is null and keeps the defaults: 0
        // points, scored all, no group required.
        if (!settings.IsNull()) {
            reader_.onlyKeys(settings, where, {"points", "scoring", "require_pass"});
            if (settings["points"])
                group.points = reader_.whole(settings["points"], where + ": points", 0, 100);
            if (const YAML::Node scoring = settings["scoring"]) {
                const std::string value = reader_.text(scoring, where + ": scoring");
                if (value == "each")
                    group.scoring = ProblemGroup::Scoring::each;
                else if (value != "all")
                    reader_.fail(scoring, where + ": scoring must be all or each");
            }
            if (const YAML::Node required = settings["require_pass"])
                for (const std::string& name : reader_.texts(required, where + ": require_pass")) {
                    const size_t g = groupIndex(name);
                    // groupsNamed only picks the wording here: a group further down in the file
                    // and a name that is no group are both refused.
                    if (g == problem_.groups.size())
                        reader_.fail(
                            required,
                            where + ": require_pass names " + name + ", " +
                                (groupsNamed(name) ? "which comes after it" : "which is no group") +
                                ": a group requires groups before it (" + groupList() + ")");
                    if (problem_.groups[g].scoring != ProblemGroup::Scoring::all)
                        reader_.fail(required,
                                     where + ": require_pass names " + name +
                                         ", which is scored each: a group can require only "
                                         "groups scored all (they pass or fail as a whole)");
                    // An index stays right because groups are only added at the end, never moved
                    // or removed while reading.
                    group.require_pass.push_back(g);
                }
        }
        problem_.groups.push_back(group);
    }

    // Each test in the group it names; a group's tests one after another.
    void placeTests(const YAML::Node& groups) {
        const bool named = groups.IsDefined() || !default_groups_.empty();
        for (PlannedTest& test : problem_.tests) {
            const YAML::Node& node = test_groups_[test.number - 1];
            const std::string where =
                "test " + std::to_string(test.number) + " (" + test.name + ")";
            if (!named) {
                if (node.IsMap() && node["group"])
                    reader_.fail(node["group"], where + " names a group, and there are no groups");
                test.group = 0;
                continue;
            }
            // "group: [a, b]" lands here. It gets a message of its own, since the next one would
            // say that the test has no group.
            if (node.IsSequence())
                reader_.fail(node, where + " is in " + std::to_string(node.size()) +
                                       " groups: a test counts in one");
            // A map at this point is the plan's entry itself, stored by readTests because it named
            // no group.
            if (!node.IsScalar())
                reader_.fail(node, where + " is in no group: give it group: NAME");
            const std::string name = node.Scalar();
            const size_t g = groupIndex(name);
            if (g == problem_.groups.size())
                reader_.fail(node, where + ": no group named " + name +
                                       " (the groups: " + groupList() + ")");
            test.group = g;
            ProblemGroup& group = problem_.groups[g];
            // Tests are numbered from 1, so a first of 0 means that the group has no test yet.
            if (group.first == 0) {
                group.first = group.last = test.number;
            } else if (group.last == test.number - 1) {
                // The test directly after the group's last one extends it. If group a holds tests
                // 1-3 and b holds 4, test 5 in a is refused, as a's last is 3 and not 4. A group
                // is stored as first and last only and could not express the gap.
                group.last = test.number;
            } else {
                reader_.fail(node, where + " is in group " + name + ", whose tests end at test " +
                                       std::to_string(group.last) +
                                       ": a group's tests follow one another");
            }
        }
    }

    void checkGroups(const YAML::Node& where) {
        int points = 0;
        for (const ProblemGroup& group : problem_.groups) {
            if (group.first == 0) reader_.fail(where, "group " + group.name + " holds no test");
            // Scored each, the points are shared equally among the tests in whole numbers: 40
            // points over 8 tests give 5 each, while 40 over 7 leave a remainder and are refused.
            if (group.scoring == ProblemGroup::Scoring::each && group.points % group.tests() != 0)
                reader_.fail(where, "group " + group.name + ": " + std::to_string(group.points) +
                                        " points do not split evenly over its " +
                                        std::to_string(group.tests()) + " tests");
            points += group.points;
        }
        // folderRule relies on this sum when it expects a score of 100 from an accepted
        // submission.
        if (points != 100)
            reader_.fail(where,
                         "the groups' points add up to " + std::to_string(points) + ", not 100");
    }

    // The index of the group read so far with that name; the groups' count when there is none.
    size_t groupIndex(const std::string& name) const {
        size_t g = 0;
        while (g < problem_.groups.size() && problem_.groups[g].name != name) ++g;
        return g;
    }

    // The groups read so far, "a, b, c", and whether one more is named so in problem.yaml.
    std::string groupList() const {
        std::string list;
        for (const ProblemGroup& group : problem_.groups)
            list += (list.empty() ? "" : ", ") + group.name;
        return list.empty() ? "none" : list;
    }
    bool groupsNamed(const std::string& name) const {
        // Looks in the file's own map, not in problem_.groups, so it also finds groups that have
        // not been read yet.
        const YAML::Node groups = root_["groups"];
        return groups && groups.IsMap() && groups[name];
    }

    // In the order of problem_.groups, which is the order a manifest's header must list them in.
    std::vector<std::string> groupNames() const {
        std::vector<std::string> names;
        for (const ProblemGroup& group : problem_.groups) names.push_back(group.name);
        return names;
    }

    // Collects the rows from one source: the command line's manifest, else the file that expected
    // names, else the map written under it. With none of them no row is given, and the folders'
    // rules decide for all submissions.
    void readExpected() {
        const YAML::Node expected = root_["expected"];
        Manifest given;
        // Replaces the problem's own results as a whole: rows are not merged, and expected: is
        // then not read for them.
        if (!overrides_.manifest.empty()) {
            given = readManifest(overrides_.manifest, groupNames());
        } else if (expected && expected.IsScalar()) {
            given = readManifest(folder() / inside(expected, "expected"), groupNames());
        } else if (expected) {
            if (!expected.IsMap())
                reader_.fail(expected, "expected must map submissions to rows, or name a file");
            for (const auto& entry : expected) {
                const std::string name = entry.first.as<std::string>();
                // With bin submissions the rows are what names the programs, so there is nothing
                // to check a name against yet.
                if (!bin_submissions_ && !problem_.submission(name))
                    reader_.fail(entry.first, "expected: no submission named " + name);
                try {
                    SubmissionExpectation row = parseManifestRow(
                        reader_.text(entry.second, "expected: " + name), problem_.groups.size());
                    row.name = name;
                    given.submissions.push_back(row);
                } catch (const ManifestError& error) {
                    reader_.fail(entry.second, "expected: " + name + ": " + error.what());
                }
            }
        }
        // Each row makes one program that has a bin name and no sources. This must come before the
        // checks below, which look at the complete list of submissions.
        if (bin_submissions_)
            for (const SubmissionExpectation& row : given.submissions) {
                // Rows of a manifest file have passed this test in parseManifest; rows of the map
                // under expected have not.
                if (!plainFileName(row.name))
                    reader_.fail(expected ? expected : root_,
                                 "expected: " + row.name + " is not a program's file name");
                problem_.submissions.push_back({row.name, "", row.name});
            }
        // Submissions are looked up by name, here and in Problem::submission, so a second one of
        // the same name would never be found.
        std::set<std::string> names;
        for (const ProgramSource& submission : problem_.submissions)
            if (!names.insert(submission.name).second)
                reader_.fail("two submissions are named " + submission.name);
        // Tested only now, since the bin rows may be the only submissions there are.
        if (problem_.submissions.empty()) reader_.fail("no submissions: submissions/ holds none");
        // Needed for rows from a manifest file. Those of the map were checked one by one above,
        // where the line was at hand.
        for (const SubmissionExpectation& row : given.submissions)
            if (!problem_.submission(row.name))
                reader_.fail(expected ? expected : root_,
                             "expected: no submission named " + row.name);
        // Goes by submissions, not by rows, so that expected.submissions[i] belongs to
        // submissions[i] whatever order the rows were written in. A row of its own takes the place
        // of the folder's rule entirely.
        for (const ProgramSource& submission : problem_.submissions) {
            const auto row = std::find_if(
                given.submissions.begin(), given.submissions.end(),
                [&](const SubmissionExpectation& r) { return r.name == submission.name; });
            problem_.expected.submissions.push_back(
                row != given.submissions.end() ? *row : folderRule(submission));
        }
    }

    SubmissionExpectation folderRule(const ProgramSource& submission) const {
        // "wrong_answer/greedy" gives "wrong_answer".
        const std::string kind = submission.name.substr(0, submission.name.find('/'));
        for (const FolderRule& rule : kFolderRules) {
            // A bin program matches no rule, whatever its name looks like, and so ends at the
            // failure below.
            if (submission.fromBin() || kind != rule.folder) continue;
            SubmissionExpectation expected;
            expected.name = submission.name;
            for (size_t g = 0; g < problem_.groups.size(); ++g) {
                GroupExpectation cell;
                // For accepted, OK is required and nothing else allowed in each group. For the
                // other folders the verdicts are only allowed, as it is not known which group
                // shows the failure. A time_limit_exceeded submission that gets OK on all tests
                // therefore passes every cell and is caught by `somewhere` alone.
                if (rule.some.empty())
                    cell.required = rule.every;
                else
                    cell.optional = rule.every;
                expected.groups.push_back(cell);
            }
            expected.somewhere = rule.some;
            // Full marks go with OK everywhere. For the others the score depends on which groups
            // fail, so no value can be expected.
            if (rule.some.empty())
                expected.scores = {100};
            else
                expected.any_score = true;
            return expected;
        }
        reader_.fail(
            "expected: " + submission.name + " has no row, and " +
            (submission.fromBin() ? std::string("a bin program") : "submissions/" + kind + "/") +
            " has no rule of its own: give it a row");
    }

    void readRest() {
        // A path given in the file must exist, which inside() checks; the default one may be
        // missing.
        problem_.invalid_inputs =
            folder() / (root_["invalid_inputs"] ? inside(root_["invalid_inputs"], "invalid_inputs")
                                                : fs::path("data/invalid_input"));
        // A missing folder is fine, but one that is there must say what the validator is to print
        // for its inputs.
        if (fs::is_directory(problem_.invalid_inputs) &&
            !fs::exists(problem_.invalid_inputs / "expected.txt")) {
            const std::string what =
                "invalid inputs: " + (problem_.invalid_inputs / "expected.txt").string() +
                " is missing: list each input of the folder with the line the validator must "
                "print for it, \"zero.in FAIL ...\"";
            // Placed at the key when the file names the folder; the default folder has no line to
            // point to.
            if (root_["invalid_inputs"]) reader_.fail(root_["invalid_inputs"], what);
            reader_.fail(what);
        }
        problem_.statement =
            folder() / (root_["statement"] ? inside(root_["statement"], "statement")
                                           : fs::path("statement/statement.txt"));
        if (const YAML::Node checks = root_["checks"]) {
            reader_.onlyKeys(checks, "checks",
                             {"mutations", "skip_mutations", "limits_reached", "size"});
            if (checks["mutations"])
                problem_.checks.mutations = reader_.texts(checks["mutations"], "checks.mutations");
            if (checks["skip_mutations"])
                problem_.checks.skip_mutations =
                    reader_.texts(checks["skip_mutations"], "checks.skip_mutations");
            // Every name against the check's own rules, before anything is built: the sets, then
            // the rules of those sets to skip (none where no set is named: the check is off). A
            // mutator's rules are known once it lists them, when the check runs.
            const std::vector<std::string>& sets = problem_.checks.mutations;
            // loadProblem may be called without known names. The function is then empty, and
            // calling it would throw std::bad_function_call, so the names go unchecked.
            if (names_.mutations) {
                std::vector<std::string> mutators;
                for (const auto& entry : problem_.mutators) mutators.push_back(entry.first);
                // Called with nothing to skip first, so that a refusal here is about the sets.
                // Once they have passed, a refusal of the second call is about skip_mutations, and
                // each message lands on the right key.
                if (const Refusal unknown = names_.mutations(sets, {}, mutators))
                    reader_.fail(checks["mutations"], "checks.mutations: " + *unknown);
                if (const Refusal unknown =
                        sets.empty()
                            ? std::nullopt
                            : names_.mutations(sets, problem_.checks.skip_mutations, mutators))
                    reader_.fail(checks["skip_mutations"], "checks.skip_mutations: " + *unknown);
            }
            if (checks["limits_reached"]) {
                problem_.checks.limits_reached =
                    reader_.text(checks["limits_reached"], "checks.limits_reached");
                const std::string& value = problem_.checks.limits_reached;
                if (value != "bounds" && value != "none")
                    reader_.fail(checks["limits_reached"],
                                 "checks.limits_reached must be bounds or none");
                // "none" is stored as an empty text, the form in which ProblemChecks holds "no
                // such check".
                if (value == "none") problem_.checks.limits_reached.clear();
            }
            if (checks["size"]) problem_.checks.size = reader_.text(checks["size"], "checks.size");
        }
        if (const YAML::Node exports = root_["exports"]) {
            reader_.onlyKeys(exports, "exports", {"problem_package", "public_tests"});
            // Without the key the value stays unset, which is different from false: the choice is
            // then left to how the problem reads and writes.
            if (exports["problem_package"]) {
                problem_.exports.problem_package =
                    reader_.boolean(exports["problem_package"], "exports.problem_package");
                // Only an explicit true is refused for a problem that uses files; false is
                // accepted with any io.
                if (*problem_.exports.problem_package &&
                    !(problem_.io.standardInput() && problem_.io.standardOutput()))
                    reader_.fail(exports["problem_package"],
                                 "exports.problem_package: the format's submissions read standard "
                                 "input and write standard output, and this problem's io does not");
            }
            if (const YAML::Node tests = exports["public_tests"]) {
                if (!tests.IsSequence())
                    reader_.fail(tests, "exports.public_tests must be a list of test numbers");
                // The numbers are kept in the order given, each from 1 to the number of tests. An
                // empty list is stored as such and differs from leaving the key out.
                std::vector<int> numbers;
                for (const YAML::Node& test : tests)
                    numbers.push_back(static_cast<int>(
                        reader_.whole(test, "exports.public_tests", 1, problem_.testCount())));
                problem_.exports.public_tests = numbers;
            }
        }
    }

    Reader reader_;
    const ProblemOverrides& overrides_;
    const KnownNames& names_;
    // Filled by the steps of read(), which hands it over at the end.
    Problem problem_;
    // Nodes taken from it, such as those in test_groups_, refer to the same tree and do not copy
    // it.
    YAML::Node root_;
    std::vector<YAML::Node> test_groups_;      // the group each test names, by test
    YAML::Node reference_;                     // programs.reference, read once the submissions are
    bool bin_submissions_ = false;             // the rows of expected name programs of --bin
    std::vector<std::string> default_groups_;  // the default layout's folders, in order
};

}  // namespace

// The comparison is exact, so ".CPP" or ".cc" is not a source file here. checkSources and
// programsIn both go by this answer.
bool isSourceFile(const fs::path& path) {
    return path.extension() == ".cpp" || path.extension() == ".c";
}

// Leaves out the test's place even when the run is counted; commandFor adds it.
std::string TestSource::command() const {
    std::string text = generator;
    for (const std::string& arg : args) text += " " + arg;
    return text;
}

// Gives the same text as the source that readGeneratorRun stored for the test, as long as both
// number the tests of an entry from 1.
std::string TestSource::commandFor(int test) const {
    std::string text = generator;
    for (const std::string& arg : argsFor(test)) text += " " + arg;
    return text;
}

std::vector<std::string> TestSource::argsFor(int test) const {
    std::vector<std::string> run = args;
    // The place counts from 1 within the entry: for an entry whose first test is 5, test 7 gets
    // "3". The caller must pass a test of this entry, since the range is not checked.
    if (counted) run.push_back(std::to_string(test - first + 1));
    return run;
}

std::string groupTitle(const ProblemGroup& group) {
    if (group.first == group.last) return "test " + std::to_string(group.first);
    return "tests " + std::to_string(group.first) + "-" + std::to_string(group.last);
}

// The pointer leads into `submissions` and is good only until that list changes; null means that
// no submission has the name.
const ProgramSource* Problem::submission(const std::string& name) const {
    for (const ProgramSource& submission : submissions)
        if (submission.name == name) return &submission;
    return nullptr;
}

Problem loadProblem(const fs::path& folder, const ProblemOverrides& overrides,
                    const KnownNames& names) {
    // The reader lives only within this expression, so the references it keeps to overrides and
    // names stay valid, even where they are bound to the default arguments.
    return ProblemReader(folder, overrides, names).read();
}

}  // namespace package_build
