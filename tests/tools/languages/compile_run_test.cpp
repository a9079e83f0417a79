// Each language this machine has: a small program of its own compiled with the table's steps and
// run with its run command, under a memory limit and a tasks budget of the language's threads,
// checked for its output. The compile time and an empty program's run time are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "runner/limited_run.h"
#include "runner/run_group.h"
#include "tests/tools/languages/program_files.h"
#include "tools/languages/languages.h"

namespace fs = std::filesystem;
using namespace package_build::languages;
using languages_test::folderOf;

namespace {

constexpr uint64_t kMemoryMib = 256;

struct Built {
    CompilePlan plan;
    double compile_seconds = 0;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Plans, stages and compiles program (a file or a folder): every step ends well and makes what
// the run needs.
Built build(const fs::path& program, Role role = Role::submission) {
    Built built;
    CompileRequest request;
    request.program = program;
    request.role = role;
    request.output_folder = harness::makeTempDir() + "/out";
    built.plan = planCompile(request);
    EXPECT_FALSE(built.plan.fault) << built.plan.fault.message;
    if (built.plan.fault) return built;
    stage(built.plan);
    runner::Limits limits;
    limits.cpu_seconds = 120;
    limits.wall_seconds = 300;
    runner::Isolation isolation;
    isolation.group = true;
    isolation.processes = 64;  // go build starts its compiler and linker
    isolation.threads = 512;   // javac and kotlinc, with every collector thread of the machine
    if (!runner::RunGroup::support().memory.empty()) limits.memory_bytes = uint64_t{4} << 30;
    const auto start = std::chrono::steady_clock::now();
    for (const Step& step : built.plan.steps) {
        runner::Redirects redirects;
        redirects.environment = step.environment;
        const runner::RunOutcome run =
            runner::runLimited(step.argv, step.cwd.string(), redirects, limits, isolation);
        EXPECT_TRUE(run.endedWell())
            << step.argv[0] << ": " << runner::describeEnd(run, run.err) << "\n"
            << run.err << run.out;
        if (!run.endedWell()) return built;
    }
    built.compile_seconds = secondsSince(start);
    EXPECT_EQ(missingOutput(built.plan), "");
    return built;
}

struct Ran {
    runner::RunOutcome outcome;
    double seconds = 0;
};

// Runs a compiled plan on input under kMemoryMib (a control group's budget, where the machine
// has one, else the JVM's and V8's own heap limits alone for the runtimes that cannot start
// under an address-space limit), with the language's threads as the tasks budget.
Ran run(const CompilePlan& plan, const std::string& input, uint64_t stack_bytes = 0) {
    const RunCommand command = runCommand(plan, kMemoryMib);
    const std::string folder = harness::makeTempDir();
    harness::writeFile(folder + "/input", input);
    runner::Redirects redirects;
    redirects.stdin_path = folder + "/input";
    redirects.environment = command.environment;
    runner::Limits limits;
    limits.cpu_seconds = 10;
    limits.wall_seconds = 30;
    const bool grouped_memory = !runner::RunGroup::support().memory.empty();
    if (grouped_memory || command.address_space_limit_ok) limits.memory_bytes = kMemoryMib << 20;
    // The build gives the stack the whole memory limit, as contest systems do.
    limits.stack_bytes = stack_bytes ? stack_bytes : kMemoryMib << 20;
    runner::Isolation isolation;
    isolation.group = true;
    isolation.threads = command.threads;
    Ran ran;
    const auto start = std::chrono::steady_clock::now();
    ran.outcome = runner::runLimited(command.argv, folder, redirects, limits, isolation);
    ran.seconds = secondsSince(start);
    return ran;
}

struct LanguageCase {
    std::string code;
    std::map<std::string, std::string> files;  // a program that prints the sum of two numbers
    std::string program;                       // inside its folder; "" for the folder
    std::map<std::string, std::string> empty;  // one that does nothing: one file
};

const LanguageCase kCases[] = {
    {"c",
     {{"sum.c",
       "#include <stdio.h>\nint main(void) { long a, b;\n"
       "    if (scanf(\"%ld %ld\", &a, &b) != 2) return 1;\n"
       "    printf(\"%ld\\n\", a + b); return 0; }\n"}},
     "sum.c",
     {{"e.c", "int main(void) { return 0; }\n"}}},
    // C sources in a C++ folder join it, a header beside them.
    {"cpp",
     {{"main.cpp",
       "#include <iostream>\n#include \"add.h\"\n"
       "int main() { long a, b; std::cin >> a >> b; std::cout << add(a, b) << '\\n'; }\n"},
      {"add.h", "long add(long a, long b);\n"},
      {"add.c", "#include \"add.h\"\nlong add(long a, long b) { return a + b; }\n"}},
     "",
     {{"e.cc", "int main() {}\n"}}},
    {"python3",
     {{"__main__.py",
       "import sys\nfrom adder import add\n"
       "a, b = map(int, sys.stdin.read().split())\nprint(add(a, b))\n"},
      {"__init__.py", ""},
      {"adder.py", "def add(a, b):\n    return a + b\n"}},
     "",
     {{"e.py", ""}}},
    // Enough work for the JIT compiler's threads and the collector to start.
    {"java",
     {{"Main.java",
       "import java.util.Scanner;\npublic class Main {\n"
       "    public static void main(String[] args) {\n"
       "        Scanner in = new Scanner(System.in);\n"
       "        long a = in.nextLong(), b = in.nextLong(), h = 0;\n"
       "        for (int i = 0; i < 300000; i++) h += Integer.toString(i).hashCode();\n"
       "        System.out.println(Adder.add(a, b) + (h == 0 ? 1 : 0));\n    }\n}\n"},
      {"Adder.java", "class Adder { static long add(long a, long b) { return a + b; } }\n"}},
     "",
     {{"Main.java", "public class Main { public static void main(String[] a) {} }\n"}}},
    {"kotlin",
     {{"sum.kt",
       "fun main() {\n    val (a, b) = readLine()!!.trim().split(\" \").map { it.toLong() }\n"
       "    var h = 0L\n    for (i in 0 until 300000) h += i.toString().hashCode()\n"
       "    println(a + b + (if (h == 0L) 1 else 0))\n}\n"}},
     "sum.kt",
     {{"e.kt", "fun main() {}\n"}}},
    {"rust",
     {{"main.rs",
       "mod add;\nuse std::io::Read;\nfn main() {\n    let mut s = String::new();\n"
       "    std::io::stdin().read_to_string(&mut s).unwrap();\n"
       "    let v: Vec<i64> = s.split_whitespace().map(|x| x.parse().unwrap()).collect();\n"
       "    println!(\"{}\", add::add(v[0], v[1]));\n}\n"},
      {"add.rs", "pub fn add(a: i64, b: i64) -> i64 { a + b }\n"}},
     "",
     {{"e.rs", "fn main() {}\n"}}},
    // Enough garbage for the collector to run.
    {"go",
     {{"main.go",
       "package main\nimport \"fmt\"\nfunc main() {\n    var a, b int64\n"
       "    fmt.Scan(&a, &b)\n    var keep [][]byte\n"
       "    for i := 0; i < 2000; i++ {\n        keep = append(keep, make([]byte, 100000))\n"
       "        if len(keep) > 20 { keep = nil }\n    }\n"
       "    fmt.Println(add(a, b) + int64(len(keep)*0))\n}\n"},
      {"add.go", "package main\nfunc add(a, b int64) int64 { return a + b }\n"}},
     "",
     {{"e.go", "package main\nfunc main() {}\n"}}},
    {"javascript",
     {{"sum.js",
       "const [a, b] = require('fs').readFileSync(0, 'utf8').trim().split(/\\s+/).map(Number);\n"
       "let h = 0;\nfor (let i = 0; i < 300000; i++) h += String(i).length;\n"
       "console.log(a + b + (h === 0 ? 1 : 0));\n"}},
     "sum.js",
     {{"e.js", ""}}},
    {"bash", {{"sum.sh", "read a b\necho $((a + b))\n"}}, "sum.sh", {{"e.sh", ""}}},
};

// Failures name the language, not the case's bytes.
void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.code; }

class EachLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(EachLanguage, CompilesRunsAndPrintsTheSum) {
    const LanguageCase& c = GetParam();
    const Language& language = *byCode(table(), c.code);
    if (!machine().at(c.code).present) GTEST_SKIP() << skipLine(language);
    if (!runner::RunGroup::supported()) GTEST_SKIP() << "no control groups may be made here";
    const Built sum = build(fs::path(folderOf(c.files)) / c.program);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(sum.plan.language, &language);
    const Ran ran = run(sum.plan, "3 4\n");
    EXPECT_TRUE(ran.outcome.endedWell()) << runner::describeEnd(ran.outcome, ran.outcome.err);
    EXPECT_EQ(ran.outcome.out, "7\n") << ran.outcome.err;

