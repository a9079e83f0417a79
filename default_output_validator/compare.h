// The comparison of an output with its answer, token by token, as the problem package format's
// default output validator makes it; apart from the command line and the files, so that it can
// be tested without processes.
#pragma once

#include <string>
#include <vector>

#include "default_output_validator/source.h"

namespace dov {

struct Options {
    bool case_sensitive = false;
    bool space_change_sensitive = false;
    bool absolute = false, relative = false;  // which tolerances were given
    double absolute_tolerance = 0, relative_tolerance = 0;
    std::string absolute_text, relative_text;  // as given, for the messages

    bool floats() const { return absolute || relative; }
};

// Reads the flags that follow the three file arguments into options. Returns what is wrong with
// them (an unknown flag, a tolerance missing, malformed, negative or given twice), or "".
std::string parseFlags(const std::vector<std::string>& flags, Options& options);

struct Judgement {
    bool accepted = false;
    std::string message;  // why not, one line without its line feed; empty when accepted
};

// Compares output with answer to the end of both (or to the first difference). Throws ReadError
// when either cannot be read.
Judgement compare(ByteSource& answer, ByteSource& output, const Options& options);

}  // namespace dov
