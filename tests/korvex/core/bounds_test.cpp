// The bounds record of a validator's named reads: what each kind of read records, bounds that
// change from read to read, a read that fails, a verdict the program gives itself, names that
// need escaping, values recorded without a read, an unwritable file; and, for every case, the same
// verdict and output bytes with and without the option, and no file without it;
// registerValidation() without arguments ignores the option.
#include <dirent.h>

#include <string>
#include <vector>

#include "tests/korvex/core/driver_cases.h"

namespace {

struct BoundsCase {
    const char* title;
    std::string input;
    std::vector<std::string> ops;  // after registerValidation
    std::string out;
    int status;
    std::string record;  // the lines between "korvex-bounds 1" and "end"
    core_cases::Files files = {};
};

// The names in a folder, "." and ".." left out.
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// Runs a case on both drivers, once with --bounds naming a file and once without: the same
// verdict and bytes on both streams, the record in the file with it, nothing written without.
void checkBounds(const std::vector<BoundsCase>& cases) {
    for (const BoundsCase& c : cases) {
        for (const char* driver : {"korvex_core_driver", "korvex_core_driver_single"}) {
            SCOPED_TRACE(std::string(c.title) + " / " + driver);
            const std::string program = std::string(DRIVER_DIR) + "/" + driver;
            std::vector<std::string> args = {"validation"};
            args.insert(args.end(), c.ops.begin(), c.ops.end());

            const std::string with = harness::makeTempDir(), without = harness::makeTempDir();
            for (const auto& file : c.files) {
                harness::writeFile(with + "/" + file.first, file.second);
                harness::writeFile(without + "/" + file.first, file.second);
            }
            const std::string record = with + "/bounds.txt";
            std::vector<std::string> recordedArgs = args;
            recordedArgs.push_back("--bounds=" + record);
            const harness::Result recorded = harness::run(program, recordedArgs, c.input, with);
            const harness::Result plain = harness::run(program, args, c.input, without);

            EXPECT_EQ(recorded.out, c.out);
            EXPECT_EQ(recorded.status, c.status);
            EXPECT_EQ(harness::readFile(record), "korvex-bounds 1\n" + c.record + "end\n");
            EXPECT_EQ(plain.out, recorded.out);
            EXPECT_EQ(plain.err, recorded.err);
            EXPECT_EQ(plain.status, recorded.status);
            EXPECT_EQ(entriesOf(without).size(), c.files.size()) << "a file written without it";
        }
    }
}

TEST(KorvexBounds, EachReadKindRecordsItsValuesAndBounds) {
    checkBounds({
        {"a value at each end, one inside",
         "1 10 4\r\n",
         {"int-range", "1", "5", "n", "space", "long-range", "1", "10", "m", "space", "int-range",
          "1", "9", "k", "eoln", "eof"},
         "1\nspace\n10\nspace\n4\neoln\neof\n",
         0,
         "int n 1 1 1 1 1 5 5 1 0\n"
         "int m 1 10 10 1 1 10 10 0 1\n"
         "int k 1 4 4 1 1 9 9 0 0\n"},
        // r read as readInt(l + 1, 10): its own read's bound counts, not the loosest one.
        {"bounds that change from read to read",
         "3 4\r\n7 8\r\n",
         {"int-range", "1", "10", "l", "space", "int-range", "4", "10", "r", "eoln",
          "int-range", "1", "10", "l", "space", "int-range", "8", "10", "r", "eoln"},
         "3\nspace\n4\neoln\n7\nspace\n8\neoln\n",
         0,
         "int l 2 3 7 1 1 10 10 0 0\n"
         "int r 2 4 8 4 8 10 10 1 0\n"},
        {"several values under one name, and 64-bit ends",
         "2 5 1\r\n-9223372036854775808 9223372036854775807\r\n",
         {"ints", "3", "1", "5", "a", "eoln", "longs", "2", "-9223372036854775808",
          "9223372036854775807", "big", "eoln", "eof"},
         "[ 2 5 1]\neoln\n[ -9223372036854775808 9223372036854775807]\neoln\neof\n",
         0,
         "int a 3 1 5 1 1 5 5 1 1\n"
         "int big 2 -9223372036854775808 9223372036854775807 -9223372036854775808 "
         "-9223372036854775808 9223372036854775807 9223372036854775807 1 1\n"},
        {"reals, and one name read as an integer and as a real",
         "0.1 1.00 3 3\r\n",
         {"double-range",
          "0",
          "1",
          "p",
          "space",
          "real",
          "0",
          "1",
          "2",
          "2",
          "p",
          "space",
          "int-range",
          "0",
          "3",
          "x",
          "space",
          "double-range",
          "0",
          "5",
          "x",
          "eoln"},
         "0.1\nspace\n1\nspace\n3\nspace\n3\neoln\n",
         0,
         "real p 2 0.10000000000000001 1 0 0 1 1 0 1\n"
         "int x 1 3 3 0 0 3 3 0 1\n"
         "real x 1 3 3 0 0 5 5 0 0\n"},
        {"unnamed reads and a lenient stream record nothing",
         "3\r\n",
         {"int-range", "1", "5", "", "eoln", "use", "ans", "file", "answer.txt", "2", "int-range",
          "1", "5", "k"},
         "3\neoln\n5\n",
         0,
         "",
         {{"answer.txt", "5\n"}}},
        {"names written with %XX",
         "2\r\n",
         {"int-range", "1", "5", "a b%\xC3\xA9\t"},
         "2\n",
         0,
         "int a%20b%25%C3%A9%09 1 2 2 1 1 5 5 0 0\n"},
    });
}

TEST(KorvexBounds, TheRecordIsWrittenHoweverTheProgramEnds) {
    checkBounds({
        {"a read out of range: the reads before it",
         "2 9\r\n",
         {"int-range", "1", "5", "n", "space", "int-range", "1", "5", "m"},
         "2\nspace\n" + core_cases::failStdin(
                            "Integer parameter [name=m] equals to 9, violates the range [1, 5]"),
         3,
         "int n 1 2 2 1 1 5 5 0 0\n"},
        {"an element out of range: the elements before it",
         "1 2 9\r\n",
         {"ints", "3", "1", "5", "a"},
         core_cases::failStdin(
             "Integer parameter [name=a[2]] equals to 9, violates the range [1, 5]"),
         3,
         "int a 2 1 2 1 1 5 5 1 0\n"},
        {"a byte that is no number",
         "4 x\r\n",
         {"int-range", "1", "5", "n", "space", "int-range", "1", "5", "m"},
         "4\nspace\n" + core_cases::failStdin("Expected integer, but \"x\" found"),
         3,
         "int n 1 4 4 1 1 5 5 0 0\n"},
        {"the program's own verdict",
         "5\r\n",
         {"int-range", "1", "5", "n", "quit", "1", "too many"},
         "5\n" + core_cases::failStdin("too many"),
         3,
         "int n 1 5 5 1 1 5 5 0 1\n"},
        {"return from main",
         "5\r\n",
         {"int-range", "1", "5", "n"},
         "5\n",
         0,
         "int n 1 5 5 1 1 5 5 0 1\n"},
    });
}

// What korvex::recordValue adds: under a read's name it joins the read's line; a value outside
// its bounds is kept as given; a floating value makes a real line; an empty name adds nothing.
TEST(KorvexBounds, ValuesThatNoReadNamesAreRecordedWithTheirBounds) {
    checkBounds({
        {"values worked out beside the reads",
         "4\r\n",
         {"int-range", "1", "5", "n",      "record", "7", "1", "7", "depth",  "record",
          "0",         "0", "1", "shared", "record", "1", "0", "1", "shared", "record",
          "2",         "1", "5", "n",      "record", "9", "1", "5", "out",    "record-real",
          "0.5",       "0", "1", "ratio",  "record", "3", "1", "5", "",       "eoln",
          "eof"},
         "4\neoln\neof\n",
         0,
         "int n 2 2 4 1 1 5 5 0 0\n"
         "int depth 1 7 7 1 1 7 7 0 1\n"
         "int shared 2 0 1 0 0 1 1 1 1\n"
         "int out 1 9 9 1 1 5 5 0 0\n"
         "real ratio 1 0.5 0.5 0 0 1 1 0 0\n"},
    });
}

TEST(KorvexBounds, AFileThatCannotBeWrittenLeavesTheVerdict) {
    const std::string work = harness::makeTempDir();
    const std::string record = work + "/missing/bounds.txt";
    const std::string program = std::string(DRIVER_DIR) + "/korvex_core_driver";
    const harness::Result r = harness::run(
        program, {"validation", "int-range", "1", "5", "n", "--bounds=" + record}, "2\r\n", work);
    EXPECT_EQ(r.out, "2\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Can not write bounds file \"" + record + "\"\n");
    EXPECT_FALSE(harness::fileExists(record));
}

TEST(KorvexBounds, AFileLeftFromAnEarlierRunIsReplaced) {
    const std::string work = harness::makeTempDir();
    const std::string record = work + "/bounds.txt";
    harness::writeFile(record, "korvex-bounds 1\nint stale 1 1 1 1 1 1 1 1 1\nend\n");
    const std::string program = std::string(DRIVER_DIR) + "/korvex_core_driver";
    const harness::Result r = harness::run(program, {"validation", "--bounds=" + record}, "", work);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(harness::readFile(record), "korvex-bounds 1\nend\n");
}

// A validator that registers without its command line keeps nothing, whatever its arguments, and
// neither does one given an empty file name; korvex::recordingBounds says which.
TEST(KorvexBounds, OnlyTheOptionOfRegistrationWithArgumentsRecords) {
    const std::string program = std::string(DRIVER_DIR) + "/korvex_core_driver";
    for (const std::vector<std::string>& ops : std::vector<std::vector<std::string>>{
             {"validation-plain", "int-range", "1", "5", "n", "record", "1", "1", "5", "k",
              "recording", "--bounds=bounds.txt"},
             {"validation", "int-range", "1", "5", "n", "record", "1", "1", "5", "k", "recording",
              "--bounds="},
         }) {
        SCOPED_TRACE(ops.front() + " " + ops.back());
        const std::string work = harness::makeTempDir();
        const harness::Result r = harness::run(program, ops, "2\r\n", work);
        EXPECT_EQ(r.out, "2\nfalse\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(entriesOf(work), std::vector<std::string>{});
    }
    const harness::Result kept = harness::run(
        program, {"validation", "recording", "--bounds=bounds.txt"}, "", harness::makeTempDir());
    EXPECT_EQ(kept.out, "true\n");
}

}  // namespace