    // An empty program: what a run costs before the program does anything.
    const Built empty = build(fs::path(folderOf(c.empty)) / c.empty.begin()->first);
    ASSERT_FALSE(HasFailure());
    double wall = 1e9, cpu = 1e9;
    long peak = 0;
    for (int i = 0; i < 3; ++i) {
        const Ran nothing = run(empty.plan, "");
        EXPECT_TRUE(nothing.outcome.endedWell())
            << runner::describeEnd(nothing.outcome, nothing.outcome.err);
        EXPECT_EQ(nothing.outcome.out, "");
        wall = std::min(wall, nothing.seconds);
        cpu = std::min(cpu, nothing.outcome.cpu_seconds);
        peak = std::max(peak, nothing.outcome.peak_kib);
    }
    std::printf(
        "[timing] %-10s compile %.2f s (empty program %.2f s); empty run %.3f s wall, "
        "%.3f s CPU, %ld KiB; sum run %.3f s\n",
        c.code.c_str(), sum.compile_seconds, empty.compile_seconds, wall, cpu, peak, ran.seconds);
}

INSTANTIATE_TEST_SUITE_P(Languages, EachLanguage, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LanguageCase>& info) {
                             return info.param.code;
                         });

// A compile error is the step's failure, with the compiler's words; the plan is not at fault.
TEST(CompileErrors, AStepFailsWithTheCompilersMessage) {
    if (!machine().at("python3").present) GTEST_SKIP() << skipLine(*byCode(table(), "python3"));
    CompileRequest request;
    request.program = fs::path(folderOf({{"bad.py", "def f(:\n"}})) / "bad.py";
    request.output_folder = harness::makeTempDir() + "/out";
    const CompilePlan plan = planCompile(request);
    ASSERT_FALSE(plan.fault) << plan.fault.message;
    stage(plan);
    ASSERT_EQ(plan.steps.size(), 1u);
    const runner::RunOutcome run = runner::runLimited(
        plan.steps[0].argv, plan.steps[0].cwd.string(), runner::Redirects{}, {20, 40, 0});
    EXPECT_TRUE(run.started);
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE((run.err + run.out).find("bad.py"), std::string::npos) << run.err << run.out;
}

