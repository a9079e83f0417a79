// The ejudge valuer of a problem that scores by its groups alone, exported beside the problem's
// tests. ejudge runs it as
//   group_valuer <user comment file> <judge comment file> <problem folder>
// with the check results on standard input (the count, then "status score time" per test) and
// takes the score it prints. The groups come from <problem folder>/groups.txt, which the export
// writes: a line per group, "FIRST LAST POINTS all|each [REQUIRED...]".
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/problem/scoring.h"
#include "valuer/check_results.h"

int main(int argc, char** argv) {
    using namespace package_build;
    if (argc < 4) {
        std::fputs("usage: group_valuer <user comment> <judge comment> <problem folder>\n", stderr);
        return 43;
    }
    std::ifstream file(std::string(argv[3]) + "/groups.txt", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const std::optional<std::vector<ProblemGroup>> groups = parseGroupsFile(text.str());
    if (!file || !groups) {
        std::fprintf(stderr, "! %s/groups.txt is missing or not a set of groups\n", argv[3]);
        return 43;
    }
    const CheckResults results(stdin);
    // A submission whose results could not be read scores as if no test passed.
    std::vector<Verdict> verdicts(static_cast<size_t>(groups->back().last), Verdict::WA);
    for (size_t test = 0; test < verdicts.size() && test < results.passed.size(); ++test)
        if (results.passed[test]) verdicts[test] = Verdict::OK;
    std::printf("%d", scoreByGroups(*groups, verdicts));
    return 0;
}
