// A tiny library program for the tests: its first argument names a scenario, the rest are the
// scenario's arguments. Scenarios that end through quit are checked from outside the process.
//
// The standard headers come after the library on purpose: its srand/rand traps must leave
// them compilable.
#include "korvex.h"

#include <bits/stdc++.h>
#include <stdlib.h>

using korvex::hasOption;
using korvex::option;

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
    if (scenario == "next-real") {
        std::printf("%.17g\n", rnd.next(std::strtod(argv[2], nullptr)));
        return 0;
    }
    if (scenario == "next-real-range") {
        std::printf("%.17g\n",
                    rnd.next(std::strtod(argv[2], nullptr), std::strtod(argv[3], nullptr)));
        return 0;
    }
    if (scenario == "next-wide") {
        std::printf("%d\n", rnd.next(std::atoll(argv[2])));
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
    // option <kind> <name> <default | -> [<arguments>...]: a generator's named option, read as
    // int, long, uchar, double, bool or string, with the default unless it is "-".
    if (scenario == "option" && argc >= 5) {
        registerGen(restCount, rest);
        const std::string kind = argv[2], name = argv[3], fallback = argv[4];
        const bool given = fallback != "-";
        if (kind == "int")
            std::printf("%d\n",
                        given ? option<int>(name, std::atoi(fallback.c_str())) : option<int>(name));
        if (kind == "long")
            std::printf("%lld\n", given ? option<long long>(name, std::atoll(fallback.c_str()))
                                        : option<long long>(name));
        if (kind == "uchar") std::printf("%d\n", int(option<unsigned char>(name)));
        if (kind == "double")
            std::printf("%g\n", given ? option<double>(name, std::atof(fallback.c_str()))
                                      : option<double>(name));
        if (kind == "bool") std::printf("%s\n", option<bool>(name, given) ? "true" : "false");
        if (kind == "string")
            std::printf("[%s]\n", given ? option(name, fallback.c_str()).c_str()
                                        : option<std::string>(name).c_str());
        if (kind == "has") std::printf("%s\n", hasOption(name) ? "true" : "false");
        return 0;
    }
    // A generator that has written part of its test when it fails: on standard output, or after
    // startTest(<number>) in a test file.
    if (scenario == "generator-fails") {
        registerGen(restCount, rest);
        std::printf("2 1\r\n");
        ensuref(false, "broken after %d lines", 1);
    }
    if (scenario == "generator-fails-in-test-file") {
        registerGen(restCount, rest);
        startTest(std::atoi(argv[2]));
        std::printf("2 1\r\n");
        ensuref(false, "broken after %d lines", 1);
    }
    // An option before registerGen.
    if (scenario == "option-unregistered") std::printf("%d\n", option<int>("n"));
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
