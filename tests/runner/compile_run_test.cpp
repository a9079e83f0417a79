// A compiler's run in the sandbox: it sees its sources, include folders and the toolchain, writes
// its output folder, and nothing else of the host, as a user of its own; an #include of anything
// else fails, and what the compiler says carries none of it.
#include "runner/compile_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runner/run_folder.h"
#include "runner/run_user.h"
#include "runner/sandbox.h"
#include "tests/common/harness.h"

namespace {

runner::Isolation solverIsolation() {
    runner::Isolation isolation;
    isolation.bwrap = runner::findBwrap();
    isolation.launcher = harness::bin("run_launcher");
    isolation.group = true;
    isolation.own_user = true;
    return isolation;
}

bool sandboxStarts() {
    if (runner::findBwrap().empty()) return false;
    const runner::CompileRun run =
        runner::compileRun(solverIsolation(), {}, harness::makeTempDir());
    const runner::RunFolder work(harness::makeTempDir() + "/work", {});
    return runner::runLimited({"/bin/true"}, work.path(), run.redirects, run.limits, run.isolation)
        .endedWell();
}

TEST(CompileRun, SeesItsSourcesAndToolchainAloneAsAUserOfItsOwn) {
    if (!sandboxStarts()) GTEST_SKIP() << "the sandbox cannot start on this machine";
    if (!runner::runUsersAvailable()) GTEST_SKIP() << runner::runUsersMissing();
    const std::string root = harness::makeTempDir(), marker = "SECRET-7f3a9c";
    const std::string sources = root + "/src", include = root + "/include", out = root + "/out";
    for (const std::string& folder : {sources, include, out, root + "/secret", sources + "/hidden"})
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << folder;
    harness::writeFile(include + "/value.h", "#define VALUE 42\n");
    // Mode 600 files in mode 700 folders of root: one outside what the compiler sees, one inside.
    for (const std::string& folder : {root + "/secret", sources + "/hidden"}) {
        harness::writeFile(folder + "/file", marker + " = 1;\n");
        ASSERT_EQ(chmod((folder + "/file").c_str(), 0600), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    }
    struct Case {
        const char* name;
        std::string included;  // what the source includes besides value.h
        std::string said;      // in what the compiler says; "" when it compiles
    };
    const Case cases[] = {
        {"its include folder", "", ""},
        {"a file outside", root + "/secret/file", root + "/secret/file: No such file or directory"},
        {"a file of root's inside", sources + "/hidden/file",
         sources + "/hidden/file: Permission denied"},
        {"the machine's", "/etc/hostname", "/etc/hostname: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = sources + "/main.cpp";
        harness::writeFile(
            source, "#include \"value.h\"\n" +
                        (c.included.empty() ? "" : "#include \"" + c.included + "\"\n") +
                        "#include <cstdio>\nint main() { std::printf(\"%d\\n\", VALUE); }\n");
        const runner::CompileRun compile =
            runner::compileRun(solverIsolation(), {sources, include}, out);
        const runner::RunFolder work(harness::makeTempDir() + "/work", {1 << 30, 100000});
        const runner::RunOutcome run =
            runner::runLimited({"/usr/bin/g++", "-I", include, source, "-o", out + "/program"},
                               work.path(), compile.redirects, compile.limits, compile.isolation);
        EXPECT_EQ(run.err.find(marker), std::string::npos) << run.err;
        if (c.said.empty()) {
            EXPECT_TRUE(run.endedWell()) << runner::describeEnd(run, run.err);
            EXPECT_EQ(harness::run(out + "/program", {}).out, "42\n");
        } else {
            EXPECT_EQ(run.exit_code, 1) << runner::describeEnd(run, run.err);
            EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        }
        remove((out + "/program").c_str());
    }
}

// A JVM's compiler, where the machine has one: many threads, the toolchain's links and settings
// in /etc, within the compile limits.
TEST(CompileRun, AJavaCompilerRunsWithinItsLimits) {
    if (access("/usr/bin/javac", X_OK) != 0) GTEST_SKIP() << "no javac here";
    if (!sandboxStarts()) GTEST_SKIP() << "the sandbox cannot start on this machine";
    const std::string root = harness::makeTempDir(), out = root + "/out";
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);  // the run's user reads the sources
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    harness::writeFile(root + "/Main.java",
                       "public class Main { public static void main(String[] a) { "
                       "System.out.println(6 * 7); } }\n");
    const runner::CompileRun compile = runner::compileRun(solverIsolation(), {root}, out);
    const runner::RunFolder work(harness::makeTempDir() + "/work", {1 << 30, 100000});
    const runner::RunOutcome run =
        runner::runLimited({"/usr/bin/javac", "-d", out, root + "/Main.java"}, work.path(),
                           compile.redirects, compile.limits, compile.isolation);
    EXPECT_TRUE(run.endedWell()) << runner::describeEnd(run, run.err) << run.out;
    EXPECT_TRUE(harness::fileExists(out + "/Main.class"));
}

}  // namespace
