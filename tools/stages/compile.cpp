#include "tools/stages/compile.h"

#include <algorithm>

#include "runner/limited_run.h"
#include "tools/core/error.h"
#include "tools/core/task_pool.h"

namespace fs = std::filesystem;

namespace package_build {
namespace {

// A path as one word for the shell, whatever it holds.
std::string quoted(const std::string& text) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

// The source files of a program: the file, or the .c and .cpp files of its folder in name order.
std::vector<fs::path> sourceFiles(const fs::path& sources) {
    if (!fs::is_directory(sources)) return {sources};
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(sources))
        if (isSourceFile(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The compile table's entry for a program: C++ as soon as one file is C++.
std::string languageOf(const std::vector<fs::path>& files) {
    for (const fs::path& file : files)
        if (file.extension() == ".cpp") return "cpp";
    return "c";
}

// The last lines of what the compiler said, enough to find the first error.
std::string compilerSaid(const runner::RunOutcome& run) {
    std::string said = run.err.empty() ? run.out : run.err;
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
    const size_t kBytes = 4000;
    return said.size() > kBytes ? "...\n" + said.substr(said.size() - kBytes) : said;
}

}  // namespace

std::string compileCommand(const CompileTable& table, const CompileJob& job,
                           const fs::path& include) {
    const std::vector<fs::path> files = sourceFiles(job.sources);
    const auto entry = table.commands.find(languageOf(files));
    if (entry == table.commands.end())
        throw Error("no compile command for " + job.sources.string());
    std::string command = entry->second, sources;
    for (const fs::path& file : files) sources += (sources.empty() ? "" : " ") + quoted(file);
    replaceAll(command, "{sources}", sources);
    replaceAll(command, "{binary}", quoted(job.binary));
    replaceAll(command, "{include}", quoted(include));
    for (const std::string& define : job.defines) command += " -D" + define;
    if (job.static_link) command += " " + table.static_flags;
    return command;
}

void compilePrograms(const CompileTable& table, const std::vector<CompileJob>& jobs,
                     const fs::path& include, const fs::path& folder, int threads,
                     Progress& progress, const ProgramRunner& runner) {
    if (jobs.empty()) return;
    fs::create_directories(folder);
    Progress::Stage stage(progress, "compiling");
    TaskPool pool(std::max(1, std::min(threads, static_cast<int>(jobs.size()))), &progress);
    // The first failure in the order given, whichever ended first.
    pool.forEachInOrder(
        jobs.size(),
        [&](size_t j) {
            const CompileJob& job = jobs[j];
            const std::string command = compileCommand(table, job, include);
            runner::Limits limits;
            limits.cpu_seconds = 300;
            limits.wall_seconds = 600;
            limits.file_bytes = uint64_t{1} << 30;
            const runner::RunOutcome run =
                runner.run({{"/bin/sh", "-c", command}, folder, {}, limits});
            if (!run.endedWell() || !fs::exists(job.binary))
                throw Error("cannot compile " + job.name + " (" + job.sources.string() +
                            "): " + runner::describeEnd(run, "") + "\n" + command + "\n" +
                            compilerSaid(run));
        },
        nullptr);
}

}  // namespace package_build
