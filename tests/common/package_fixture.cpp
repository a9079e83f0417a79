/*
 * Assembles temporary inputs for package_build (a folder of programs, a copy of the problem
 * folder, a manifest), runs it through the harness and inspects what it leaves. The longest path
 * is buildWithHostiles: it makes the inputs, opens them to nobody when asked, calls boundedBuild
 * once with the reference solver alone and once with the hostiles added, and compares the two
 * packages. The folders come from harness::makeTempDir, so they last until the test process exits.
 * Failed links and leftovers are reported through EXPECT macros, which record the failure and let
 * the helper carry on.
 */
#include "tests/common/package_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "problem/test_plan.h"
#include "runner/process_stat.h"

namespace package_fixture {
namespace {

std::string folderOf(const std::string& file) {
    return std::filesystem::path(file).parent_path().string();
}

}  // namespace

// Six columns, so a row needs a name, four verdicts and a score, as in "solve_sweep_set OK OK OK
// OK 100".
const char* const kHeader = "solver group1 group2 group3 group4 score\n";

// The script compares its first four arguments, joined by single spaces, with each command line of
// the plan. A source for tests 5 to 8 sets count to 8 - 5 + 1 = 4; a command line that matches
// none leaves count at 0 and writes nothing.
std::string standInGenerator() {
    std::string script = "count=0\n";
    for (const test_plan::Source& source : test_plan::kSources)
        if (source.program)
            script += "[ \"$1 $2 $3 $4\" = \"" + std::string(source.arguments) +
                      "\" ] && count=" + std::to_string(source.last - source.first + 1) + "\n";
    // The first argument is also the number of the first test: with $1 = 5 and a count of 4 the
    // loop writes files 5, 6, 7 and 8 into the current folder, with CRLF line ends.
    return script +
           "test=$1\n"
           "while [ $count -gt 0 ]; do\n"
           "  printf '2\\r\\n-1 %d\\r\\n0 1\\r\\n' $test > $test\n"
           "  test=$((test + 1)); count=$((count - 1))\n"
           "done\n";
}

// A file from writeFile has no execute bit, so the mode is set afterwards; 0755 lets other users,
// such as nobody, run the script too.
void writeScript(const std::string& path, const std::string& body) {
    harness::writeFile(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
}

std::string binWithChecker(const std::string& checker_body, const std::string& valuer_body) {
    const std::string bin = harness::makeTempDir();
    for (const char* name :
         {"validator", "valuer", "solve_sweep_set", "checker_ejudge", "checker_cms", "mutator"}) {
        // The name must stay free: writeFile follows a link, so writing the script through one
        // would overwrite the real valuer in the build tree.
        if (name == std::string("valuer") && !valuer_body.empty()) continue;
        EXPECT_EQ(symlink(harness::bin(name).c_str(), (bin + "/" + name).c_str()), 0) << name;
    }
    if (!valuer_body.empty()) writeScript(bin + "/valuer", valuer_body);
    writeScript(bin + "/generator", standInGenerator());
    // The test -s also fails on an empty file, which therefore counts as unreadable and ends in
    // status 3. The body runs after the loop and still finds the three files in $1, $2 and $3.
    writeScript(bin + "/checker",
                "for file in \"$1\" \"$2\" \"$3\"; do [ -s \"$file\" ] || { echo \"FAIL no "
                "$file\"; exit 3; }; done\n" +
                    checker_body);
    return bin;
}

// Test 7 gives "/problem/tests/007.dat". The leading slash lets sourceWith append the result
// directly to its folder.
std::string handMadeFile(int test) {
    char name[32];
    std::snprintf(name, sizeof name, "/problem/tests/%03d.dat", test);
    return name;
}

std::string sourceWith(const std::vector<std::pair<std::string, std::string>>& replaced) {
    const std::string source = harness::makeTempDir();
    std::filesystem::copy(std::string(SOURCE_DIR) + "/problem", source + "/problem",
                          std::filesystem::copy_options::recursive);
    // Each path starts with a slash and its parent folder must exist in the copy, since writeFile
    // throws rather than create one. Only the copy changes, never the repository.
    for (const auto& [file, bytes] : replaced) harness::writeFile(source + file, bytes);
    return source;
}

harness::Result build(const std::vector<std::string>& options, const std::string& cwd) {
    // Generous limits: the sanitizer build of the solver is slow and cannot run under an
    // address-space limit.
    std::vector<std::string> args = {"--time-limit", "30", "--memory-limit", "0"};
    args.insert(args.end(), options.begin(), options.end());
    return harness::run(harness::bin("package_build"), args, "", cwd);
}

// Each row brings its own line end. A new folder per call lets several manifests exist side by
// side, as buildWithHostiles needs.
std::string writeManifest(const std::string& rows) {
    const std::string path = harness::makeTempDir() + "/manifest.txt";
    harness::writeFile(path, kHeader + rows);
    return path;
}

// The pid comes first because Linux keeps only 15 bytes of a process name: the program's name may
// be cut, the prefix is not. The underscore keeps pid 123 from matching the processes of pid 1234.
std::string hostileName(const std::string& program) {
    return "h" + std::to_string(getpid()) + "_" + program;
}

std::string binWithHostiles(const std::vector<std::string>& hostiles) {
    const std::string bin = harness::makeTempDir();
    for (const char* name : {"validator", "valuer", "solve_sweep_set", "checker", "checker_ejudge",
                             "checker_cms", "mutator"})
        EXPECT_EQ(symlink(harness::bin(name).c_str(), (bin + "/" + name).c_str()), 0) << name;
    writeScript(bin + "/generator", standInGenerator());
    for (const std::string& hostile : hostiles) {
        // A process started through the link takes the link's name, not its target's, and so can
        // be found by processesNamed.
        const std::string program = std::string(HOSTILE_DIR) + "/hostile_" + hostile;
        EXPECT_EQ(symlink(program.c_str(), (bin + "/" + hostileName(hostile)).c_str()), 0)
            << hostile;
    }
    return bin;
}

namespace {

// Copies for nobody of the build's own programs, and of every program a folder links to: the
// build tree may lie in a folder that only its owner can enter (a clone in mktemp -d's).
std::string reachableBuild() {
    const std::string folder = harness::makeTempDir();
    for (const char* name : {"package_build", "run_launcher", "group_valuer"})
        std::filesystem::copy_file(harness::bin(name), folder + "/" + name);
    // mkdtemp creates the folder for its owner alone, so without this step nobody could not reach
    // the copies.
    openTo(folder, false);
    return folder + "/package_build";
}

void copyLinkedPrograms(const std::string& folder) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Scripts are ordinary files and stay as they are; so does a copy made by this loop,
        // should the iterator come upon it.
        if (!entry.is_symlink()) continue;
        // The target has to be resolved while the link still exists; the removal then takes away
        // the link alone and frees its name for the copy.
        const fs::path target = fs::canonical(entry.path());
        fs::remove(entry.path());
        fs::copy_file(target, entry.path());
    }
}

}  // namespace

