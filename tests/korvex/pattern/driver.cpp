// A tiny library program for the pattern tests; the first argument names a scenario:
//   build <ptrn>                                   builds the pattern, prints "built"
//   next <ptrn>                                    prints a string drawn from rnd
//   validator|output line|token|string|word <ptrn> [<name>]
//                                                  reads standard input as the validator's
//                                                  test input or as a contestant's output
#include "korvex.h"

#include <cstdio>
#include <string>

int main(int argc, char* argv[]) {
    if (argc < 3) return 64;
    const std::string scenario = argv[1];
    if (scenario == "build") {
        const pattern shape(argv[2]);
        std::printf("built\n");
        return 0;
    }
    if (scenario == "next") {
        const std::string drawn = pattern(argv[2]).next(rnd);
        std::printf("[%s]\n", drawn.c_str());
        return 0;
    }

    if (argc < 4) return 64;
    InStream* stream = nullptr;
    if (scenario == "validator") {
        registerValidation();
        stream = &inStream;
    } else if (scenario == "output") {
        outStream.open(stdin, contestantOutput);
        stream = &outStream;
    } else {
        return 64;
    }
    const std::string kind = argv[2];
    const std::string ptrn = argv[3];
    const std::string name = argc > 4 ? argv[4] : "";
    std::string value;
    if (kind == "line")
        value = stream->readLine(ptrn, name);
    else if (kind == "token")
        value = stream->readToken(ptrn, name);
    else if (kind == "string")
        value = stream->readString(ptrn, name);
    else if (kind == "word")
        value = stream->readWord(ptrn, name);
    else
        return 64;
    std::printf("read [%s]\n", value.c_str());
    return 0;
}
