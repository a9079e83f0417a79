// A tiny library program for the tests: its first argument names a scenario, the rest are the
// scenario's arguments. Scenarios that end through quit are checked from outside the process.
//
// The standard headers come after the library on purpose: its srand/rand traps must leave
// them compilable.
#include "korvex.h"

#include <bits/stdc++.h>
#include <stdlib.h>

namespace {

// Shows how registration bound the checker's streams and result file.
int printCheckerState() {
    std::printf("in=%s out=%s ans=%s result=%s xml=%d\n", inStream.name.c_str(),
                outStream.name.c_str(), ansStream.name.c_str(), resultFileName.c_str(),
                xmlResult ? 1 : 0);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) return 64;
    const std::string scenario = argv[1];
    // The scenario word stands in for the program name of the registration calls.
    const int restCount = argc - 1;
    char** rest = argv + 1;

    if (scenario == "next") {
        std::printf("%d\n", rnd.next(std::atoi(argv[2])));
        return 0;
    }
    if (scenario == "next-range") {
        std::printf("%lld\n", rnd.next(std::atoll(argv[2]), std::atoll(argv[3])));
        return 0;
    }
    if (scenario == "next-unsigned") {
        std::printf("%lld\n", rnd.next(0, std::strtoull(argv[2], nullptr, 10)));
        return 0;
    }
    if (scenario == "pick-empty") {
        std::printf("%d\n", rnd.pick(std::vector<int>()));
        return 0;
    }
    if (scenario == "permutation") {
        std::printf("%zu\n", rnd.permutation(std::atoi(argv[2])).size());
        return 0;
    }
    if (scenario == "distinct") {
        const std::vector<long long> values =
            rnd.distinctValues(std::atoi(argv[2]), std::atoll(argv[3]), std::atoll(argv[4]));
        std::printf("%zu\n", values.size());
        return 0;
    }
    // Reads before any registration call, or after a generator's, which binds no stream.
    if (scenario == "unregistered-read") std::printf("%d\n", inStream.readInt());
    if (scenario == "generator-read") {
        registerGen(restCount, rest);
        std::printf("%d\n", inStream.readInt());
    }
    if (scenario == "srand") srand(12345);
    if (scenario == "rand") std::printf("%d\n", rand());
    if (scenario == "checker") {
        registerChecker(restCount, rest);
        return printCheckerState();
    }
    if (scenario == "named-checker") {
        setName("checker %d", 2);
        registerChecker(restCount, rest);
        return printCheckerState();
    }
    if (scenario == "checker-args") {
        // Always six names after the count, so every count reads only valid pointers.
        std::vector<const char*> names(6, "");
        for (int i = 3; i < argc && i < 9; ++i) names[i - 3] = argv[i];
        registerCheckerArgs(std::atoi(argv[2]), names[0], names[1], names[2], names[3], names[4],
                            names[5]);
        return printCheckerState();
    }
    if (scenario == "start-test") {
        // Pairs of test number and text: each text lands in its own test file.
        for (int i = 2; i + 1 < argc; i += 2) {
            startTest(std::atoi(argv[i]));
            std::printf("%s", argv[i + 1]);
        }
        return 0;
    }
    if (scenario == "ensuref") {
        ensuref(std::atoi(argv[2]) != 0, "%d%%", 50);
        std::printf("alive\n");
        return 0;
    }
    if (scenario == "ensure") {
        ensure(std::atoi(argv[2]) != 0, argv[3]);
        std::printf("alive\n");
        return 0;
    }
    return 64;
}
