// The table of languages. The codes, names, extensions and default entry points are those
// problem folders use; the commands are this build's. A row without commands is a language a
// folder may name, which the build recognises and refuses in so many words.
#include "tools/languages/languages.h"

namespace package_build::languages {
namespace {

using Output = Language::Output;

// A language the build has no commands for: recognised, then refused.
Language known(std::string code, std::string name, std::vector<std::string> extensions,
               std::vector<std::string> other_extensions = {}) {
    Language language;
    language.code = std::move(code);
    language.name = std::move(name);
    language.extensions = std::move(extensions);
    language.other_extensions = std::move(other_extensions);
    return language;
}

// The JVM's flags, the same for Java and Kotlin: the serial collector and one processor, as on
// a judge that pins a run to one core (fewer threads, and no collector threads spending the
// run's CPU time), UTF-8 whatever the locale, the heap fixed at its share.
std::vector<std::string> jvm(const std::string& classpath) {
    return {"{java}",           "-Dfile.encoding=UTF-8",
            "-XX:+UseSerialGC", "-XX:ActiveProcessorCount=1",
            "-Xss{stack_mib}m", "-Xms{heap_mib}m",
            "-Xmx{heap_mib}m",  "-cp",
            classpath,          "{mainclass}"};
}

std::vector<Language> makeTable() {
    std::vector<Language> rows;

    Language c = known("c", "C", {".c"});
    c.tools = {{"gcc", {"gcc"}}};
    c.compile = {{"{gcc}", "-std=gnu17", "-O2", "-pipe", "{include_options}", "{defines}", "-o",
                  "{binary}", "{files}", "-lm", "{static}"}};
    c.run = {"{binary}"};
    c.output = Output::executable;
    rows.push_back(c);

    Language cpp = known("cpp", "C++", {".cc", ".cpp", ".cxx", ".c++", ".C"});
    cpp.companions = {".c"};  // g++ compiles them as C++, as the project's folders always did
    cpp.tools = {{"gxx", {"g++"}}};
    cpp.compile = {{"{gxx}", "-std=gnu++23", "-O2", "-pipe", "{include_options}", "{defines}", "-o",
                    "{binary}", "{files}", "{static}"}};
    cpp.run = {"{binary}"};
    cpp.output = Output::executable;
    rows.push_back(cpp);

    // PyPy where the machine has it, as judges run Python 3; else the system's CPython. Both are
    // found in the system's folders only, never a home folder's interpreter.
    Language python3 = known("python3", "Python 3", {".py", ".py3"});
    python3.tools = {{"python", {"pypy3", "python3"}}};
    python3.compile = {{"{python}", "-m", "py_compile", "{files}"}};
    python3.run = {"{python}", "{mainfile}"};
    python3.entry = Entry::file;
    // The format's entry point, then the one its earlier versions named.
    python3.main_files = {"__main__.py", "main.py"};
    rows.push_back(python3);

    Language java = known("java", "Java", {".java"});
    java.tools = {{"javac", {"javac"}}, {"java", {"java"}}};
    java.compile = {{"{javac}", "-encoding", "UTF-8", "-d", "{out}", "{files}"}};
    java.run = jvm("{out}");
    java.entry = Entry::class_of_file;
    java.main_files = {"Main.java"};
    java.main_marker = "static void main(";
    java.threads = 24;  // 14 seen for a busy program under these flags
    java.address_space_limit_ok = false;
    rows.push_back(java);

    Language kotlin = known("kotlin", "Kotlin", {".kt"});
    kotlin.tools = {{"kotlinc", {"kotlinc"}},
                    {"java", {"java"}},
                    {"kotlin_stdlib", {"/usr/share/kotlin/kotlinc/lib/kotlin-stdlib.jar"}, false}};
    kotlin.compile = {{"{kotlinc}", "-nowarn", "-d", "{out}", "{files}"}};
    // The JVM started directly with the runtime library, not through the kotlin script, so that
    // its flags are Java's and nothing but the JVM starts.
    kotlin.run = jvm("{out}:{kotlin_stdlib}");
    kotlin.entry = Entry::class_of_file;
    kotlin.main_files = {"main.kt", "Main.kt"};
    kotlin.main_marker = "fun main(";
    kotlin.threads = 24;
    kotlin.address_space_limit_ok = false;
    rows.push_back(kotlin);

    Language rust = known("rust", "Rust", {".rs"});
    rust.tools = {{"rustc", {"rustc"}}, {"cc", {"cc"}}};  // cc: rustc's linker
    rust.compile = {{"{rustc}", "-C", "opt-level=3", "--edition", "2021", "--crate-type", "bin",
                     "-o", "{binary}", "{mainfile}"}};
    rust.run = {"{binary}"};
    rust.output = Output::executable;
    rust.entry = Entry::file;  // the crate's root; the other files are its modules
    rust.main_files = {"main.rs"};
    rust.main_marker = "fn main(";
    rows.push_back(rust);

    // The gc toolchain, offline and on its own: no module downloads, no settings of the user's
    // environment, no cgo (a static executable), its cache inside the program's folder.
    Language go = known("go", "Go", {".go"});
    go.tools = {{"go", {"go"}}};
    go.compile = {{"{go}", "build", "-o", "{binary}", "{files}"}};
    go.compile_environment = {"GOCACHE={out}/.go-cache",
                              "GOPATH={out}/.go-path",
                              "GO111MODULE=off",
                              "GOPROXY=off",
                              "GOFLAGS=",
                              "GOENV=off",
                              "GOTOOLCHAIN=local",
                              "CGO_ENABLED=0"};
    go.run = {"{binary}"};
    // One processor, as the JVM's: the collector's workers spend no extra CPU time.
    go.run_environment = {"GOMAXPROCS=1"};
    go.output = Output::executable;
    go.threads = 8;  // 3 seen for a busy program with GOMAXPROCS=1
    go.address_space_limit_ok = false;
    rows.push_back(go);

    Language javascript = known("javascript", "JavaScript", {".js"});
    javascript.tools = {{"node", {"node", "nodejs"}}};
    javascript.compile = {{"{node}", "--check", "{file}"}};
    javascript.run = {"{node}", "--stack-size={stack_kib}", "--max-old-space-size={heap_mib}",
                      "{mainfile}"};
    javascript.entry = Entry::file;
    javascript.main_files = {"main.js"};
    javascript.threads = 16;  // 7 seen: V8's workers and libuv's
    javascript.address_space_limit_ok = false;
    javascript.stack_in_limit = true;
    rows.push_back(javascript);

    Language bash = known("bash", "Bash", {".sh"});
    bash.tools = {{"bash", {"bash"}}};
    bash.compile = {{"{bash}", "-n", "{file}"}};
    bash.run = {"{bash}", "{mainfile}"};
    bash.entry = Entry::file;  // a folder of several scripts must name its entry
    rows.push_back(bash);

    // Recognised, not built here.
    Language python2 = known("python2", "Python 2", {".py2"}, {".py"});
    python2.first_line_extensions = {".py"};
    python2.first_line = "python2";
    python2.companions = {".py"};  // its helper modules have no such line
    rows.push_back(python2);
    rows.push_back(known("python3numpy", "Python 3 with NumPy", {}, {".py", ".py3"}));
    rows.push_back(known("cgmp", "C with GMP", {}, {".c"}));
    rows.push_back(known("cppgmp", "C++ with GMP", {}, {".cc", ".cpp", ".cxx", ".c++", ".C"}));
    rows.push_back(known("javaalgs4", "Java with Algs4", {}, {".java"}));
    rows.push_back(known("ada", "Ada", {".adb", ".ads"}));
    rows.push_back(known("algol68", "Algol 68", {".a68"}));
    rows.push_back(known("apl", "APL", {".apl"}));
    rows.push_back(known("cobol", "COBOL", {".cob"}));
    rows.push_back(known("crystal", "Crystal", {".cr"}));
    rows.push_back(known("csharp", "C#", {".cs"}));
    rows.push_back(known("d", "D", {".d"}));
    rows.push_back(known("dart", "Dart", {".dart"}));
    rows.push_back(known("elixir", "Elixir", {".ex"}));
    rows.push_back(known("erlang", "Erlang", {".erl"}));
    rows.push_back(known("forth", "Forth", {".fth", ".4th", ".forth", ".frt"}, {".fs"}));
    rows.push_back(known("fortran", "Fortran", {".f90"}));
    rows.push_back(known("fsharp", "F#", {".fs"}));
    rows.push_back(known("gerbil", "Gerbil", {".ss"}));
    rows.push_back(known("haskell", "Haskell", {".hs"}));
    rows.push_back(known("julia", "Julia", {".jl"}));
    rows.push_back(known("lisp", "Common Lisp", {".lisp", ".cl"}));
    rows.push_back(known("lua", "Lua", {".lua"}));
    rows.push_back(known("modula2", "Modula-2", {".mod", ".def"}));
    rows.push_back(known("nim", "Nim", {".nim"}));
    rows.push_back(known("objectivec", "Objective-C", {".m"}));
    rows.push_back(known("ocaml", "OCaml", {".ml"}));
    rows.push_back(known("octave", "Octave", {}, {".m"}));
    rows.push_back(known("odin", "Odin", {".odin"}));
    rows.push_back(known("pascal", "Pascal", {".pas"}));
    rows.push_back(known("perl", "Perl", {".pm"}, {".pl"}));
    rows.push_back(known("php", "PHP", {".php"}));
    rows.push_back(known("prolog", "Prolog", {".pl"}));
    rows.push_back(known("racket", "Racket", {".rkt"}));
    rows.push_back(known("ruby", "Ruby", {".rb"}));
    rows.push_back(known("scala", "Scala", {".scala"}));
    rows.push_back(known("simula", "Simula", {".sim"}));
    rows.push_back(known("smalltalk", "Smalltalk", {".st"}));
    rows.push_back(known("snobol", "Snobol", {".sno"}));
    rows.push_back(known("swift", "Swift", {".swift"}));
    rows.push_back(known("typescript", "TypeScript", {".ts"}));
    rows.push_back(known("visualbasic", "Visual Basic", {".vb"}));
    rows.push_back(known("zig", "Zig", {".zig"}));
    return rows;
}

}  // namespace

const std::vector<Language>& table() {
    static const std::vector<Language> rows = makeTable();
    return rows;
}

const Language* byCode(const std::vector<Language>& rows, const std::string& code) {
    for (const Language& language : rows)
        if (language.code == code) return &language;
    return nullptr;
}

}  // namespace package_build::languages
