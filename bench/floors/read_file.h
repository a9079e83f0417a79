// What the floors share: a whole file read at once into a buffer of its size (no zero-filling,
// no regrowth) and a hand-written integer scan.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

struct Bytes {
    char* data = nullptr;
    size_t size = 0;
};

// All bytes of the open descriptor fd; a pipe or an unknown size grows the buffer as needed.
inline Bytes readAll(int fd) {
    struct stat info;
    size_t capacity =
        fstat(fd, &info) == 0 && info.st_size > 0 ? size_t(info.st_size) + 1 : 1 << 16;
    Bytes bytes;
    bytes.data = static_cast<char*>(std::malloc(capacity));
    for (;;) {
        if (bytes.size == capacity) {
            capacity *= 2;
            bytes.data = static_cast<char*>(std::realloc(bytes.data, capacity));
        }
        const ssize_t got = read(fd, bytes.data + bytes.size, capacity - bytes.size);
        if (got <= 0) break;
        bytes.size += size_t(got);
    }
    return bytes;
}

inline Bytes readWholeFile(const char* name) {
    const int fd = open(name, O_RDONLY);
    if (fd < 0) return Bytes{};
    Bytes bytes = readAll(fd);
    close(fd);
    return bytes;
}

// The next integer after any blanks; 0 at the end.
inline int64_t nextInteger(const Bytes& text, size_t& pos) {
    while (pos < text.size && (text.data[pos] == ' ' || text.data[pos] == '\n' ||
                               text.data[pos] == '\r' || text.data[pos] == '\t'))
        ++pos;
    const bool minus = pos < text.size && text.data[pos] == '-';
    pos += minus;
    int64_t value = 0;
    while (pos < text.size && text.data[pos] >= '0' && text.data[pos] <= '9')
        value = value * 10 + (text.data[pos++] - '0');
    return minus ? -value : value;
}
