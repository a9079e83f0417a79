// The bounds record of a validator: when its command line has --bounds=<file>,
// registerValidation(argc, argv) keeps, for every name of a range-checked strict read, how many
// values were read, the smallest and the largest, the bounds they were checked against and whether
// a value met its own read's lower or upper bound, and the same for every value that
// korvex::recordValue adds under a name (a fact the validator works out); the file receives it
// when the program ends, however it ends. Without the option nothing is kept and the reads cost
// one test more.
//
// The file, in text, one item per line, fields separated by one blank:
//   korvex-bounds 1
//   <kind> <name> <count> <smallest> <largest> <lowest lower> <highest lower> <lowest upper>
//          <highest upper> <lower reached> <upper reached>      (one line, for every name)
//   end
// kind is "int" (readInt, readLong, readInts, readLongs: decimal integers) or "real" (readDouble,
// readReal: "%.17g", which reads back to the same double, "inf" and "nan" included); the name is
// written with every byte outside '!'..'~' and every '%' as %XX (two upper-case hex digits); the
// two flags are 0 or 1. Names are listed in the order of their first read; a name read both as
// an integer and as a real has a line of each kind.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace korvex_internal {

// The option that names the file of the bounds record.
inline const char* const kBoundsOption = "--bounds=";

// One name's values of one kind and the bounds they were checked against.
template <typename T>
struct BoundsTally {
    long long count = 0;
    T smallest{}, largest{};
    T lowestLower{}, highestLower{}, lowestUpper{}, highestUpper{};
    bool lowerReached = false, upperReached = false;

    void add(T value, T lower, T upper) {
        if (count++ == 0) {
            smallest = largest = value;
            lowestLower = highestLower = lower;
            lowestUpper = highestUpper = upper;
        } else {
            smallest = std::min(smallest, value);
            largest = std::max(largest, value);
            lowestLower = std::min(lowestLower, lower);
            highestLower = std::max(highestLower, lower);
            lowestUpper = std::min(lowestUpper, upper);
            highestUpper = std::max(highestUpper, upper);
        }
        // Against the read's own bounds: a bound that depends on earlier values (l + 1) counts
        // as reached where the value meets it, not only where it meets the loosest one.
        lowerReached = lowerReached || value == lower;
        upperReached = upperReached || value == upper;
    }
};

class BoundsLog {
public:
    // Whether reads are recorded; a plain flag, the one test a read pays without the option.
    bool recording = false;

    // Starts recording into the file at path (an empty one changes nothing): a file left there
    // from an earlier run is removed at once, so a program that dies without exiting leaves
    // none, and the record is written at exit. A second call changes nothing.
    void start(const char* path) {
        if (recording || *path == '\0') return;
        path_ = path;
        std::remove(path_.c_str());
        recording = true;
        std::atexit(writeAtExit);
    }

    // Adds one value of a named read and the bounds it was checked against. Kept out of line so
    // that the reads that call it stay small.
    __attribute__((noinline)) void add(const std::string& name, long long value, long long lower,
                                       long long upper) {
        entry(name, false).integer.add(value, lower, upper);
    }
    __attribute__((noinline)) void add(const std::string& name, double value, double lower,
                                       double upper) {
        entry(name, true).real.add(value, lower, upper);
    }

    // The record in the file's format.
    std::string text() const {
        std::string out = "korvex-bounds 1\n";
        for (const Entry& e : entries_) {
            out += e.isReal ? "real " : "int ";
            out += escapedName(e.name);
            if (e.isReal)
                appendTally(out, e.real);
            else
                appendTally(out, e.integer);
            out += '\n';
        }
        out += "end\n";
        return out;
    }

    // Writes the record to its file. One that cannot be written is removed, so that nothing
    // half-written stays, and one line on standard error says so; the verdict stays as it was.
    void write() const {
        const std::string record = text();
        bool written = false;
        if (std::FILE* file = std::fopen(path_.c_str(), "wb")) {
            written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
            written = std::fclose(file) == 0 && written;
            if (!written) std::remove(path_.c_str());
        }
        if (!written) std::fprintf(stderr, "Can not write bounds file \"%s\"\n", path_.c_str());
    }

private:
    struct Entry {
        std::string name;
        bool isReal = false;
        BoundsTally<long long> integer;
        BoundsTally<double> real;
    };

    static void writeAtExit();

    Entry& entry(const std::string& name, bool isReal) {
        std::unordered_map<std::string, size_t>& index = isReal ? realIndex_ : integerIndex_;
        const auto found = index.find(name);
        if (found != index.end()) return entries_[found->second];
        index.emplace(name, entries_.size());
        entries_.push_back(Entry{name, isReal, {}, {}});
        return entries_.back();
    }

    static std::string escapedName(const std::string& name) {
        std::string out;
        for (const char c : name) {
            const unsigned char byte = static_cast<unsigned char>(c);
            if (byte > ' ' && byte < 0x7F && byte != '%') {
                out += c;
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", byte);
                out += hex;
            }
        }
        return out;
    }

    template <typename T>
    static void appendTally(std::string& out, const BoundsTally<T>& tally) {
        out += ' ' + std::to_string(tally.count);
        for (const T value : {tally.smallest, tally.largest, tally.lowestLower, tally.highestLower,
                              tally.lowestUpper, tally.highestUpper}) {
            out += ' ';
            if constexpr (std::is_floating_point<T>::value) {
                char text[64];
                std::snprintf(text, sizeof text, "%.17g", value);
                out += text;
            } else {
                out += std::to_string(value);
            }
        }
        out += tally.lowerReached ? " 1" : " 0";
        out += tally.upperReached ? " 1" : " 0";
    }

    std::string path_;
    std::vector<Entry> entries_;  // in the order of each name's first read
    std::unordered_map<std::string, size_t> integerIndex_, realIndex_;
};

// The record of this program's named reads.
inline BoundsLog boundsLog;

inline void BoundsLog::writeAtExit() { boundsLog.write(); }

}  // namespace korvex_internal

namespace korvex {

// Whether this run keeps a bounds record (--bounds=<file>): a validator that works out facts of
// its test for the record (recordValue) need do that work only then.
inline bool recordingBounds() { return korvex_internal::boundsLog.recording; }

// Adds a value that no read names to the bounds record, under name, with the bounds it may take:
// a read whose name would change its messages, or a fact of the test that the validator works
// out (the longest chain of nested segments, within 1 and n; whether two segments share an end,
// false or true as 0 or 1). It is tallied as a named read of value checked against lower and
// upper is, so a reader of the record tells which tests reach each bound. All three integers
// (bool included) make an int line, any floating value a real one. Without a record, or with an
// empty name, nothing is kept. Nothing is checked either: a value outside its bounds is kept as
// given, and the package build's bounds check refuses that test's record.
template <typename Value, typename Lower, typename Upper>
inline void recordValue(const std::string& name, Value value, Lower lower, Upper upper) {
    static_assert(std::is_arithmetic<Value>::value && std::is_arithmetic<Lower>::value &&
                      std::is_arithmetic<Upper>::value,
                  "recordValue takes a number and its two bounds");
    if (!korvex_internal::boundsLog.recording || name.empty()) return;
    if constexpr (std::is_floating_point<Value>::value || std::is_floating_point<Lower>::value ||
                  std::is_floating_point<Upper>::value)
        korvex_internal::boundsLog.add(name, double(value), double(lower), double(upper));
    else
        korvex_internal::boundsLog.add(name, (long long)value, (long long)lower, (long long)upper);
}

}  // namespace korvex
