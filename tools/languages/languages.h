// The languages a problem's programs are written in: submissions, validators and generators
// alike. A language is one row of a table (its code as problem folders name it, its name, its
// extensions, its compile and run commands, its entry-point rule); adding a language is adding a
// row. From a program (a file, or a folder of sources that is one program) this tells its
// language and entry point, whether this machine has the toolchain, the compile steps as argv
// vectors and the run command of the compiled program, with the budgets its runtime needs.
//
// How the build uses it, per program:
//   CompilePlan plan = planCompile(request);        // plan.fault: why it cannot be built
//   stage(plan);                                     // copies the files the steps work on
//   for (const Step& step : plan.steps) run step.argv in step.cwd, with step.environment
//   std::string missing = missingOutput(plan);      // "" once the steps made what runs
//   RunCommand run = runCommand(plan, memory_mib);   // argv, environment, threads, binds
// A fault of kind no_toolchain is the machine's, not the program's: the build reports
// "skipped: no compiler for Scala (...)" and is then not green.
//
// A folder in the project's own dialect passes its compile table (ProjectCompile): C and C++
// then compile with those commands byte for byte as before, in place, one shell command each.
// Compile steps run trusted compilers: outside the sandbox, under time limits (javac and
// kotlinc start dozens of threads, go build a few processes).
//
// What a run needs of a sandbox: argv[0] at its own path when it is a runtime under /usr (a
// JVM bound elsewhere cannot find its libraries), RunCommand::binds read-only where seen_as
// says, a tasks budget of RunCommand::threads besides the program, a control group's memory
// budget where address_space_limit_ok is false, a stack limit of at least stack_bytes, and
// RunCommand::environment (a sandbox clears the rest).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace package_build::languages {

// How a compiled program is started.
enum class Entry {
    whole,         // all sources compile into one executable: nothing to choose (C, C++, Go)
    file,          // one source file starts it (Python's __main__.py, Rust's crate root)
    class_of_file  // a JVM class named after its file (Java's Main, Kotlin's MainKt)
};

// A command or file a language needs, looked up once on this machine.
struct Tool {
    std::string name;                     // how the row's templates write it: {name}
    std::vector<std::string> candidates;  // tried in order: a command name, or an absolute path
    bool executable = true;               // false for a file the commands read (a jar)
};

// One row of the table. Templates are argv vectors; a word may hold placeholders:
//   {TOOL}            the path of the row's tool of that name
//   {files}           alone in its word: one word per source file (absolute paths, in name order)
//   {file}            a step holding it is repeated for each source file
//   {binary}          the executable the compile writes (output == executable)
//   {out}             the program's output folder
//   {mainfile}        the entry file's path; {mainclass} the entry class
//   {heap_mib} {stack_mib} {stack_kib}  the run's memory shares (jvmMemory)
//   {include_options} alone in its word: "-I" and the header folder, or nothing
//   {defines}         alone in its word: "-DNAME" for each define
//   {static}          alone in its word: "-static" where a static link is asked, or nothing
// The environment's values may hold {out} too.
struct Language {
    std::string code;                     // as problem folders name it: "cpp", "python3"
    std::string name;                     // as messages name it: "C++", "Python 3"
    std::vector<std::string> extensions;  // that tell the language: ".cc", ".cpp"
    // Files taken as sources where the language is named, which alone do not tell it.
    std::vector<std::string> other_extensions;
    // Files of these extensions join a program of this language instead of making it a mix of
    // two (C sources in a C++ program).
    std::vector<std::string> companions;
    // A file of these extensions whose first line is "#!" with this text in it is of this
    // language, whatever other row has the extension (legacy folders' "#!/usr/bin/python2").
    std::vector<std::string> first_line_extensions;
    std::string first_line;
    std::vector<Tool> tools;                        // every one needed; empty: no commands
    std::vector<std::vector<std::string>> compile;  // steps in order, in the output folder
    std::vector<std::string> compile_environment;   // "NAME=value" for the compile steps
    std::vector<std::string> run;                   // the run command's template
    std::vector<std::string> run_environment;       // "NAME=value" for the runs
    enum class Output { executable, folder } output = Output::folder;
    Entry entry = Entry::whole;
    // The files that hold the default entry point, tried in order, where a program has several
    // sources (a single file is its own entry): {"__main__.py", "main.py"}.
    std::vector<std::string> main_files;
    std::string main_marker;  // text only an entry file holds ("static void main("), or ""
    int threads = 0;          // threads its runtime starts besides the first, at most
    // Whether the runtime starts under an address-space limit; false: it needs the memory
    // budget of a control group (a JVM, V8 and Go reserve far more than they use).
    bool address_space_limit_ok = true;
    // Its runtime sizes the main thread's stack by {stack_kib} (V8): the run's stack limit
    // must be larger, or a deep recursion crashes where it should fail cleanly.
    bool stack_in_limit = false;
    bool has_commands() const { return !run.empty(); }
};

