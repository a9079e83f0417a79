// The floor of the generator: the files it writes, copied from the folder named first into the
// working folder under their own names.
#include <cstdio>
#include <string>

#include "bench/floors/read_file.h"

int main(int argc, char* argv[]) {
    if (argc < 3) return 2;
    for (int f = 2; f < argc; ++f) {
        const Bytes bytes = readWholeFile((std::string(argv[1]) + "/" + argv[f]).c_str());
        FILE* out = std::fopen(argv[f], "wb");
        if (out == nullptr || std::fwrite(bytes.data, 1, bytes.size, out) != bytes.size) return 3;
        if (std::fclose(out) != 0) return 3;
    }
    return 0;
}
