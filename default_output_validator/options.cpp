/*
 * Fills an Options from the flags, left to right, and returns a message for the first error it
 * meets. A flag is either a bare switch or a tolerance that takes the next argument as its value,
 * checked by readTolerance. float_tolerance sets both tolerances and goes with neither of the
 * others. After an error the options may be partly filled, so the returned text must be checked
 * first.
 */
#include "default_output_validator/compare.h"
#include "default_output_validator/decimal.h"

namespace dov {
namespace {

// A tolerance's value: a finite number of the decimal notation, not below 0.
std::string readTolerance(const std::string& flag, const std::string& text, double& value) {
    if (readDecimal(text, value) != DecimalReader::Kind::finite)
        return flag + " needs a decimal number, not \"" + text + "\"";
    if (value < 0) return flag + " cannot be negative: " + text;
    value = value + 0.0;  // -0 is 0
    return "";
}

}  // namespace

std::string parseFlags(const std::vector<std::string>& flags, Options& options) {
    bool combined = false;  // float_tolerance was given
    for (size_t i = 0; i < flags.size(); ++i) {
        const std::string& flag = flags[i];
        if (flag == "case_sensitive") {
            options.case_sensitive = true;
            continue;
        }
        if (flag == "space_change_sensitive") {
            options.space_change_sensitive = true;
            continue;
        }
        const bool absolute = flag == "float_absolute_tolerance";
        const bool relative = flag == "float_relative_tolerance";
        const bool both = flag == "float_tolerance";
        if (!absolute && !relative && !both) return "unknown flag \"" + flag + "\"";
        if (i + 1 == flags.size()) return flag + " needs a value";
        // float_tolerance sets both options itself, so a single tolerance after it is no repeat:
        // it falls to the next check and gets that message.
        const bool twice =
            both ? combined : !combined && (absolute ? options.absolute : options.relative);
        if (twice) return flag + " is given twice";
        if (combined || (both && (options.absolute || options.relative)))
            return "float_tolerance cannot be combined with another tolerance";
        // Steps past the value so that the loop does not take it for a flag; the check for a last
        // flag above keeps the index in range.
        const std::string& text = flags[++i];
        double value = 0;
        const std::string error = readTolerance(flag, text, value);
        if (!error.empty()) return error;
        if (absolute || both) {
            options.absolute = true;
            options.absolute_tolerance = value;
            options.absolute_text = text;
        }
        if (relative || both) {
            options.relative = true;
            options.relative_tolerance = value;
            options.relative_text = text;
        }
        combined = combined || both;
    }
    return "";
}

}  // namespace dov
