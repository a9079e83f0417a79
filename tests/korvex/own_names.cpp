// Compiled, not run, by the name tests: a checker that declares for itself every name the library
// keeps in namespace korvex (an Edge of its own above all) must compile, with the library's
// versions still at hand under korvex::.
#include <string>
#include <vector>

#include "korvex.h"

struct Edge {
    int from, to;
};
struct Graph {
    std::vector<Edge> roads;
};
class CaseSum {};
[[maybe_unused]] static Graph randomTree(int n) { return {std::vector<Edge>(size_t(n))}; }
[[maybe_unused]] static Graph pathTree(int) { return {}; }
[[maybe_unused]] static Graph starTree(int) { return {}; }
[[maybe_unused]] static Graph caterpillarTree(int, int) { return {}; }
[[maybe_unused]] static Graph binaryTree(int) { return {}; }
[[maybe_unused]] static Graph shallowTree(int, int) { return {}; }
[[maybe_unused]] static Graph deepTree(int, int) { return {}; }
[[maybe_unused]] static Graph connectedGraph(int, int) { return {}; }
[[maybe_unused]] static bool ensureTree(const Graph&) { return true; }
[[maybe_unused]] static bool ensureConnectedGraph(const Graph&) { return true; }
[[maybe_unused]] static int option = 1;
[[maybe_unused]] static bool hasOption = false;
[[maybe_unused]] static std::vector<int> patternWarnings;
[[maybe_unused]] static const int kFailExitCode = 7;
enum LineEnds { lfOnly, crThenLf };
[[maybe_unused]] static void setLineEnds(LineEnds) {}
[[maybe_unused]] static LineEnds lineEnds() { return lfOnly; }
[[maybe_unused]] static int recordValue = 0;
[[maybe_unused]] static bool recordingBounds = false;

int main(int argc, char* argv[]) {
    registerChecker(argc, argv);
    const Edge own = {1, 2};
    const std::vector<korvex::Edge> edges = {{own.from, own.to, 0}};
    korvex::ensureTree(2, edges, "tree", outStream);
    korvex::CaseSum sum(10, "n");
    sum.add(int(randomTree(3).roads.size()));
    quitf(_accepted, "%zu warnings", korvex::patternWarnings("[a-z]").size());
}
