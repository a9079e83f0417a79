// A tiny library program for the graph tests; the first argument names a scenario:
//   tree|graph <n> <role> <name>   reads "u v" pairs from standard input (any blanks) as the
//                                  stream of that role (0 test input, 1 contestant's output),
//                                  then ensureTree or ensureConnectedGraph; prints "ok"
//   sum <max> <name>               reads integers from standard input, each one case's value
//                                  for a CaseSum; prints the sum and the number of cases
//   shape <shape> <n> [<k>]        builds a shape whose arguments may be refused; prints "built"
#include "korvex.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace korvex;

int main(int argc, char* argv[]) {
    if (argc < 3) return 64;
    const std::string scenario = argv[1];
    if ((scenario == "tree" || scenario == "graph") && argc == 5) {
        InStream& stream = std::atoi(argv[3]) == 1 ? outStream : inStream;
        stream.open(stdin, StreamRole(std::atoi(argv[3])));
        std::vector<Edge> edges;
        while (!stream.eofAfterBlanks()) {
            const int u = stream.readInt();
            edges.push_back({u, stream.readInt(), 0});
        }
        if (scenario == "tree")
            ensureTree(std::atoi(argv[2]), edges, argv[4], stream);
        else
            ensureConnectedGraph(std::atoi(argv[2]), edges, argv[4], stream);
        std::printf("ok\n");
        return 0;
    }
    if (scenario == "sum" && argc == 4) {
        inStream.open(stdin, testInput);
        CaseSum sum(std::atoll(argv[2]), argv[3]);
        while (!inStream.eofAfterBlanks()) sum.add(inStream.readLong());
        std::printf("sum %lld cases %lld\n", sum.sum(), sum.cases());
        return 0;
    }
    if (scenario == "shape" && argc >= 4) {
        const std::string shape = argv[2];
        const int n = std::atoi(argv[3]);
        const int k = argc > 4 ? std::atoi(argv[4]) : 0;
        if (shape == "random") randomTree(n);
        if (shape == "caterpillar") caterpillarTree(n, k);
        if (shape == "shallow") shallowTree(n, k);
        if (shape == "deep") deepTree(n, k);
        if (shape == "connected") connectedGraph(n, k);
        if (shape == "ensure-tree") ensureTree(n, {});
        std::printf("built\n");
        return 0;
    }
    return 64;
}