// The JVM's heap share leaves the JVM room within the limit: a program that fills its heap gets
// the JVM's own OutOfMemoryError, not the control group's kill.
TEST(MemoryShares, AJvmThatFillsItsHeapFailsInsideTheLimit) {
    if (runner::RunGroup::support().memory.empty())
        GTEST_SKIP() << "no memory budget for groups here";
    if (!machine().at("java").present) GTEST_SKIP() << skipLine(*byCode(table(), "java"));
    const Built fill = build(folderOf(
        {{"Main.java",
          "import java.util.*;\npublic class Main { public static void main(String[] a) {\n"
          "    List<byte[]> kept = new ArrayList<>();\n"
          "    try { while (true) { byte[] b = new byte[1 << 20]; Arrays.fill(b, (byte) 1);"
          " kept.add(b); } }\n"
          "    catch (OutOfMemoryError e) { int n = kept.size(); kept = null;"
          " System.out.println(n > 100 ? \"heap full\" : \"too small\"); }\n} }\n"}}));
    ASSERT_FALSE(HasFailure());
    const Ran ran = run(fill.plan, "");
    EXPECT_FALSE(ran.outcome.memory_exceeded);
    EXPECT_TRUE(ran.outcome.endedWell()) << runner::describeEnd(ran.outcome, ran.outcome.err);
    EXPECT_EQ(ran.outcome.out, "heap full\n");
}

// V8's stack share fits in the stack limit the run command asks for: a deep recursion is the
// language's error, not a crash.
TEST(MemoryShares, DeepRecursionInJavaScriptIsItsOwnError) {
    if (!machine().at("javascript").present)
        GTEST_SKIP() << skipLine(*byCode(table(), "javascript"));
    const Built deep = build(
        fs::path(folderOf({{"deep.js",
                            "function f(n) { return n == 0 ? 0 : 1 + f(n - 1); }\n"
                            "try { f(1e8); } catch (e) { console.log(e.constructor.name); }\n"}})) /
        "deep.js");
    ASSERT_FALSE(HasFailure());
    const uint64_t stack = runCommand(deep.plan, kMemoryMib).stack_bytes;
    ASSERT_GT(stack, 0u);
    const Ran ran = run(deep.plan, "", stack);
    EXPECT_TRUE(ran.outcome.endedWell()) << runner::describeEnd(ran.outcome, ran.outcome.err);
    EXPECT_EQ(ran.outcome.out, "RangeError\n");
}

}  // namespace
