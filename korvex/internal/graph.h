// Trees and graphs on the vertices 1..n: random shapes for generators, drawn from rnd, and
// checks for validators and checkers that given edges form a tree or a connected simple graph.
// All in namespace korvex, so that a program may have an Edge or a Graph of its own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "outcome.h"
#include "random.h"
#include "reading.h"

namespace korvex {

// An edge between the vertices u and v, with a weight w (0 until Graph::weighted sets one).
struct Edge {
    int u = 0;
    int v = 0;
    long long w = 0;
};

// An undirected graph on the vertices 1..n, as its list of edges. The shapes below list a tree's
// edges as (parent, child) with the parent first and below the child, children in increasing
// order, vertex 1 the root; relabelled() and shuffled() hide that order.
struct Graph {
    int n = 0;
    std::vector<Edge> edges;

    // The same graph with its vertices renamed at random: vertex v becomes p[v - 1] + 1 for
    // p = rnd.permutation(n), whose draws these are.
    Graph relabelled() const {
        const std::vector<int> names = rnd.permutation(n);
        Graph renamed = *this;
        for (Edge& edge : renamed.edges) {
            edge.u = names[size_t(edge.u - 1)] + 1;
            edge.v = names[size_t(edge.v - 1)] + 1;
        }
        return renamed;
    }

    // The same graph with its edges in random order and each edge's ends swapped or not: the
    // draws of shuffle over the edges, then one rnd.next(2) per edge in the new order.
    Graph shuffled() const {
        Graph mixed = *this;
        shuffle(mixed.edges.begin(), mixed.edges.end());
        for (Edge& edge : mixed.edges)
            if (rnd.next(2) == 1) std::swap(edge.u, edge.v);
        return mixed;
    }

    // The same graph with the weight of every edge, in edge order, from weight(u, v) or, for a
    // callback without arguments, from weight().
    template <typename Weight>
    Graph weighted(Weight weight) const {
        Graph result = *this;
        for (Edge& edge : result.edges) {
            if constexpr (std::is_invocable<Weight&, int, int>::value)
                edge.w = static_cast<long long>(weight(edge.u, edge.v));
            else
                edge.w = static_cast<long long>(weight());
        }
        return result;
    }
};

}  // namespace korvex

namespace korvex_internal {

inline void requireVertices(const char* call, int n) {
    if (n < 1) failWith(std::string(call) + ": n must be positive");
}

// A tree in which every vertex v >= 2 hangs from parentOf(v), a vertex below v.
template <typename Parent>
korvex::Graph treeOfParents(int n, Parent parentOf) {
    korvex::Graph tree;
    tree.n = n;
    tree.edges.reserve(size_t(n - 1));
    for (int v = 2; v <= n; ++v) tree.edges.push_back({parentOf(v), v, 0});
    return tree;
}

// The key of an unordered pair of vertices.
inline uint64_t pairKey(int u, int v) {
    if (u > v) std::swap(u, v);
    return (uint64_t(uint32_t(u)) << 32) | uint32_t(v);
}

}  // namespace korvex_internal