// The table: the format's languages, each with the commands of this build where it has them.
const std::vector<Language>& table();

// The row of a code in rows; nullptr for a code of no row.
const Language* byCode(const std::vector<Language>& rows, const std::string& code);

// Why a program cannot be built, by whose fault.
struct Fault {
    enum class Kind {
        none,
        unknown_language,  // a file of no language, a folder without sources, an unknown code
        mixed_languages,   // sources of several languages in one program
        no_entry_point,    // several sources and none is the entry point
        ambiguous_entry,   // several files could be the entry point
        no_toolchain,      // this machine lacks the compiler or the runtime: "skipped: ..."
        bad_program,       // a build script that cannot run, options the language lacks
    };
    Kind kind = Kind::none;
    std::string message;  // one line, naming the program's file where it is one
    explicit operator bool() const { return kind != Kind::none; }
};

// What a program is: a file, or a folder of files that is one program.
enum class Role {
    submission,  // gets the problem's include/ files; build and run scripts are not read
    other        // validators, generators: a folder with build or run scripts is built by them
};

// A program's language, sources and entry point, from its files alone.
struct ProgramInfo {
    const Language* language = nullptr;          // nullptr for a program of build and run scripts
    bool build_run = false;                      // a folder with a build or run script
    std::vector<std::filesystem::path> sources;  // absolute, in name order
    std::string entry;                           // the entry file's name or the class; may be ""
    Fault fault;                                 // why it has no language or entry point
};

// The language of program: the row of language_code where given (the folder's own word, as in
// submissions.yaml), else the rows whose extensions its files have (C joining C++). entry, where
// given, is the entry file or class as the folder names it. A folder's files directly inside it
// count; files of no row (README, .h) are left alone.
ProgramInfo describe(const std::filesystem::path& program, Role role,
                     const std::vector<Language>& rows = table(),
                     const std::string& language_code = "", const std::string& entry = "");

// Whether this machine has each language's toolchain, probed once.
struct Toolchain {
    bool present = false;
    std::map<std::string, std::string> paths;  // each tool's path, symbolic links resolved
    std::string missing;                       // "javac is not installed", where not present
    std::string note;  // which candidate was taken where it was not the first ("python3; pypy3
                       // is not installed")
};
using Probe = std::map<std::string, Toolchain>;  // by language code

// The folders commands are looked up in: the system's, which the sandbox shows a run too. Never
// the caller's PATH, which may lead to a toolchain of a home folder that a run cannot see.
const std::vector<std::string>& systemFolders();

// Each row's tools looked up in folders (absolute candidates as they are).
Probe probe(const std::vector<Language>& rows, const std::vector<std::string>& folders);

// The table probed once on this machine, on first use.
const Probe& machine();

// "skipped: no compiler for Scala (...)" for a language this machine cannot build, else "".
std::string skipLine(const Language& language, const Probe& probed = machine());

// The project's own compile table of problem.yaml (its compile: key), which replaces the C and
// C++ rows where given: shell command templates with {sources}, {binary} and {include}, by
// extension ("cpp", "c"), and the flags of a static link.
struct ProjectCompile {
    std::map<std::string, std::string> commands;
    std::string static_flags = "-static";
};

