// What a program is written in, its entry point, which toolchains there are, and the compile
// plans of the project's own compile table, without compiling anything.
#include "tools/languages/languages.h"

#include <gtest/gtest.h>

#include <set>

#include "runner/limited_run.h"
#include "tests/tools/languages/program_files.h"

namespace fs = std::filesystem;
using namespace package_build::languages;
using languages_test::folderOf;
using Kind = Fault::Kind;

namespace {

// Each determining extension tells one language, so that no file is read two ways.
TEST(LanguageTable, NoTwoLanguagesShareAnExtensionThatTellsTheLanguage) {
    // One set serves all rows, so an extension listed twice inside a single row fails here as well
    // as one listed by two rows. insert() gives false for a string already present, and the loop
    // goes on after a failure, so each clash is named with the later row's code.
    std::set<std::string> seen;
    for (const Language& language : table())
        for (const std::string& extension : language.extensions)
            EXPECT_TRUE(seen.insert(extension).second) << extension << " of " << language.code;
    // byCode's pointer may be null, so these are assertions: the test ends here rather than read
    // through a null pointer in the Java lookup below.
    for (const char* code : {"c", "cpp", "python3", "java", "kotlin", "rust", "go", "javascript"})
        ASSERT_NE(byCode(table(), code), nullptr) << code;
    // A language can have a row without commands. Scala is one: A.scala is still recognized in the
    // cases below, but planCompile refuses to plan it.
    EXPECT_TRUE(byCode(table(), "java")->has_commands());
    EXPECT_FALSE(byCode(table(), "scala")->has_commands());
}

TEST(LanguageOfAProgram, FromItsFilesWithItsEntryPointOrWhyNot) {
    // The .py extension alone would give Python 3; this content makes the expected code python2.
    // One such file decides for the whole folder, as the case with an empty util.py beside it
    // shows.
    const std::string python2 = "#!/usr/bin/env python2\nprint 'x'\n";
    struct Case {
        std::map<std::string, std::string> files;
        std::string program;  // inside the folder; "" for the folder itself
        Role role;
        // The form of entry depends on the language: a file name for Python, Rust and Bash, a
        // class name for Java and Kotlin, empty for C, C++ and Go. For Kotlin the class name is
        // derived from the file's: my-sol.kt gets a capital first letter, an underscore for the
        // hyphen and Kt at the end, so My_solKt. An empty code in a case without a fault stands
        // for a folder built by its own scripts.
        std::string code, entry;  // expected, where there is no fault
        Kind fault;
        // Searched for as a substring. An empty string is found at position 0 of any text, so
        // cases that leave it empty accept whatever message there is.
        std::string message;  // a part of the fault's message
        // Counts only files that are sources of the chosen language: a.cpp, b.c, b.h and README
        // give 2, since the header and the README are left out while the C file joins the C++
        // program.
        size_t sources;
    };
    const Role sub = Role::submission, other = Role::other;
    // Where several files could be the entry point, the cases fix the order of choice: __main__.py
    // wins over main.py, and a Java file holding a main method wins over one without. Two Java
    // files with a main method are ambiguous, and two scripts without a main name have no entry
    // point. The mixed folder's message names one file for each language, a.py and b.js, and not
    // c.py.
    const Case cases[] = {
        {{{"a.C", ""}}, "a.C", sub, "cpp", "", Kind::none, "", 1},
        {{{"b.c++", ""}}, "b.c++", sub, "cpp", "", Kind::none, "", 1},
        {{{"a.cpp", ""}, {"b.c", ""}, {"b.h", ""}, {"README", ""}},
         "",
         sub,
         "cpp",
         "",
         Kind::none,
         "",
         2},
        {{{"a.c", ""}, {"b.c", ""}}, "", sub, "c", "", Kind::none, "", 2},
        {{{"sol.py3", ""}}, "sol.py3", sub, "python3", "sol.py3", Kind::none, "", 1},
        {{{"main.py", ""}, {"helper.py", ""}}, "", sub, "python3", "main.py", Kind::none, "", 2},
        {{{"main.py", ""}, {"__main__.py", ""}, {"__init__.py", ""}},
         "",
         sub,
         "python3",
         "__main__.py",
         Kind::none,
         "",
         3},
        {{{"hello.kt", ""}}, "hello.kt", sub, "kotlin", "HelloKt", Kind::none, "", 1},
        {{{"my-sol.kt", ""}}, "my-sol.kt", sub, "kotlin", "My_solKt", Kind::none, "", 1},
        {{{"hello.java", ""}}, "hello.java", sub, "java", "hello", Kind::none, "", 1},
        {{{"Solution.java", "class Solution { public static void main(String[] a) {} }"},
          {"Helper.java", "class Helper {}"}},
         "",
         sub,
         "java",
         "Solution",
         Kind::none,
         "",
         2},
        {{{"main.rs", ""}, {"util.rs", ""}}, "", sub, "rust", "main.rs", Kind::none, "", 2},
        {{{"a.go", ""}, {"b.go", ""}}, "", sub, "go", "", Kind::none, "", 2},
        {{{"old.py", python2}}, "old.py", sub, "python2", "", Kind::none, "", 1},
        {{{"old.py", python2}, {"util.py", ""}}, "", sub, "python2", "", Kind::none, "", 2},
        {{{"check.sh", ""}}, "check.sh", other, "bash", "check.sh", Kind::none, "", 1},
        {{{"A.scala", ""}}, "A.scala", sub, "scala", "", Kind::none, "", 1},
        // Build and run scripts make a validator's folder one program, not a submission's.
        {{{"build", ""}, {"v.py", ""}}, "", other, "", "", Kind::none, "", 0},
        {{{"build", ""}, {"v.py", ""}}, "", sub, "python3", "v.py", Kind::none, "", 1},
        {{{"A.java", "static void main("}, {"B.java", "static void main("}},
         "",
         sub,
         "",
         "",
         Kind::ambiguous_entry,
         "A.java and B.java all hold",
         0},
        {{{"a.js", ""}, {"b.js", ""}},
         "",
         sub,
         "",
         "",
         Kind::no_entry_point,
         "several JavaScript files, and none is main.js",
         0},
        {{{"a.py", ""}, {"b.py", ""}},
         "",
         sub,
         "",
         "",
         Kind::no_entry_point,
         "none is __main__.py or main.py",
         0},
        {{{"x.foo", ""}},
         "x.foo",
         sub,
         "",
         "",
         Kind::unknown_language,
         "x.foo: no language has the extension .foo",
         0},
        {{{"Makefile", ""}},
         "Makefile",
         sub,
         "",
         "",
         Kind::unknown_language,
         "no language has the extension (none)",
         0},
        {{{"notes.txt", ""}, {"README.md", ""}},
         "",
         sub,
         "",
         "",
         Kind::unknown_language,
         "holds no source of a known language",
         0},
        {{{"a.py", ""}, {"b.js", ""}, {"c.py", ""}},
         "",
         sub,
         "",
         "",
         Kind::mixed_languages,
         "sources of several languages, a.py (Python 3) and b.js (JavaScript)",
         0},
    };
    for (const Case& c : cases) {
        const fs::path folder = folderOf(c.files);
        // Joining an empty program to the folder leaves a path with a trailing separator, so
        // describe has to accept a folder written that way.
        const ProgramInfo info = describe(folder / c.program, c.role);
        // The label uses the first key in the map's sorted order, which need not be the entry
        // point. The two cases with build and v.py are both labelled "build folder", so only their
        // expected values tell them apart in a failure.
        const std::string name = c.files.begin()->first + (c.program.empty() ? " folder" : "");
        EXPECT_EQ(info.fault.kind, c.fault) << name << ": " << info.fault.message;
        EXPECT_NE(info.fault.message.find(c.message), std::string::npos)
            << name << ": " << info.fault.message;
        // The expected code, entry and source count in a fault case are fillers and are not
        // compared.
        if (c.fault != Kind::none) continue;
        EXPECT_EQ(info.build_run, c.code.empty()) << name;
        // A folder with build and run scripts has no language, so the pointer may be null and is
        // read as an empty code.
        EXPECT_EQ(info.language ? info.language->code : "", c.code) << name;
        EXPECT_EQ(info.entry, c.entry) << name;
        EXPECT_EQ(info.sources.size(), c.sources) << name;
    }
}

// The folder's own word on the language and entry point (submissions.yaml) comes first.
TEST(LanguageOfAProgram, TheFoldersWordOnLanguageAndEntryPoint) {
    // Without a word on the entry point, two such Python files are the no_entry_point case above.
    // Here the named b.py settles it, and c.txt is not counted among the sources.
    const fs::path folder = folderOf({{"a.py", ""}, {"b.py", ""}, {"c.txt", ""}});
    const ProgramInfo named = describe(folder, Role::submission, table(), "python3", "b.py");
    EXPECT_FALSE(named.fault) << named.fault.message;
    EXPECT_EQ(named.entry, "b.py");
    EXPECT_EQ(named.sources.size(), 2u);
    // A named entry that is not in the folder is a fault; neither of the Python files present is
    // taken in its place.
    const ProgramInfo missing = describe(folder, Role::submission, table(), "python3", "z.py");
    EXPECT_EQ(missing.fault.kind, Kind::no_entry_point);
    const ProgramInfo unknown = describe(folder, Role::submission, table(), "brainfuck");
    EXPECT_EQ(unknown.fault.kind, Kind::unknown_language);
    EXPECT_NE(unknown.fault.message.find("no language has the code brainfuck"), std::string::npos);
    // Java is a known code, but the folder holds no Java source, so the fault has the same kind as
    // for an unknown code.
    const ProgramInfo none = describe(folder, Role::submission, table(), "java");
    EXPECT_EQ(none.fault.kind, Kind::unknown_language) << none.fault.message;
}

// A row whose command this machine lacks is refused with the command's name, before any step;
// the build has no commands at all for some languages, and says so.
TEST(Toolchains, AMissingCompilerIsAClearRefusal) {
    // This is a copy, so the changed Go command does not reach the shared table that other tests
    // read.
    std::vector<Language> rows = table();
    for (Language& language : rows)
        if (language.code == "go") language.tools[0].candidates = {"no-such-go-compiler"};
    const Probe probed = probe(rows, systemFolders());
    EXPECT_FALSE(probed.at("go").present);
    EXPECT_EQ(probed.at("go").missing, "no-such-go-compiler is not installed");

    CompileRequest request;
    request.program =
        fs::path(folderOf({{"main.go", "package main\nfunc main() {}\n"}})) / "main.go";
    request.output_folder = harness::makeTempDir() + "/out";
    // The request holds only a pointer, so rows must outlive the planCompile call. It has to be
    // the same table that was probed, or the findings would not match the commands.
    request.rows = &rows;
    // Passing the probe made above keeps the refusal independent of whether this machine has Go.
    const CompilePlan plan = planCompile(request, probed);
    EXPECT_EQ(plan.fault.kind, Kind::no_toolchain);
    EXPECT_EQ(plan.fault.message,
              "skipped: no compiler for Go (no-such-go-compiler is not installed)");
    EXPECT_TRUE(plan.steps.empty());

    request.program = fs::path(folderOf({{"A.scala", "object A"}})) / "A.scala";
    // With no table of its own the request falls back to the default one, where Scala has a row
    // without commands. The reason in brackets therefore speaks of this build and not of a command
    // that is not installed.
    request.rows = nullptr;
    EXPECT_EQ(planCompile(request).fault.message,
              "skipped: no compiler for Scala (this build has no commands for Scala)");
}

// Alternatives are tried in order and the one taken is said; commands are looked up in the
// system's folders only, never in a folder that PATH alone names.
TEST(Toolchains, AlternativesInOrderAndOnlyTheSystemsFolders) {
    std::vector<Language> rows = {*byCode(table(), "python3")};
    // The second name only has to exist on the machine, so sh will do in place of an interpreter.
    // The note gives the command taken first, then why the earlier one was passed over.
    rows[0].tools[0].candidates = {"no-such-pypy", "sh"};
    Probe probed = probe(rows, systemFolders());
    EXPECT_TRUE(probed.at("python3").present);
    EXPECT_EQ(probed.at("python3").note, "sh (no-such-pypy is not installed)");
    // The probe keeps the path with its links resolved. /bin/sh is often a link to another shell,
    // so the expected value is resolved too.
    EXPECT_EQ(probed.at("python3").paths.at("python"), fs::canonical("/bin/sh").string());

    // The star is a mark for writeFiles and not part of the name: the file is looked up as fakepy.
    const std::string own = languages_test::writeFiles(harness::makeTempDir(), {{"fakepy*", ""}});
    rows[0].tools[0].candidates = {"fakepy"};
    // The same row is probed twice and only the list of folders differs, so that list alone
    // decides whether the command is found.
    EXPECT_FALSE(probe(rows, systemFolders()).at("python3").present);
    EXPECT_TRUE(probe(rows, {own}).at("python3").present);

    // This machine's Python 3: PyPy where there is one, and never a home folder's interpreter.
    const Toolchain& python = machine().at("python3");
    // The checks above need no Python and have already run; the skip drops only those on this
    // machine's interpreter.
    if (!python.present) GTEST_SKIP() << skipLine(*byCode(table(), "python3"));
    const std::string path = python.paths.at("python");
    // rfind with position 0 can match only at the start, so this tests for a prefix: a path such
    // as /home/x/usr/python gives npos and fails.
    EXPECT_EQ(path.rfind("/usr/", 0), 0u) << path;
    if (fs::exists("/usr/bin/pypy3")) {
        EXPECT_EQ(path, fs::canonical("/usr/bin/pypy3").string());
    }
}

// The project's compile table keeps its commands byte for byte: one shell command, the sources
// where they are, each path quoted, the defines and the static flags after it.
TEST(ProjectCompileTable, TodaysCommandsByteForByte) {
    ProjectCompile project;
    // Each placeholder is replaced by a quoted path, and {sources} by as many as there are. The C
    // command keeps -lm behind the sources because a linker may take from a library only what the
    // files before it asked for.
    project.commands = {{"cpp", "g++ -std=c++17 -O2 -pipe {sources} -I {include} -o {binary}"},
                        {"c", "gcc -std=c11 -O2 -pipe {sources} -I {include} -o {binary} -lm"}};
    // A directory is read in no fixed order, so the expected commands hold the sources sorted by
    // name: x.c before y.c. The folder named it's is there for the quoting: a quote inside a
    // quoted path must end the quoted part, add an escaped quote and start a new part.
    const fs::path root = folderOf({{"sol.cpp", ""},
                                    {"two/b.cpp", ""},
                                    {"two/a.c", ""},
                                    {"two/notes.txt", ""},
                                    {"plain/y.c", ""},
                                    {"plain/x.c", ""},
                                    {"it's/v.cpp", ""}});
    const fs::path programs = harness::makeTempDir();
    struct Case {
        fs::path program;
        std::vector<std::string> defines;
        bool static_link;
        std::string command;
    };
    const std::string r = root.string(), p = programs.string();
    const Case cases[] = {
        {root / "sol.cpp",
         {},
         false,
         "g++ -std=c++17 -O2 -pipe '" + r + "/sol.cpp' -I '/inc' -o '" + p + "/bin'"},
        {root / "two",
         {},
         false,
         "g++ -std=c++17 -O2 -pipe '" + r + "/two/a.c' '" + r + "/two/b.cpp' -I '/inc' -o '" + p +
             "/bin'"},
        {root / "plain",
         {},
         false,
         "gcc -std=c11 -O2 -pipe '" + r + "/plain/x.c' '" + r + "/plain/y.c' -I '/inc' -o '" + p +
             "/bin' -lm"},
        {root / "sol.cpp",
         {"EJUDGE"},
         true,
         "g++ -std=c++17 -O2 -pipe '" + r + "/sol.cpp' -I '/inc' -o '" + p +
             "/bin' -DEJUDGE -static"},
        {root / "it's",
         {},
         false,
         "g++ -std=c++17 -O2 -pipe '" + r + "/it'\\''s/v.cpp' -I '/inc' -o '" + p + "/bin'"},
    };
    for (const Case& c : cases) {
        // A new request for each case keeps the defines and the static flag of one from carrying
        // over to the next.
        CompileRequest request;
        request.program = c.program;
        request.output_folder = programs;
        request.binary = programs / "bin";
        request.header_folder = "/inc";
        request.defines = c.defines;
        request.static_link = c.static_link;
        request.project = &project;
        const CompilePlan plan = planCompile(request);
        ASSERT_FALSE(plan.fault) << plan.fault.message;
        ASSERT_EQ(plan.steps.size(), 1u);
        // The command is a single argument that the shell splits into words, which is why each
        // path in it needs quotes.
        EXPECT_EQ(plan.steps[0].argv, (std::vector<std::string>{"/bin/sh", "-c", c.command}));
        // The step runs in the output folder while the sources stay where they are, so the command
        // needs their full paths and there is nothing to copy.
        EXPECT_EQ(plan.steps[0].cwd, programs);
        EXPECT_TRUE(plan.copies.empty());
        // A compiled binary is its own run command. The memory limit of 256 MiB adds no arguments
        // here, unlike the heap flags of the Java run below.
        EXPECT_EQ(runCommand(plan, 256).argv, std::vector<std::string>{p + "/bin"});
    }
}

// A submission's include files: include/default/, then include/<code>/, over its own files of
// the same name; the entry point is chosen among them all (a driver named as the entry).
TEST(IncludedFiles, CopiedOverTheSubmissionAndChosenAsEntryPoint) {
    // The text files hold the name of the layer they come from, so the content after staging tells
    // which copy won. shared.txt is in both include layers, data.txt in the default one and in the
    // submission.
    const fs::path problem = folderOf({{"include/default/data.txt", "default"},
                                       {"include/default/shared.txt", "default"},
                                       {"include/java/Main.java", "class Main {}"},
                                       {"include/java/shared.txt", "java"},
                                       {"include/python3/lib/x.txt", "py"},
                                       {"sub/Solution.java", "class Solution {}"},
                                       {"sub/data.txt", "mine"}});
    CompileRequest request;
    request.program = problem / "sub";
    request.output_folder = harness::makeTempDir() + "/out";
    request.include_folder = problem / "include";
    // A probe written by hand, with paths that need not exist, makes the expected commands the
    // same on machines without a JDK. The javac step is compared but not run.
    const Probe probed = {{"java", {true, {{"javac", "/j/javac"}, {"java", "/j/java"}}, "", ""}}};
    const CompilePlan plan = planCompile(request, probed);
    ASSERT_FALSE(plan.fault) << plan.fault.message;
    // Neither class holds a main method that could decide, so the included Main is chosen by its
    // name. The validator's plan below sees only Solution and takes that.
    EXPECT_EQ(plan.entry, "Main");
    ASSERT_EQ(plan.steps.size(), 1u);
    const fs::path out = request.output_folder;
    // The sources are named in the output folder, where they exist only after stage has copied
    // them, so a plan must be staged before its steps are run. The classes go to the same folder.
    EXPECT_EQ(
        plan.steps[0].argv,
        (std::vector<std::string>{"/j/javac", "-encoding", "UTF-8", "-d", out.string(),
                                  (out / "Main.java").string(), (out / "Solution.java").string()}));
    stage(plan);
    EXPECT_EQ(harness::readFile(out / "data.txt"), "default");
    EXPECT_EQ(harness::readFile(out / "shared.txt"), "java");
    // The python3 folder's files must not reach a Java submission.
    EXPECT_FALSE(fs::exists(out / "lib"));
    // The run names the classes where the run sees them, the JVM where this machine has it.
    const RunCommand run = runCommand(plan, 256, "/sandbox/prog");
    // Of the 256 MiB limit the heap gets 192, which leaves 64 for what the JVM keeps outside it,
    // such as thread stacks, compiled code and class data.
    EXPECT_EQ(run.argv,
              (std::vector<std::string>{"/j/java", "-Dfile.encoding=UTF-8", "-XX:+UseSerialGC",
                                        "-XX:ActiveProcessorCount=1", "-Xss64m", "-Xms192m",
                                        "-Xmx192m", "-cp", "/sandbox/prog", "Main"}));
    // The bind names the real folder, while the class path above uses the place where the run sees
    // it.
    EXPECT_EQ(run.binds, std::vector<fs::path>{out});
    // A JVM reserves far more address space than it uses, so a limit on address space near the
    // memory limit could stop it from starting.
    EXPECT_FALSE(run.address_space_limit_ok);
    // A validator gets none of them.
    request.role = Role::other;
    // A new folder keeps the files staged for the submission out of the validator's plan.
    request.output_folder = harness::makeTempDir() + "/other";
    const CompilePlan validator = planCompile(request, probed);
    ASSERT_FALSE(validator.fault) << validator.fault.message;
    EXPECT_EQ(validator.entry, "Solution");
    // The two copies are the validator's own Solution.java and data.txt. The request still names
    // the include folder, so it is the role that leaves the included files out.
    EXPECT_EQ(validator.copies.size(), 2u);
}

// A folder with build and run scripts is built by them in a copy of itself; a build script that
// cannot run is the folder's fault.
TEST(BuildAndRunScripts, BuiltInACopyAndRunByTheirRunFile) {
    // The build script writes run by a relative path and makes it executable, so the file appears
    // only once the step has run, in whatever folder the step runs in.
    const fs::path validator =
        folderOf({{"build*", "#!/bin/sh\nprintf '#!/bin/sh\\necho ok\\n' > run\nchmod +x run\n"},
                  {"src/v.c", ""}});
    CompileRequest request;
    request.program = validator;
    request.role = Role::other;
    request.output_folder = harness::makeTempDir() + "/v";
    const CompilePlan plan = planCompile(request);
    ASSERT_FALSE(plan.fault) << plan.fault.message;
    EXPECT_EQ(plan.language, nullptr);
    ASSERT_EQ(plan.steps.size(), 1u);
    // The script is started directly from the copy, with the copy as its working folder, so what
    // it writes does not land in the validator's own folder.
    EXPECT_EQ(plan.steps[0].argv, std::vector<std::string>{request.output_folder / "build"});
    EXPECT_EQ(plan.steps[0].cwd, request.output_folder);
    stage(plan);
    EXPECT_TRUE(fs::exists(request.output_folder / "src/v.c"));
    // missingOutput returns a reason, or an empty string when the run has what it needs. Staging
    // alone does not make the run file; the same call after the build step returns nothing.
    EXPECT_EQ(missingOutput(plan), "its build script made no run file");
    const runner::RunOutcome built = runner::runLimited(
        plan.steps[0].argv, plan.steps[0].cwd.string(), runner::Redirects{}, {10, 20, 0});
    ASSERT_TRUE(built.endedWell()) << runner::describeEnd(built, built.err);
    EXPECT_EQ(missingOutput(plan), "");
    const RunCommand run = runCommand(plan, 256, "/seen");
    // The command keeps the output folder's own path although /seen was passed, unlike the Java
    // run, whose class path follows the given place.
    EXPECT_EQ(run.argv, std::vector<std::string>{request.output_folder / "run"});
    EXPECT_EQ(run.binds, std::vector<fs::path>{request.output_folder});

    // The run file here is ready to use, so the fault can come only from the build file.
    const fs::path lax = folderOf({{"build", "echo"}, {"run*", "#!/bin/sh\n"}});
    request.program = lax;
    EXPECT_EQ(planCompile(request).fault.kind, Kind::bad_program);
    // With nothing to build there are no steps, but the plan must still be staged, since the run
    // file is used from the output folder.
    const fs::path run_only = folderOf({{"run*", "#!/bin/sh\necho ok\n"}});
    request.program = run_only;
    const CompilePlan ready = planCompile(request);
    EXPECT_TRUE(ready.steps.empty());
    stage(ready);
    EXPECT_EQ(missingOutput(ready), "");
}

}  // namespace
