// The checktestdata language: a program describes the exact layout of a test file (its numbers,
// strings, spaces and line ends, their ranges and relations), and checking a file runs the
// program over it. This header is the library's whole interface; the command line
// (checktestdata/main.cpp) is a thin layer over it.
#pragma once

#include <string>
#include <string_view>

namespace ctd {

struct CheckOptions {
    // SPACE takes any non-empty run of blanks (space, tab, carriage return, form feed, vertical
    // tab); NEWLINE, and the end of the data, take such blanks around them too.
    bool whitespace_ok = false;
    std::string program_name = "program";  // how messages name the program and the data
    std::string data_name = "data";
};

struct CheckResult {
    enum class Verdict {
        kValid,         // the data is exactly as the program describes
        kInvalid,       // the data departs from it; message says where and how
        kProgramError,  // the program is wrong (its text, or a fault while it runs)
    };
    Verdict verdict = Verdict::kValid;
    // Empty for valid data. Otherwise the first line names the place ("data:3:7: ..." for the
    // data, "program:4:2: error: ..." for the program) and further lines add context.
    std::string message;
};

// Parses program_text and runs it over data.
CheckResult check(const std::string& program_text, std::string_view data,
                  const CheckOptions& options);

}  // namespace ctd