// One program to compile.
struct CompileRequest {
    std::filesystem::path program;  // a file or a folder of sources (absolute)
    Role role = Role::submission;
    // The program's own folder, new or emptied (a stale class would run), made where missing:
    // its staged files and what the compile writes land here. Under a project compile table
    // without include files, C and C++ compile in place and only the executable lands here, so
    // several programs may share it.
    std::filesystem::path output_folder;
    std::filesystem::path binary;  // the executable to write; default output_folder/run
    // The problem's include/ folder: a submission gets include/default/ and then
    // include/<code>/ copied over its files. May be empty or missing.
    std::filesystem::path include_folder;
    std::filesystem::path header_folder;  // the folder C and C++ get with -I (korvex.h's); or ""
    std::vector<std::string> defines;     // C and C++ only: -DNAME (a checker built for an export)
    bool static_link = false;             // C and C++ only: a program for another machine
    std::string language;                 // the folder's word on the language, or ""
    std::string entry;                    // the folder's word on the entry point, or ""
    const ProjectCompile* project = nullptr;      // where set, C and C++ use its commands
    const std::vector<Language>* rows = nullptr;  // the table; nullptr: table()
};

// One compile step.
struct Step {
    std::vector<std::string> argv;         // argv[0] an absolute path
    std::filesystem::path cwd;             // where it runs
    std::vector<std::string> environment;  // "NAME=value" besides the build's own
};

// How a program is built, and what runs it then.
struct CompilePlan {
    Fault fault;                          // set: nothing else holds
    const Language* language = nullptr;   // nullptr for build and run scripts
    std::string entry;                    // the entry file (its name) or class, or ""
    std::filesystem::path output_folder;  // where the output lands
    std::filesystem::path binary;         // the executable, for an executable output
    // The files stage() copies before the steps: from, to (later ones overwrite earlier).
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> copies;
    std::vector<Step> steps;
    std::map<std::string, std::string> tools;  // the tools' paths, for the run command
};

// The plan for request: the language and entry point after the include files are added, the
// steps with every path filled in, or the fault. probed says which toolchains there are.
CompilePlan planCompile(const CompileRequest& request, const Probe& probed = machine());

// Makes the output folder and copies the plan's files into it. Throws std::runtime_error where
// a file cannot be copied.
void stage(const CompilePlan& plan);

// After the steps: "" when what the run needs is there (the executable, the entry class, the
// run script, executable), else what is missing, for the compile's error.
std::string missingOutput(const CompilePlan& plan);

// A run's memory shares. A JVM's heap gets the limit less a reserve for the JVM itself (its
// code, classes, thread stacks: some 25 MiB for a small program), 48 MiB and a sixteenth of the
// limit, at least half the limit; its stack is generous, as judges give it: 64 MiB, at most a
// quarter of the limit. V8 (JavaScript) gets the same shares.
struct MemoryShares {
    uint64_t heap_mib = 0, stack_mib = 0;
};
MemoryShares jvmMemory(uint64_t memory_limit_mib);

// What runs a compiled program.
struct RunCommand {
    std::vector<std::string> argv;         // argv[0] an absolute path, links resolved
    std::vector<std::string> environment;  // "NAME=value" the run needs (GOMAXPROCS)
    int threads = 0;  // threads the runtime starts besides the first: the run's tasks budget
                      // needs them (runner::Isolation::threads)
    bool address_space_limit_ok = true;  // false: needs a control group's memory budget
    uint64_t stack_bytes = 0;  // the stack limit the run needs at least (V8's stack), or 0
    // Folders outside the system's that the run reads: the program's output folder where
    // argv names files in it (classes, sources) besides argv[0]. A sandbox binds them
    // read-only, at the path seen_as gave.
    std::vector<std::filesystem::path> binds;
};

// The run command of a compiled plan under memory_limit_mib. seen_as: the output folder's path
// as the run sees it (where a sandbox binds it elsewhere), for the files argv names after its
// first word; empty: its own path. argv[0] is always this machine's path of the program or the
// runtime, which a sandbox binds itself. A runtime under /usr must be run at that path: a JVM
// finds its libraries from it (bound as /sandbox/bin/java it cannot start).
RunCommand runCommand(const CompilePlan& plan, uint64_t memory_limit_mib,
                      const std::filesystem::path& seen_as = {});

}  // namespace package_build::languages