harness::Result boundedBuild(const std::string& tmp, const std::vector<std::string>& options,
                             const BuildWrap& wrap) {
    // The shell gets tmp and the build's path as $1 and $2, shifts them away and passes the
    // options on. ulimit -v counts in KiB, so 4000000 is about 4 GB; status 99 marks a limit that
    // could not be set. Existing ASAN_OPTIONS are kept in front of the added one, and exec makes
    // the final status the build's own.
    const std::string script =
        std::string(kSanitized ? "" : "ulimit -v 4000000 || exit 99; ") +
        "tmp=$1 build=$2; shift 2; "
        "TMPDIR=\"$tmp\" "
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=3000\" "
        "exec \"$build\" --time-limit 0.5 --memory-limit " +
        (kSanitized ? "0" : "256") + " --jobs 4 \"$@\"";
    // The command, each wrap a program in front of it.
    const std::string package_build =
        wrap.as_nobody ? reachableBuild() : harness::bin("package_build");
    std::vector<std::string> command = {"/bin/sh", "-c", script, "sh", tmp, package_build};
    command.insert(command.end(), options.begin(), options.end());
    // Each wrap goes in front of the previous one, so the last inserted runs first: the mount is
    // made with the caller's rights before setpriv gives them up.
    if (wrap.as_nobody)
        command.insert(command.begin(),
                       {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    // Private propagation keeps the mount out of the rest of the machine. The inner shell mounts
    // on $1, shifts it away and runs what follows; status 98 marks a failed mount. A tmpfs is
    // writable by every user unless told otherwise, so nobody can use it too.
    if (wrap.temporary_mib > 0)
        command.insert(command.begin(),
                       {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                        "mount -t tmpfs -o size=" + std::to_string(wrap.temporary_mib) +
                            "m tmpfs \"$1\" || exit 98; shift; exec \"$@\"",
                        "sh", tmp});
    const std::string program = command.front();
    command.erase(command.begin());
    return harness::run(program, command);
}

void openTo(const std::string& folder, bool nobody_writes) {
    namespace fs = std::filesystem;
    // Only the folder itself changes owner, not its contents, which suits the empty folders that
    // buildWithHostiles hands over. The caller needs the right to chown.
    if (nobody_writes) {
        EXPECT_EQ(chown(folder.c_str(), 65534, 65534), 0) << folder;
        return;
    }
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    // Folders below only gain bits. Links are skipped because both is_directory and permissions
    // follow them and would change a folder outside this one.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_directory() && !entry.is_symlink())
            fs::permissions(entry.path(), fs::perms::others_read | fs::perms::others_exec,
                            fs::perm_options::add);
}

std::vector<std::string> processesNamed(const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        // /proc also holds entries such as "self", on which std::stol would throw.
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end between the listing and this read; it then has no stat and is passed
        // over.
        const std::optional<runner::ProcessStat> stat = runner::readProcessStat(std::stol(pid));
        if (stat && stat->state != 'Z' && stat->name.compare(0, prefix.size(), prefix) == 0)
            found.push_back(stat->name);
    }
    return found;
}

std::string buildWithHostiles(const std::vector<Hostile>& hostiles,
                              const std::vector<std::string>& options, const BuildWrap& wrap) {
    std::vector<std::string> names;
    std::string rows = "solve_sweep_set OK OK OK OK 100\n";
    for (const Hostile& hostile : hostiles) {
        names.push_back(hostile.program);
        rows += hostileName(hostile.program) + " " + hostile.verdicts + "\n";
    }
    const std::string bin = binWithHostiles(names), source = sourceWith();
    const std::string tmp = harness::makeTempDir(), parent = harness::makeTempDir();
    // Settings of the whole machine, which no solution may change.
    auto machineSettings = [] {
        // An unreadable setting reads as empty both times, so it compares equal instead of failing
        // the test.
        std::string values;
        for (const char* setting : {"/proc/sys/vm/swappiness", "/proc/sys/kernel/core_pattern",
                                    "/proc/sys/kernel/randomize_va_space", "/proc/sys/fs/file-max"})
            values += std::string(setting) + " " + harness::readFile(setting);
        return values;
    };
    const std::string settings = machineSettings();
    std::vector<std::string> common = {"--bin", bin, "--source", source};
    common.insert(common.end(), options.begin(), options.end());
    const std::string clean_manifest = writeManifest("solve_sweep_set OK OK OK OK 100\n"),
                      manifest = writeManifest(rows);
    if (wrap.as_nobody) {
        // The links lead into the build tree, which nobody may be unable to enter, so they become
        // copies before the folder is opened.
        copyLinkedPrograms(bin);
        for (const std::string& folder :
             {bin, source, folderOf(clean_manifest), folderOf(manifest)})
            openTo(folder, false);
        openTo(tmp, true);
        openTo(parent, true);
    }

    std::vector<std::string> clean = common;
    clean.insert(clean.end(), {"--manifest", clean_manifest, "--out", parent + "/clean"});
    harness::Result reference = boundedBuild(tmp, clean, wrap);
    EXPECT_EQ(reference.status, 0) << reference.err;
    // Without a clean package there is nothing to compare with, so the hostile build is not
    // started.
    if (reference.status != 0) return reference.err;

    std::vector<std::string> hostile = common;
    hostile.insert(hostile.end(), {"--manifest", manifest, "--out", parent + "/package"});
    // A build that hangs on a hostile run is ended by the harness's own wall-clock bound and
    // fails here; one that stalls on a run and then fails has status 2. No timing is asserted:
    // on a busy machine the same build simply takes longer.
    harness::Result result = boundedBuild(tmp, hostile, wrap);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("as expected: "), std::string::npos) << result.out;

    // Both maps are keyed by the path inside the package, so a missing, an extra and a changed
    // file each make them differ.
    std::map<std::string, std::string> built = harness::filesBelow(parent + "/package"),
                                       wanted = harness::filesBelow(parent + "/clean");
    for (const char* report : {"report.json", "report.html"}) {  // they hold the solvers
        built.erase(report);
        wanted.erase(report);
    }
    // EXPECT_TRUE on the comparison keeps a failure from printing the bytes of both packages.
    EXPECT_TRUE(built == wanted) << "the package differs from a clean build's";
    EXPECT_EQ(machineSettings(), settings);
    EXPECT_EQ(processesNamed("h" + std::to_string(getpid()) + "_"), std::vector<std::string>{});
    EXPECT_FALSE(harness::fileExists("/tmp/" + hostileName("tmp")));
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "temporary folders left in " << tmp;
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(parent))
        beside.push_back(entry.path().filename());
    // Directory order is unspecified, hence the sort. Exactly two names are expected, so anything
    // else left beside the output fails the test.
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"clean", "package"}));
    return result.err;
}

bool sandboxStarts() {
    // The static initializer runs the trial build on the first call only; later calls in this
    // process return the stored answer.
    static const bool starts = [] {
        const std::string out = harness::makeTempDir() + "/package";
        harness::Result result = build(
            {"--sandbox", "on", "--manifest", writeManifest("solve_sweep_set OK OK OK OK 100\n"),
             "--bin", binWithChecker("exit 0"), "--source", sourceWith(), "--out", out});
        // Only this message counts as a missing sandbox. A build that fails for another reason
        // still yields true, so its failure is not mistaken for one.
        return result.err.find("the sandbox cannot start") == std::string::npos;
    }();
    return starts;
}

}  // namespace package_fixture