namespace korvex {

// A tree drawn uniformly from all n^(n-2) trees on the vertices 1..n: the draws of
// rnd.next(1, n) for each of the n - 2 entries of its Pruefer code (none for n <= 2). Its
// edges are listed as the code is decoded, each with its smaller end first.
inline Graph randomTree(int n) {
    korvex_internal::requireVertices("randomTree(n)", n);
    Graph tree;
    tree.n = n;
    if (n == 1) return tree;
    std::vector<int> code(size_t(std::max(n - 2, 0)));
    for (int& entry : code) entry = rnd.next(1, n);
    // Decoded in linear time: the smallest leaf is always the next one to go.
    std::vector<int> degree(size_t(n) + 1, 1);
    for (int entry : code) ++degree[size_t(entry)];
    int next = 1;
    while (degree[size_t(next)] != 1) ++next;
    int leaf = next;
    auto add = [&tree](int a, int b) { tree.edges.push_back({std::min(a, b), std::max(a, b), 0}); };
    for (int entry : code) {
        add(leaf, entry);
        if (--degree[size_t(entry)] == 1 && entry < next) {
            leaf = entry;
        } else {
            do ++next;
            while (degree[size_t(next)] != 1);
            leaf = next;
        }
    }
    add(leaf, n);
    return tree;
}

// The path 1 - 2 - ... - n. No draws.
inline Graph pathTree(int n) {
    korvex_internal::requireVertices("pathTree(n)", n);
    return korvex_internal::treeOfParents(n, [](int v) { return v - 1; });
}

// The star with centre 1. No draws.
inline Graph starTree(int n) {
    korvex_internal::requireVertices("starTree(n)", n);
    return korvex_internal::treeOfParents(n, [](int) { return 1; });
}

// A caterpillar: the path 1 - 2 - ... - spine, and every other vertex hanging from one of its
// vertices, rnd.next(1, spine) for each in turn. 1 <= spine <= n, else the program ends as a
// failure.
inline Graph caterpillarTree(int n, int spine) {
    korvex_internal::requireVertices("caterpillarTree(n, spine)", n);
    if (spine < 1 || spine > n) failWith("caterpillarTree(n, spine): spine must be in [1, n]");
    return korvex_internal::treeOfParents(
        n, [spine](int v) { return v <= spine ? v - 1 : rnd.next(1, spine); });
}

// A random binary tree rooted at 1: every vertex has at most two children. Vertex v takes one
// of the free child places of the vertices before it, each place equally likely: one
// rnd.next(0, places - 1) per vertex.
inline Graph binaryTree(int n) {
    korvex_internal::requireVertices("binaryTree(n)", n);
    std::vector<int> places = {1, 1};
    return korvex_internal::treeOfParents(n, [&places](int v) {
        const size_t taken = size_t(rnd.next(0, int(places.size()) - 1));
        const int parent = places[taken];
        places[taken] = places.back();
        places.back() = v;
        places.push_back(v);
        return parent;
    });
}

// A shallow tree: the parent of every vertex v >= 2 is one of the vertices 1..min(k, v - 1),
// rnd.next(1, min(k, v - 1)), so that no vertex lies deeper than k below the root. k = 1 makes
// the star, k >= n a random recursive tree. k >= 1, else the program ends as a failure.
inline Graph shallowTree(int n, int k) {
    korvex_internal::requireVertices("shallowTree(n, k)", n);
    if (k < 1) failWith("shallowTree(n, k): k must be positive");
    return korvex_internal::treeOfParents(n,
                                          [k](int v) { return rnd.next(1, std::min(k, v - 1)); });
}

// A deep tree: the parent of every vertex v >= 2 is one of the k vertices before it,
// rnd.next(max(1, v - k), v - 1), so that the tree is at least (n - 1) / k deep. k = 1 makes
// the path, k >= n a random recursive tree. k >= 1, else the program ends as a failure.
inline Graph deepTree(int n, int k) {
    korvex_internal::requireVertices("deepTree(n, k)", n);
    if (k < 1) failWith("deepTree(n, k): k must be positive");
    return korvex_internal::treeOfParents(
        n, [k](int v) { return rnd.next(std::max(1, v - k), v - 1); });
}

// A connected simple graph with n vertices and m edges (no loop, no edge twice): randomTree(n)
// and then m - n + 1 other edges, each pair of vertices equally likely, listed after the
// tree's with the smaller end first. n - 1 <= m <= n (n - 1) / 2, else the program ends as a
// failure. The draws: those of randomTree(n); then, while the other edges are at most half of
// the pairs left, u = rnd.next(1, n) and v = rnd.next(1, n - 1) (v >= u moved up by one) per
// try, a pair already taken drawn again; else one rnd.next(i, pairs left - 1) per edge,
// choosing from the pairs left in increasing order.
inline Graph connectedGraph(int n, int m) {
    korvex_internal::requireVertices("connectedGraph(n, m)", n);
    const long long pairs = (long long)n * (n - 1) / 2;
    if (m < n - 1 || m > pairs)
        failWith("connectedGraph(n, m): m must be in [n - 1, n (n - 1) / 2]");
    Graph graph = randomTree(n);
    graph.edges.reserve(size_t(m));
    std::unordered_set<uint64_t> taken;
    for (const Edge& edge : graph.edges) taken.insert(korvex_internal::pairKey(edge.u, edge.v));
    const long long extra = m - (n - 1), left = pairs - (n - 1);
    if (extra * 2 <= left) {
        while (int(graph.edges.size()) < m) {
            const int u = rnd.next(1, n);
            int v = rnd.next(1, n - 1);
            if (v >= u) ++v;
            if (taken.insert(korvex_internal::pairKey(u, v)).second)
                graph.edges.push_back({std::min(u, v), std::max(u, v), 0});
        }
        return graph;
    }
    // Most pairs are wanted: choose them from the list of all that are left, fewer than 2 m.
    std::vector<std::pair<int, int>> free;
    free.reserve(size_t(left));
    for (int u = 1; u <= n; ++u)
        for (int v = u + 1; v <= n; ++v)
            if (taken.count(korvex_internal::pairKey(u, v)) == 0) free.push_back({u, v});
    for (long long i = 0; i < extra; ++i) {
        const long long j = rnd.next(i, left - 1);
        std::swap(free[size_t(i)], free[size_t(j)]);
        graph.edges.push_back({free[size_t(i)].first, free[size_t(i)].second, 0});
    }
    return graph;
}

}  // namespace korvex

