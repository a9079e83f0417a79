// Which toolchains this machine has: each row's tools looked up once, in the system's folders.
#include <unistd.h>

#include <system_error>

#include "tools/languages/languages.h"

namespace fs = std::filesystem;

namespace package_build::languages {
namespace {

// The tool's file, links resolved (a sandbox shows /usr, not /etc/alternatives), or "".
std::string findTool(const Tool& tool, const std::string& candidate,
                     const std::vector<std::string>& folders) {
    std::vector<fs::path> tries;
    // An absolute candidate, such as Kotlin's runtime jar, is tried as it stands and the folders
    // are not searched.
    if (fs::path(candidate).is_absolute())
        tries.push_back(candidate);
    else
        for (const std::string& folder : folders) tries.push_back(fs::path(folder) / candidate);
    for (const fs::path& path : tries) {
        std::error_code error;
        // With the error code passed, an absent or unreadable path counts as no match instead of
        // throwing.
        if (!fs::is_regular_file(path, error)) continue;
        // A tool not marked executable, such as a jar, only has to exist as a regular file.
        if (tool.executable && access(path.c_str(), X_OK) != 0) continue;
        const fs::path real = fs::canonical(path, error);
        if (!error) return real.string();
    }
    return "";
}

// One candidate gives "g++ is not installed"; two give "neither pypy3 nor python3 is installed";
// with three or more, commas come before the final "nor".
std::string missingTool(const Tool& tool) {
    std::string names;
    for (size_t i = 0; i < tool.candidates.size(); ++i)
        names += (i == 0                            ? ""
                  : i + 1 == tool.candidates.size() ? " nor "
                                                    : ", ") +
                 tool.candidates[i];
    if (tool.candidates.size() > 1) names = "neither " + names;
    return names + (tool.candidates.size() > 1 ? " is installed" : " is not installed");
}

}  // namespace

const std::vector<std::string>& systemFolders() {
    // Order is priority: the first folder holding a usable file wins.
    static const std::vector<std::string> folders = {"/usr/local/bin", "/usr/bin", "/bin"};
    return folders;
}

Probe probe(const std::vector<Language>& rows, const std::vector<std::string>& folders) {
    Probe probed;
    for (const Language& language : rows) {
        // Indexing creates the entry, so a row without commands still gets one, with its reason in
        // missing.
        Toolchain& toolchain = probed[language.code];
        if (!language.has_commands()) {
            toolchain.missing = "this build has no commands for " + language.name;
            continue;
        }
        for (const Tool& tool : language.tools) {
            std::string found;
            // Candidates are in order of preference, each tried in all the folders before the
            // next.
            for (size_t i = 0; i < tool.candidates.size() && found.empty(); ++i) {
                found = findTool(tool, tool.candidates[i], folders);
                // A fallback is noted with the first choice it replaces, as in "python3 (pypy3 is
                // not installed)".
                if (!found.empty() && i > 0)
                    toolchain.note += (toolchain.note.empty() ? "" : "; ") + tool.candidates[i] +
                                      " (" + missingTool(Tool{"", {tool.candidates[0]}}) + ")";
            }
            if (found.empty())
                toolchain.missing += (toolchain.missing.empty() ? "" : "; ") + missingTool(tool);
            else
                toolchain.paths[tool.name] = found;
        }
        // One missing tool is enough to rule the language out, though paths keeps those that were
        // found.
        toolchain.present = toolchain.missing.empty();
    }
    return probed;
}

// Probed on the first call and kept for the process, so a tool installed later goes unnoticed
// until a restart.
const Probe& machine() {
    static const Probe probed = probe(table(), systemFolders());
    return probed;
}

// An empty result means the language can be built here.
std::string skipLine(const Language& language, const Probe& probed) {
    const auto found = probed.find(language.code);
    if (found != probed.end() && found->second.present) return "";
    const std::string why =
        found == probed.end() ? "its toolchain was not looked for" : found->second.missing;
    return "skipped: no compiler for " + language.name + " (" + why + ")";
}

}  // namespace package_build::languages
