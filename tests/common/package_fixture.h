// The package build run as a setter runs it, on a reduced package: one solver, and stand-ins for
// the generator (small tests under the right numbers) and for the checker, so that a build costs
// a moment, not the whole package; and with hostile solutions among the solvers. Shared by the
// tests of the package build and of its isolation.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/common/harness.h"

namespace package_fixture {

extern const char* const kHeader;  // the manifest's header line

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// Writes as many tests as the real generator does for each command line of the test plan (a
// fifth argument, a further seed, changes nothing here): two segments each, (-1, t) and (0, 1) in
// test t.
std::string standInGenerator();

void writeScript(const std::string& path, const std::string& body);

// A folder of programs: links to the real ones (the exported checkers among them), the stand-in
// generator, and a checker script with the given body, which first fails as a checker does when
// it cannot read a file it is given. A valuer body replaces the real valuer when given.
std::string binWithChecker(const std::string& checker_body, const std::string& valuer_body = "");

std::string handMadeFile(int test);  // "/problem/tests/<test>.dat"

// A copy of the repository's problem folder (its problem.yaml, manifest, hand-made tests,
// invalid tests and statement), with the files given by their path in the repository replaced.
std::string sourceWith(const std::vector<std::pair<std::string, std::string>>& replaced = {});

// The package build with options, under generous limits.
harness::Result build(const std::vector<std::string>& options, const std::string& cwd = "");

std::string writeManifest(const std::string& rows);  // a manifest file: kHeader, then rows

// A hostile solution: the program tests/hostile/<program> under a name of this test process's
// own, so that what it leaves (a process, a file in /tmp) is told apart.
std::string hostileName(const std::string& program);

// A folder of programs with the real validator, valuer, reference solver and checker, the
// stand-in generator, and the hostile solutions.
std::string binWithHostiles(const std::vector<std::string>& hostiles);

// How a build is started besides its options.
struct BuildWrap {
    // As the unprivileged user nobody (65534), as a setter's own machine runs it; its folders are
    // made readable (and tmp and the output's parent writable) for it.
    bool as_nobody = false;
    // Its temporary folders on a file system of this many MiB of their own (mounted in a mount
    // namespace of the build's own), as where TMPDIR is a small tmpfs; 0: as they are.
    int temporary_mib = 0;
};

// The package build, bounded in memory from outside (a regression that reads without end must
// not exhaust the machine), with its temporary folders in tmp. A sanitized build cannot run under
// an address-space limit; its sanitizer caps the resident memory instead.
harness::Result boundedBuild(const std::string& tmp, const std::vector<std::string>& options,
                             const BuildWrap& wrap = {});

// Gives the folder to nobody, or makes it readable to all (and its files).
void openTo(const std::string& folder, bool nobody_writes);

// Live processes (not zombies) whose name starts with prefix.
std::vector<std::string> processesNamed(const std::string& prefix);

struct Hostile {
    const char* program;
    const char* verdicts;  // the manifest's cells after the name
};

// Builds the package with the hostile solutions and the reference solver, each with its expected
// verdicts, and checks what the build leaves: the package identical to a clean build's, no
// process of a solution alive, nothing in /tmp, no temporary folder left and the machine's
// settings as they were.
// Returns the hostile build's standard error.
std::string buildWithHostiles(const std::vector<Hostile>& hostiles,
                              const std::vector<std::string>& options, const BuildWrap& wrap = {});

// Whether the sandbox starts on this machine (a build with --sandbox on, once).
bool sandboxStarts();

}  // namespace package_fixture
