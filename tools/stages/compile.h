// Programs compiled from a problem's sources with the commands of its compile table.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/core/program_runner.h"
#include "tools/core/progress.h"
#include "tools/problem/problem.h"

namespace package_build {

struct CompileJob {
    std::string name;                  // the build's name for the program, for messages
    std::filesystem::path sources;     // a source file or a folder of them
    std::filesystem::path binary;      // the program to write
    std::vector<std::string> defines;  // -D directives: a checker built for an export
    bool static_link = false;          // for a program that runs on another machine
};

// The shell command that compiles a job: the table's entry for its language (C++ where one of
// its files is C++) with {sources}, {binary} and {include} filled in, each path quoted.
std::string compileCommand(const CompileTable& table, const CompileJob& job,
                           const std::filesystem::path& include);

// Compiles every job in folder through runner, side by side on threads. The first one that fails,
// in the order given, throws Error with the command and what the compiler said.
void compilePrograms(const CompileTable& table, const std::vector<CompileJob>& jobs,
                     const std::filesystem::path& include, const std::filesystem::path& folder,
                     int threads, Progress& progress, const ProgramRunner& runner);

}  // namespace package_build