namespace korvex_internal {

// What keeps edges on the vertices 1..n from a simple graph: a vertex outside [1, n], a loop,
// an edge given twice; and which edge closes a cycle, found with the components joined so far.
struct EdgeCheck {
    std::string fault;       // empty when the edges are a simple graph
    size_t firstCycle = 0;   // 1-based edge that closes the first cycle; 0 when none
    int firstUnreached = 0;  // smallest vertex not connected to vertex 1; 0 when all are
};

// "edge 3 (1, 2)": an edge as messages show it, numbered from 1.
inline std::string edgeText(size_t number, const korvex::Edge& edge) {
    return "edge " + std::to_string(number) + " (" + std::to_string(edge.u) + ", " +
           std::to_string(edge.v) + ")";
}

inline EdgeCheck checkEdges(int n, const std::vector<korvex::Edge>& edges) {
    EdgeCheck check;
    std::vector<int> parent(size_t(n) + 1);
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&parent](int v) {
        while (parent[size_t(v)] != v) v = parent[size_t(v)] = parent[size_t(parent[size_t(v)])];
        return v;
    };
    std::unordered_map<uint64_t, size_t> seen;
    seen.reserve(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        const korvex::Edge& edge = edges[i];
        const auto fault = [&](const std::string& what) {
            check.fault = edgeText(i + 1, edge) + what;
            return check;
        };
        if (edge.u < 1 || edge.u > n || edge.v < 1 || edge.v > n)
            return fault(" has a vertex outside [1, " + std::to_string(n) + "]");
        if (edge.u == edge.v) return fault(" is a loop");
        const auto repeated = seen.emplace(pairKey(edge.u, edge.v), i + 1);
        if (!repeated.second)
            return fault(" repeats edge " + std::to_string(repeated.first->second));
        const int a = root(edge.u), b = root(edge.v);
        if (a == b && check.firstCycle == 0) check.firstCycle = i + 1;
        parent[size_t(a)] = b;
    }
    for (int v = 2; v <= n && check.firstUnreached == 0; ++v)
        if (root(v) != root(1)) check.firstUnreached = v;
    return check;
}

inline std::string edgesTitle(const char* kind, const std::string& name) {
    return name.empty() ? std::string(kind) : std::string(kind) + " [name=" + name + "]";
}

}  // namespace korvex_internal

namespace korvex {

// Checks that the edges form a tree on the vertices 1..n: n - 1 edges, every vertex in [1, n],
// no loop, no edge twice, no cycle. Otherwise ends through stream.quit(_wrong_answer, ...),
// which is a failure naming the stream for the test input and the jury's answer, with
// "Tree [name=<name>] ..." (without a name: "Tree ...") and what is wrong. n < 1 ends the
// program as a failure.
inline void ensureTree(int n, const std::vector<Edge>& edges, const std::string& name = "",
                       InStream& stream = inStream) {
    korvex_internal::requireVertices("ensureTree(n, edges)", n);
    const std::string title = korvex_internal::edgesTitle("Tree", name);
    if (edges.size() != size_t(n - 1))
        stream.quit(_wrong_answer, title + " has " + std::to_string(edges.size()) +
                                       " edges, expected n - 1 = " + std::to_string(n - 1));
    const korvex_internal::EdgeCheck check = korvex_internal::checkEdges(n, edges);
    if (!check.fault.empty()) stream.quit(_wrong_answer, title + ": " + check.fault);
    if (check.firstCycle != 0)
        stream.quit(_wrong_answer,
                    title + ": " +
                        korvex_internal::edgeText(check.firstCycle, edges[check.firstCycle - 1]) +
                        " closes a cycle");
}

// Checks that the edges form a connected simple graph on the vertices 1..n: every vertex in
// [1, n], no loop, no edge twice, every vertex reached from vertex 1. Otherwise ends through
// stream.quit(_wrong_answer, ...) as ensureTree does, with "Graph [name=<name>] ...". n < 1 ends
// the program as a failure.
inline void ensureConnectedGraph(int n, const std::vector<Edge>& edges,
                                 const std::string& name = "", InStream& stream = inStream) {
    korvex_internal::requireVertices("ensureConnectedGraph(n, edges)", n);
    const std::string title = korvex_internal::edgesTitle("Graph", name);
    const korvex_internal::EdgeCheck check = korvex_internal::checkEdges(n, edges);
    if (!check.fault.empty()) stream.quit(_wrong_answer, title + ": " + check.fault);
    if (check.firstUnreached != 0)
        stream.quit(_wrong_answer, title + " is not connected: vertex " +
                                       std::to_string(check.firstUnreached) +
                                       " is not reached from vertex 1");
}

}  // namespace korvex
