// Road network: the checker. An answer is the length of a shortest path from vertex 1 to
// vertex n, then the path as a count k and k vertices; -1 alone when there is no path. The
// jury's answer is checked as strictly as the contestant's: a valid path shorter than the
// jury's is the jury's fault.
#include <algorithm>
#include <climits>
#include <map>
#include <utility>
#include <vector>

#include "korvex.h"

using Roads = std::map<std::pair<int, int>, long long>;  // (u, v) with u < v -> lightest road

const long long kNoPath = -1;

// Reads one answer from `stream` and proves its path; returns its length or kNoPath. Every
// fault ends through the stream's quit, so it is blamed on whoever wrote the answer.
long long readAnswer(InStream& stream, int n, const Roads& roads) {
    const long long length = stream.readLong(-1, LLONG_MAX, "length");
    if (length == kNoPath) return kNoPath;
    const int k = stream.readInt(1, n, "k");
    const std::vector<int> path = stream.readInts(k, 1, n, "path");
    if (path.front() != 1 || path.back() != n)
        stream.quitf(_wrong_answer, "the path goes from %d to %d, not from 1 to %d", path.front(),
                     path.back(), n);
    long long total = 0;
    for (int i = 1; i < k; ++i) {
        const auto road = roads.find(std::minmax(path[size_t(i - 1)], path[size_t(i)]));
        if (road == roads.end())
            stream.quitf(_wrong_answer, "no road between %d and %d", path[size_t(i - 1)],
                         path[size_t(i)]);
        total += road->second;
    }
    if (total != length)
        stream.quitf(_wrong_answer, "the path is %lld long, not %lld", total, length);
    return length;
}

int main(int argc, char* argv[]) {
    setName("road network: a shortest path from 1 to n");
    registerChecker(argc, argv);
    const int n = inStream.readInt();
    const int m = inStream.readInt();
    Roads roads;
    for (int i = 0; i < m; ++i) {
        const int u = inStream.readInt(), v = inStream.readInt();
        const long long w = inStream.readInt();
        auto [road, added] = roads.emplace(std::minmax(u, v), w);
        if (!added) road->second = std::min(road->second, w);
    }

    const long long jury = readAnswer(ansStream, n, roads);
    const long long found = readAnswer(outStream, n, roads);
    if (found == kNoPath && jury != kNoPath)
        quitf(_wrong_answer, "no path claimed, the jury has one of length %lld", jury);
    if (jury == kNoPath && found != kNoPath)
        quitf(_fail, "the contestant found a path of length %lld, the jury none", found);
    if (found > jury) quitf(_wrong_answer, "length %lld, the shortest is %lld", found, jury);
    if (found < jury)
        quitf(_fail, "the contestant's path of %lld beats the jury's %lld", found, jury);
    if (found == kNoPath) quitf(_accepted, "no path");
    quitf(_accepted, "length %lld", found);
}
