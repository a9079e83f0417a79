// Trees and graphs: every shape is what it says, drawn from rnd with exactly the documented
// draws; relabelling, shuffling and weights; the checks of given edges and their messages; a
// bound on a sum over cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/harness.h"
#include "korvex.h"

using namespace korvex;

namespace {

// Tests that draw in this process set rnd.seed to this value first, so their results do not depend
// on which tests ran before.
constexpr uint64_t kSeed = 0x96344BF00A53;  // rnd after a generator started without arguments

// An independent look at edges on 1..n: whether they are simple, how many components they
// leave, and each vertex's parent and depth when they form a tree rooted at 1.
struct Shape {
    // Turns false on a vertex outside 1..n, a loop, or a pair seen before in either direction.
    bool simple = true;
    int components = 0;
    // Indexed by vertex, with place 0 unused and left at -1. The vertex a search starts from has
    // parent 0 and depth 0.
    std::vector<int> parent, depth;
};

// Searches from each vertex not yet reached, in increasing order, and counts the starts as
// components. Depths are those of the search's own path, so they are distances from vertex 1 only
// when the edges form a tree.
Shape look(int n, const std::vector<Edge>& edges) {
    Shape shape;
    std::set<std::pair<int, int>> seen;
    std::vector<std::vector<int>> next(size_t(n) + 1);
    for (const Edge& e : edges) {
        // minmax puts the smaller end first, so (2, 1) repeats (1, 2). The insert comes last in
        // the condition: a pair with a wrong vertex or a loop is not recorded.
        if (e.u < 1 || e.u > n || e.v < 1 || e.v > n || e.u == e.v ||
            !seen.insert(std::minmax(e.u, e.v)).second)
            shape.simple = false;
        // Edges with a vertex outside the range must stay out of the lists, since the vertex is
        // used as an index.
        if (e.u >= 1 && e.u <= n && e.v >= 1 && e.v <= n) {
            next[size_t(e.u)].push_back(e.v);
            next[size_t(e.v)].push_back(e.u);
        }
    }
    shape.parent.assign(size_t(n) + 1, -1);
    shape.depth.assign(size_t(n) + 1, -1);
    for (int start = 1; start <= n; ++start) {
        // A depth of -1 means not reached. With edges 1-2 and 3-4 on four vertices, the starts are
        // 1 and 3, which makes two components.
        if (shape.depth[size_t(start)] >= 0) continue;
        ++shape.components;
        std::vector<int> todo = {start};
        shape.depth[size_t(start)] = 0;
        shape.parent[size_t(start)] = 0;
        while (!todo.empty()) {
            const int v = todo.back();
            todo.pop_back();
            for (int w : next[size_t(v)]) {
                if (shape.depth[size_t(w)] >= 0) continue;
                // The depth is set when the vertex is put on the stack, not when it is taken off,
                // so a vertex goes on the stack once even if the edges hold a cycle.
                shape.depth[size_t(w)] = shape.depth[size_t(v)] + 1;
                shape.parent[size_t(w)] = v;
                todo.push_back(w);
            }
        }
    }
    return shape;
}

// One component with n - 1 edges leaves no edge to close a cycle, so no separate search for cycles
// is needed.
bool isTree(const Graph& g) {
    const Shape shape = look(g.n, g.edges);
    return g.edges.size() == size_t(g.n - 1) && shape.simple && shape.components == 1;
}

// The unused place 0 holds -1 and cannot win, because vertex 1 has depth 0. A single vertex gives
// height 0.
int height(const Graph& g) {
    const Shape shape = look(g.n, g.edges);
    return *std::max_element(shape.depth.begin(), shape.depth.end());
}

// Counts the first end of each edge, which is the number of children only while edges are listed
// as (parent, child); after relabelled() and shuffled() that no longer holds.
std::vector<int> childCounts(const Graph& g) {
    std::vector<int> children(size_t(g.n) + 1, 0);
    for (const Edge& e : g.edges) ++children[size_t(e.u)];
    return children;
}

TEST(Graph, TreeShapes) {
    for (int n : {1, 2, 3, 10, 1000}) {
        SCOPED_TRACE(n);
        rnd.seed = kSeed;
        // A braced list is evaluated from left to right, so the shapes draw from rnd in a fixed
        // order. The spine (n + 1) / 2 rounds up: it is 1 for n = 1 and 5 for n = 10, and stays
        // within [1, n].
        const std::vector<std::pair<const char*, Graph>> trees = {
            {"random", randomTree(n)},  {"path", pathTree(n)},
            {"star", starTree(n)},      {"caterpillar", caterpillarTree(n, (n + 1) / 2)},
            {"binary", binaryTree(n)},  {"shallow", shallowTree(n, 3)},
            {"deep", deepTree(n, 3)},   {"shallow 1", shallowTree(n, 1)},
            {"deep 1", deepTree(n, 1)},
        };
        for (const auto& [name, tree] : trees) {
            SCOPED_TRACE(name);
            EXPECT_EQ(tree.n, n);
            EXPECT_TRUE(isTree(tree));
            for (const Edge& e : tree.edges) EXPECT_EQ(e.w, 0);
            // The grown shapes list (parent, child), the parent below the child.
            if (std::string(name) != "random") {
                for (const Edge& e : tree.edges) EXPECT_LT(e.u, e.v);
            }
        }
        const auto byName = [&trees](const std::string& name) {
            for (const auto& [key, tree] : trees)
                if (key == name) return tree;
            return Graph{};
        };
        EXPECT_EQ(height(byName("path")), n - 1);
        EXPECT_EQ(height(byName("deep 1")), n - 1);
        // An upper bound, not an equality, because for n = 1 the height is 0.
        EXPECT_LE(height(byName("star")), 1);
        EXPECT_LE(height(byName("shallow 1")), 1);
        // Parents are taken from vertices 1 to 3, so the longest way down is 1, 2, 3 and then a
        // leaf.
        EXPECT_LE(height(byName("shallow")), 3);
        // A parent is at most 3 below its child in number, so vertex n needs at least (n - 1) / 3
        // steps to reach 1: for n = 10, three steps.
        EXPECT_GE(height(byName("deep")), (n - 1) / 3);
        const std::vector<int> children = childCounts(byName("binary"));
        EXPECT_LE(*std::max_element(children.begin(), children.end()), 2);
        // The spine is a path; every other vertex hangs from it.
        for (const Edge& e : byName("caterpillar").edges)
            EXPECT_TRUE(e.v <= (n + 1) / 2 ? e.u == e.v - 1 : e.u <= (n + 1) / 2);
    }
}

// Every labelled tree on 4 vertices (16 of them) comes out of randomTree about equally often.
TEST(Graph, RandomTreeIsUniform) {
    rnd.seed = kSeed;
    // The key is a set of pairs with the smaller end first, so neither the order nor the direction
    // of the edges makes two equal trees differ.
    std::map<std::set<std::pair<int, int>>, int> counts;
    const int draws = 32000;
    for (int i = 0; i < draws; ++i) {
        std::set<std::pair<int, int>> edges;
        for (const Edge& e : randomTree(4).edges) edges.insert(std::minmax(e.u, e.v));
        ++counts[edges];
    }
    EXPECT_EQ(counts.size(), 16u);
    for (const auto& [edges, count] : counts) {
        // 32000 draws over 16 trees give 2000 each on average, and the bounds are 1600 and 2400.
        // The standard deviation is about 43, so a uniform choice stays well inside.
        EXPECT_GT(count, draws / 16 * 8 / 10);
        EXPECT_LT(count, draws / 16 * 12 / 10);
    }
}

// The draws are the documented ones, so that a generator's tests stay the same bytes: each
// shape leaves rnd where a model that makes those draws leaves it.
TEST(Graph, DrawsAsDocumented) {
    const int n = 50;
    // build makes the tree from rnd; model makes the same draws on a generator of its own and
    // builds nothing. Both are plain function pointers, so the lambdas in the table cannot
    // capture.
    struct Row {
        const char* name;
        Graph (*build)(int);
        void (*model)(random_t&, int);
    };
    const std::vector<Row> rows = {
        {"random", randomTree,
         [](random_t& r, int count) {
             for (int i = 0; i < count - 2; ++i) r.next(1, count);
         }},
        {"path", pathTree, [](random_t&, int) {}},
        {"star", starTree, [](random_t&, int) {}},
        {"caterpillar", [](int count) { return caterpillarTree(count, 7); },
         [](random_t& r, int count) {
             for (int v = 8; v <= count; ++v) r.next(1, 7);
         }},
        {"binary", binaryTree,
         [](random_t& r, int count) {
             // The v - 1 vertices already there have 2(v - 1) child places, of which v - 2 are
             // used, so v are free.
             for (int v = 2; v <= count; ++v) r.next(0, v - 1);  // v places before vertex v
         }},
        {"shallow", [](int count) { return shallowTree(count, 4); },
         [](random_t& r, int count) {
             // For v = 2 the range is 1 to 1, and the draw is made all the same; leaving out such
             // a call would change the documented sequence.
             for (int v = 2; v <= count; ++v) r.next(1, std::min(4, v - 1));
         }},
        {"deep", [](int count) { return deepTree(count, 4); },
         [](random_t& r, int count) {
             // The parent comes from the 4 vertices just before v, or fewer near the root: 1 to 2
             // for v = 3, 46 to 49 for v = 50.
             for (int v = 2; v <= count; ++v) r.next(std::max(1, v - 4), v - 1);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        random_t model;
        model.seed = rnd.seed = kSeed;
        const Graph tree = row.build(n);
        row.model(model, n);
        EXPECT_EQ(rnd.seed, model.seed);

        // Relabelling draws a permutation and renames by it; shuffling draws shuffle's draws
        // and one next(2) per edge.
        const Graph renamed = tree.relabelled();
        // The permutation counts from 0 and vertices from 1, hence the - 1 in the index and the +
        // 1 on the result. The model must draw it here, between the tree's draws and those of the
        // shuffle.
        const std::vector<int> names = model.permutation(n);
        ASSERT_EQ(renamed.edges.size(), tree.edges.size());
        for (size_t i = 0; i < tree.edges.size(); ++i) {
            EXPECT_EQ(renamed.edges[i].u, names[size_t(tree.edges[i].u - 1)] + 1);
            EXPECT_EQ(renamed.edges[i].v, names[size_t(tree.edges[i].v - 1)] + 1);
        }
        EXPECT_EQ(rnd.seed, model.seed);
        const Graph mixed = renamed.shuffled();
        std::vector<Edge> expected = renamed.edges;
        model.shuffle(expected.begin(), expected.end());
        // The flips are drawn after the whole shuffle and in the new order of the edges.
        for (Edge& e : expected)
            if (model.next(2) == 1) std::swap(e.u, e.v);
        EXPECT_EQ(rnd.seed, model.seed);
        ASSERT_EQ(mixed.edges.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(mixed.edges[i].u, expected[i].u);
            EXPECT_EQ(mixed.edges[i].v, expected[i].v);
        }
        EXPECT_TRUE(isTree(mixed));
    }
}

TEST(Graph, Weights) {
    rnd.seed = kSeed;
    const Graph path = pathTree(5);
    // The function may take the two ends or nothing. Here edge (2, 3) gets weight 23.
    const Graph byEnds = path.weighted([](int u, int v) { return 10 * u + v; });
    for (const Edge& e : byEnds.edges) EXPECT_EQ(e.w, 10 * e.u + e.v);
    long long next = 0;
    // A counter shows that the function is called once per edge, in edge order: the weights are 1,
    // 2, 3, 4.
    const Graph counted = path.weighted([&next] { return ++next; });
    for (size_t i = 0; i < counted.edges.size(); ++i) EXPECT_EQ(counted.edges[i].w, i + 1);
    EXPECT_EQ(path.edges[0].w, 0);  // the graph it came from keeps its weights
    // Weights drawn from rnd in edge order.
    random_t model;
    // Copies the state before weighted() draws, so the model repeats the same draws afterwards.
    model.seed = rnd.seed;
    const Graph drawn = path.weighted([] { return rnd.next(1, 1000000); });
    for (const Edge& e : drawn.edges) EXPECT_EQ(e.w, model.next(1, 1000000));
}

TEST(Graph, ConnectedGraphs) {
    struct Row {
        int n, m;
    };
    // A tree, a few edges more, half of all pairs and more (the other way of choosing), all.
    for (const Row row : {Row{1, 0}, Row{2, 1}, Row{10, 9}, Row{10, 20}, Row{10, 30}, Row{10, 44},
                          Row{10, 45}, Row{300, 2000}, Row{60, 1700}}) {
        SCOPED_TRACE(std::to_string(row.n) + " " + std::to_string(row.m));
        rnd.seed = kSeed;
        const Graph g = connectedGraph(row.n, row.m);
        EXPECT_EQ(g.n, row.n);
        EXPECT_EQ(g.edges.size(), size_t(row.m));
        const Shape shape = look(g.n, g.edges);
        EXPECT_TRUE(shape.simple);
        EXPECT_EQ(shape.components, 1);
        // The same from the same state.
        const uint64_t after = rnd.seed;
        rnd.seed = kSeed;
        const Graph again = connectedGraph(row.n, row.m);
        for (size_t i = 0; i < g.edges.size(); ++i) {
            EXPECT_EQ(again.edges[i].u, g.edges[i].u);
            EXPECT_EQ(again.edges[i].v, g.edges[i].v);
        }

        // The documented draws: randomTree(n) first, its edges first; then the other edges as a
        // model that makes those draws picks them.
        rnd.seed = kSeed;
        const Graph tree = randomTree(row.n);
        std::vector<std::pair<int, int>> expected;
        std::set<std::pair<int, int>> taken;
        // expected keeps the edge as randomTree gave it, while taken holds it with the smaller end
        // first for the lookups below.
        for (const Edge& e : tree.edges) {
            expected.push_back({e.u, e.v});
            taken.insert(std::minmax(e.u, e.v));
        }
        random_t model;
        model.seed = rnd.seed;
        const long long pairs = (long long)row.n * (row.n - 1) / 2, left = pairs - (row.n - 1);
        const long long extra = row.m - (row.n - 1);
        // For n = 10 there are 45 pairs, and 36 are left beside the tree. m = 20 asks for 11 more,
        // and 22 <= 36 leads to tries; m = 30 asks for 21, and 42 > 36 leads to the list. With n =
        // 1 nothing is missing, so the loop makes no draw.
        if (extra * 2 <= left) {
            // Two draws per try for a pair, a pair already taken drawn again.
            while (int(expected.size()) < row.m) {
                const int u = model.next(1, row.n);
                int v = model.next(1, row.n - 1);
                // v is drawn from n - 1 values and moved past u, so a loop cannot come up: for u =
                // 3, a drawn 3 becomes 4.
                if (v >= u) ++v;
                if (taken.insert(std::minmax(u, v)).second) expected.push_back(std::minmax(u, v));
            }
        } else {
            // One draw per edge from the pairs left, listed in increasing order.
            std::vector<std::pair<int, int>> free;
            for (int u = 1; u <= row.n; ++u)
                for (int v = u + 1; v <= row.n; ++v)
                    if (taken.count({u, v}) == 0) free.push_back({u, v});
            for (long long i = 0; i < extra; ++i) {
                // The first steps of a shuffle: place i is swapped with one from i to the end, so
                // places before i are settled and no pair is chosen twice. The list must be in
                // increasing order, as the draws are positions in it.
                std::swap(free[size_t(i)], free[size_t(model.next(i, left - 1))]);
                expected.push_back(free[size_t(i)]);
            }
        }
        // Equal states show that connectedGraph made the model's draws and no others after the
        // tree.
        EXPECT_EQ(model.seed, after);
        ASSERT_EQ(g.edges.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(g.edges[i].u, expected[i].first) << "edge " << i + 1;
            EXPECT_EQ(g.edges[i].v, expected[i].second) << "edge " << i + 1;
        }
    }
}

struct RunCase {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
};

// Runs the driver as a program of its own, because a refused argument or a failed check ends the
// process with its status and would take the test down too.
void checkRuns(const std::vector<RunCase>& cases) {
    for (const RunCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + " on " + c.input);
        const harness::Result result = harness::run(DRIVER_PATH, c.args, c.input);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
    }
}

// Each fault of given edges, with its message: in the test input a failure naming the stream,
// in a contestant's output a wrong answer.
TEST(Graph, ChecksOfGivenEdges) {
    // The number of edges of a tree is checked before the edges themselves: four edges that close
    // a cycle are reported by their count. A repeated pair is called a repeat and not a cycle, in
    // either direction. Edges are numbered from 1, and an empty name drops the [name=...] part.
    checkRuns({
        {{"tree", "4", "0", "t"}, "1 2 2 3 2 4", 0, "ok\n"},
        {{"tree", "1", "0", "t"}, "", 0, "ok\n"},
        {{"tree", "4", "0", "t"},
         "1 2 2 3",
         3,
         "FAIL Tree [name=t] has 2 edges, expected n - 1 = 3 (stdin)\n"},
        {{"tree", "4", "0", ""},
         "1 2 2 3 3 4 4 1",
         3,
         "FAIL Tree has 4 edges, expected n - 1 = 3 (stdin)\n"},
        {{"tree", "4", "0", "t"},
         "1 2 2 5 3 4",
         3,
         "FAIL Tree [name=t]: edge 2 (2, 5) has a vertex outside [1, 4] (stdin)\n"},
        {{"tree", "4", "0", "t"},
         "1 2 0 1 3 4",
         3,
         "FAIL Tree [name=t]: edge 2 (0, 1) has a vertex outside [1, 4] (stdin)\n"},
        {{"tree", "4", "0", "t"},
         "1 2 3 3 3 4",
         3,
         "FAIL Tree [name=t]: edge 2 (3, 3) is a loop (stdin)\n"},
        {{"tree", "4", "0", "t"},
         "1 2 2 1 3 4",
         3,
         "FAIL Tree [name=t]: edge 2 (2, 1) repeats edge 1 (stdin)\n"},
        {{"tree", "4", "0", "t"},
         "1 2 2 3 3 1",
         3,
         "FAIL Tree [name=t]: edge 3 (3, 1) closes a cycle (stdin)\n"},
        {{"tree", "4", "1", "t"},
         "1 2 2 3 3 1",
         1,
         "wrong answer Tree [name=t]: edge 3 (3, 1) closes a cycle\n"},
        {{"graph", "4", "0", "g"}, "1 2 2 3 3 1 3 4", 0, "ok\n"},
        {{"graph", "4", "0", "g"},
         "1 2 3 4",
         3,
         "FAIL Graph [name=g] is not connected: vertex 3 is not reached from vertex 1 (stdin)\n"},
        {{"graph", "3", "0", ""},
         "",
         3,
         "FAIL Graph is not connected: vertex 2 is not reached from vertex 1 (stdin)\n"},
        {{"graph", "4", "1", "g"},
         "1 2 2 3 3 4 4 3",
         1,
         "wrong answer Graph [name=g]: edge 4 (4, 3) repeats edge 3\n"},
        {{"graph", "4", "1", "g"},
         "1 2 2 2",
         1,
         "wrong answer Graph [name=g]: edge 2 (2, 2) is a loop\n"},
    });
}

TEST(Graph, ArgumentsRefused) {
    // The rows stand on both sides of the limits: for n = 5 a spine of 5 is built while 0 and 6
    // are refused, and m may go from 4 to 10, so 3 and 11 fail.
    checkRuns({
        {{"shape", "random", "0"}, "", 3, "FAIL randomTree(n): n must be positive\n"},
        {{"shape", "caterpillar", "5", "0"},
         "",
         3,
         "FAIL caterpillarTree(n, spine): spine must be in [1, n]\n"},
        {{"shape", "caterpillar", "5", "6"},
         "",
         3,
         "FAIL caterpillarTree(n, spine): spine must be in [1, n]\n"},
        {{"shape", "caterpillar", "5", "5"}, "", 0, "built\n"},
        {{"shape", "shallow", "5", "0"}, "", 3, "FAIL shallowTree(n, k): k must be positive\n"},
        {{"shape", "deep", "5", "0"}, "", 3, "FAIL deepTree(n, k): k must be positive\n"},
        {{"shape", "connected", "5", "3"},
         "",
         3,
         "FAIL connectedGraph(n, m): m must be in [n - 1, n (n - 1) / 2]\n"},
        {{"shape", "connected", "5", "11"},
         "",
         3,
         "FAIL connectedGraph(n, m): m must be in [n - 1, n (n - 1) / 2]\n"},
        {{"shape", "connected", "5", "10"}, "", 0, "built\n"},
        {{"shape", "ensure-tree", "0"}, "", 3, "FAIL ensureTree(n, edges): n must be positive\n"},
    });
}

TEST(Graph, SumOverCases) {
    // The bound itself is allowed: 3 + 3 + 4 = 10 passes. The check comes with each add, so the 1
    // at case 4 fails with 11 and the 9 is not added. In the last row the sum would not fit in a
    // long long, so the message says "more than" the largest value.
    checkRuns({
        {{"sum", "10", "n"}, "3 3 4", 0, "sum 10 cases 3\n"},
        {{"sum", "10", "n"}, "", 0, "sum 0 cases 0\n"},
        {{"sum", "10", "n"},
         "3 3 4 1 9",
         3,
         "FAIL Sum [name=n] equals to 11 at case 4, violates the bound 10 (stdin)\n"},
        {{"sum", "10", ""},
         "11",
         3,
         "FAIL Sum equals to 11 at case 1, violates the bound 10 (stdin)\n"},
        {{"sum", "9223372036854775807", "n"},
         "9223372036854775807 1",
         3,
         "FAIL Sum [name=n] equals to more than 9223372036854775807 at case 2, violates the bound "
         "9223372036854775807 (stdin)\n"},
    });
}

}  // namespace
