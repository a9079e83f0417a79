#include "tools/exports/ejudge.h"

#include <cmath>

namespace package_export {
namespace {

// A size as ejudge writes it: in MiB with the suffix M where that is exact.
std::string size(uint64_t bytes) {
    if (bytes % (uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + "M";
    return std::to_string(bytes);
}

}  // namespace

EjudgeStatus ejudgeStatus(std::optional<package_build::Verdict> run_verdict,
                          const runner::RunOutcome& checker) {
    // The run's own end (TL, ML, OL, RE) decides first, then the checker, read as the package
    // reads it.
    const std::optional<package_build::Verdict> verdict =
        run_verdict ? run_verdict : package_build::verdictOfChecker(checker);
    return verdict ? valuerStatus(*verdict) : ejudgeCheckFailed;
}

std::string serveCfgProblem(const runner::Limits& limits, const std::string& internal_name,
                            const package_build::Io& io) {
    std::string cfg =
        "# The [problem] section for conf/serve.cfg of an ejudge contest with advanced_layout = 1\n"
        "# and score_system = kirov in its global section: the valuer's points are the score.\n"
        "[problem]\n"
        "short_name = \"A\"\n"
        "internal_name = \"" +
        internal_name + "\"\n";
    cfg += std::string("use_stdin = ") + (io.standardInput() ? "1" : "0") + "\n";
    cfg += std::string("use_stdout = ") + (io.standardOutput() ? "1" : "0") + "\n";
    if (!io.standardInput()) cfg += "input_file = \"" + io.input + "\"\n";
    if (!io.standardOutput()) cfg += "output_file = \"" + io.output + "\"\n";
    cfg +=
        "test_pat = \"%03d.dat\"\n"
        "use_corr = 1\n"
        "corr_pat = \"%03d.ans\"\n"
        "check_cmd = \"checker\"\n"
        "valuer_cmd = \"valuer\"\n"
        "full_score = 100\n";
    // ejudge counts whole seconds in time_limit; a limit with a fraction goes in milliseconds.
    const double millis = std::round(limits.cpu_seconds * 1000);
    if (std::fmod(millis, 1000) == 0)
        cfg += "time_limit = " + std::to_string(static_cast<long>(millis / 1000)) + "\n";
    else
        cfg += "time_limit_millis = " + std::to_string(static_cast<long>(millis)) + "\n";
    cfg +=
        "real_time_limit = " + std::to_string(static_cast<long>(std::ceil(limits.wall_seconds))) +
        "\n";
    if (limits.memory_bytes) {
        // The package build limits the address space alone, so the stack may use all of it.
        cfg += "max_vm_size = " + size(limits.memory_bytes) + "\n";
        cfg += "max_stack_size = " + size(limits.memory_bytes) + "\n";
    }
    if (limits.file_bytes) cfg += "max_file_size = " + size(limits.file_bytes) + "\n";
    return cfg;
}

}  // namespace package_export
