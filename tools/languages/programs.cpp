// A program's language and entry point, its compile plan and its run command.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "tools/languages/languages.h"

namespace fs = std::filesystem;

namespace package_build::languages {
namespace {

bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The first bytes of a file, enough for its first line or for a marker near the top; a file
// that cannot be read reads as empty.
std::string head(const fs::path& file, size_t bytes) {
    // A read past the end fails the stream, but gcount() still tells how many bytes came. A file
    // that did not open leaves it at 0, and the resize makes text empty.
    std::ifstream in(file, std::ios::binary);
    std::string text(bytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(bytes));
    text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text;
}

// Looks at the first 256 bytes, so a longer line is judged by its beginning. The text may stand
// anywhere in the line: "python2" is found in "#!/usr/bin/python2" and in "#!/usr/bin/env
// python2".
bool firstLineNames(const fs::path& file, const std::string& text) {
    std::string line = head(file, 256);
    line = line.substr(0, line.find('\n'));
    return line.rfind("#!", 0) == 0 && line.find(text) != std::string::npos;
}

// The row whose file this is by its extension (or its first line), or nullptr.
const Language* claim(const std::vector<Language>& rows, const fs::path& file) {
    const std::string extension = file.extension().string();
    // The rows with a first-line rule are asked first, over the whole table: by extension alone,
    // another row with the same extension could take the file. In both passes the first row that
    // fits wins.
    for (const Language& language : rows)
        if (has(language.first_line_extensions, extension) &&
            firstLineNames(file, language.first_line))
            return &language;
    for (const Language& language : rows)
        if (has(language.extensions, extension)) return &language;
    return nullptr;
}

// Wider than claim(), for a language that is already settled: other_extensions and companions
// count too, and the first line is not read.
bool isSourceOf(const Language& language, const fs::path& file) {
    const std::string extension = file.extension().string();
    return has(language.extensions, extension) || has(language.other_extensions, extension) ||
           has(language.companions, extension);
}

// The regular files directly inside folder (links followed), in name order.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // A successful increment() clears error, so an entry whose type cannot be told is passed over
    // and does not end the listing. A folder that cannot be opened gives an empty list, which
    // describe() then reports as holding no source.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (fs::is_regular_file(it->path(), error)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

Fault fault(Fault::Kind kind, std::string message) { return Fault{kind, std::move(message)}; }

// Joins a list for a message: a, b, c with the last word "and" become "a, b and c", and a single
// name stands alone.
std::string names(const std::vector<std::string>& list, const std::string& last_word) {
    std::string text;
    for (size_t i = 0; i < list.size(); ++i)
        text += (i == 0 ? "" : i + 1 == list.size() ? " " + last_word + " " : ", ") + list[i];
    return text;
}

// The JVM class a file holds the entry point in: Java's is named as its file, Kotlin's as the
// facade the compiler makes of it (hello.kt: HelloKt).
std::string classOf(const Language& language, const std::string& file) {
    std::string stem = fs::path(file).stem().string();
    if (language.code != "kotlin") return stem;
    // For example my-sum.kt: the stem my-sum becomes my_sum, then My_sum, and the class is
    // My_sumKt.
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
    if (!stem.empty())
        stem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(stem[0])));
    return stem + "Kt";
}

// The entry point among sources (by file name, the file to read for a marker): the folder's
// word, the only source, the first default entry file there, or the one file with the
// language's marker. Sets fault where there is none or several.
std::string entryPoint(const Language& language, const std::map<std::string, fs::path>& sources,
                       const std::string& given, const std::string& program, Fault& fault_out) {
    if (language.entry == Entry::whole) return "";
    if (!given.empty()) {
        // A class is taken on the folder's word, since it need not be named after a source;
        // missingOutput() looks for its class file after the compile.
        if (language.entry == Entry::class_of_file) return given;
        if (sources.count(given)) return given;
        fault_out = fault(Fault::Kind::no_entry_point, program + ": the entry point " + given +
                                                           " is not one of its " + language.name +
                                                           " sources");
        return "";
    }
    std::string file;
    if (sources.size() == 1) file = sources.begin()->first;
    // A single source stays the entry whatever its name, as file is then set already; the same
    // test makes the first name in main_files win over later ones.
    for (const std::string& main : language.main_files)
        if (file.empty() && sources.count(main)) file = main;
    // The marker decides where names did not. It is looked for in the first MiB of a source, so
    // one further down is not seen.
    if (file.empty() && !language.main_marker.empty()) {
        std::vector<std::string> marked;
        for (const auto& [name, path] : sources)
            if (head(path, size_t{1} << 20).find(language.main_marker) != std::string::npos)
                marked.push_back(name);
        if (marked.size() > 1) {
            fault_out = fault(Fault::Kind::ambiguous_entry,
                              program + ": " + names(marked, "and") + " all hold \"" +
                                  language.main_marker +
                                  "\": which starts the program? (name its entry point)");
            return "";
        }
        if (marked.size() == 1) file = marked[0];
    }
    if (file.empty()) {
        std::string wanted = language.main_files.empty()
                                 ? std::string("which starts the program? (name its entry point)")
                                 : "none is " + names(language.main_files, "or");
        fault_out = fault(Fault::Kind::no_entry_point,
                          program + ": several " + language.name + " files, and " + wanted);
        return "";
    }
    return language.entry == Entry::class_of_file ? classOf(language, file) : file;
}

// Keys are bare file names, which do not clash for files of one folder. The map's order is the
// name order that the compile steps take over.
std::map<std::string, fs::path> byName(const std::vector<fs::path>& files) {
    std::map<std::string, fs::path> named;
    for (const fs::path& file : files) named[file.filename().string()] = file;
    return named;
}

bool executableFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

// Works in three steps: a folder with scripts is settled at once, then the language comes from
// language_code or from the files' claims, and last entryPoint() picks among the sources. Callers
// must look at fault before the other fields: on a missing entry point, language and sources are
// filled in all the same.
ProgramInfo describe(const fs::path& program, Role role, const std::vector<Language>& rows,
                     const std::string& language_code, const std::string& entry) {
    ProgramInfo info;
    const std::string shown = program.filename().string();
    std::error_code error;
    const bool folder = fs::is_directory(program, error);
    if (!folder && !fs::is_regular_file(program, error)) {
        info.fault = fault(Fault::Kind::unknown_language, program.string() + " is missing");
        return info;
    }
    if (folder && role == Role::other &&
        (fs::exists(program / "build", error) || fs::exists(program / "run", error))) {
        // language stays nullptr and sources empty here, with no fault set, so a caller must test
        // build_run before it uses language.
        info.build_run = true;
        return info;
    }
    const std::vector<fs::path> files = folder ? filesIn(program) : std::vector<fs::path>{program};
    if (!language_code.empty()) {
        info.language = byCode(rows, language_code);
        if (!info.language) {
            info.fault = fault(Fault::Kind::unknown_language,
                               shown + ": no language has the code " + language_code);
            return info;
        }
        for (const fs::path& file : files)
            if (isSourceOf(*info.language, file)) info.sources.push_back(file);
        if (info.sources.empty()) {
            info.fault = fault(Fault::Kind::unknown_language,
                               shown + " holds no " + info.language->name + " source");
            return info;
        }
    } else {
        // Runs parallel to files: claimed[i] is the row of files[i], or nullptr for a file that no
        // row claims. In the loop after it, a.c beside b.cpp moves from the C row to the C++ row
        // where that lists .c as a companion, while a folder with C files alone stays C.
        std::vector<const Language*> claimed;
        for (const fs::path& file : files) claimed.push_back(claim(rows, file));
        // A companion file joins the language that takes it in (C under C++).
        for (size_t i = 0; i < files.size(); ++i)
            for (const Language* other : claimed)
                if (claimed[i] && other && other != claimed[i] &&
                    has(other->companions, files[i].extension().string()))
                    claimed[i] = other;
        // The first file of each language, for a message where there are several.
        std::vector<std::pair<const Language*, std::string>> firsts;
        for (size_t i = 0; i < files.size(); ++i) {
            if (!claimed[i]) continue;
            bool known = false;
            for (const auto& first : firsts) known = known || first.first == claimed[i];
            if (!known)
                firsts.push_back(
                    {claimed[i], files[i].filename().string() + " (" + claimed[i]->name + ")"});
        }
        if (firsts.size() > 1) {
            std::vector<std::string> seen;
            for (const auto& first : firsts) seen.push_back(first.second);
            info.fault = fault(Fault::Kind::mixed_languages,
                               shown + ": sources of several languages, " + names(seen, "and"));
            return info;
        }
        if (!firsts.empty()) info.language = firsts[0].first;
        for (size_t i = 0; i < files.size(); ++i)
            if (claimed[i]) info.sources.push_back(files[i]);
        if (!info.language) {
            const std::string extension = program.extension().string();
            info.fault = fault(Fault::Kind::unknown_language,
                               folder ? shown + " holds no source of a known language"
                                      : shown + ": no language has the extension " +
                                            (extension.empty() ? "(none)" : extension));
            return info;
        }
    }
    info.entry = entryPoint(*info.language, byName(info.sources), entry, shown, info.fault);
    return info;
}

namespace {

// What the templates are filled from. An entry of words replaces a placeholder inside a word,
// while a list takes the place of a whole word and may be empty, which leaves no word at all.
struct Values {
    std::map<std::string, std::string> words;  // placeholder (with braces) to its text
    std::vector<std::string> files, defines, include_options, static_options;
};

// The template with each {placeholder} replaced; what replaces it is never read again, so a
// path with braces in it stays as it is.
std::string fill(const std::string& text, const std::map<std::string, std::string>& words) {
    std::string filled;
    for (size_t at = 0; at < text.size();) {
        // With {heap_mib} as 192, "-Xmx{heap_mib}m" gives "-Xmx192m". A brace that is not closed
        // is copied as it stands.
        const size_t open = text.find('{', at);
        const size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) {
            filled += text.substr(at);
            break;
        }
        const auto word = words.find(text.substr(open, close + 1 - open));
        if (word == words.end())
            throw std::logic_error("the language table's template " + text + " has " +
                                   text.substr(open, close + 1 - open) + ", which nothing fills");
        filled += text.substr(at, open - at) + word->second;
        at = close + 1;
    }
    return filled;
}

std::vector<std::string> expand(const std::vector<std::string>& words, const Values& values) {
    std::vector<std::string> argv;
    for (const std::string& word : words) {
        // The list placeholders must be the whole word. Inside a longer word they reach fill(),
        // which looks in words and not in the lists.
        const std::vector<std::string>* list = word == "{files}"     ? &values.files
                                               : word == "{defines}" ? &values.defines
                                               : word == "{include_options}"
                                                   ? &values.include_options
                                               : word == "{static}" ? &values.static_options
                                                                    : nullptr;
        if (list)
            argv.insert(argv.end(), list->begin(), list->end());
        else
            argv.push_back(fill(word, values.words));
    }
    return argv;
}

// A path as one word for the shell, whatever it holds.
std::string quoted(const std::string& text) {
    // Inside single quotes the shell leaves characters alone except the quote itself, which has to
    // close the quotes, stand escaped and open them again: it's becomes 'it'\''s'.
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // Steps past the text just put in, so a replacement that holds from itself cannot loop for
    // ever.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

// The project's shell command for C and C++: its template filled in as the build always
// filled it (each path quoted, the defines and the static flags after it).
std::string projectCommand(const ProjectCompile& project, const std::string& key,
                           const std::vector<fs::path>& files, const fs::path& binary,
                           const fs::path& header, const CompileRequest& request) {
    // at() throws for a key that is not there, so the caller checks commands first, as
    // planCompile() does with count(). The paths are quoted one by one before they are joined, so
    // that the shell gets one word per file.
    std::string command = project.commands.at(key), sources;
    for (const fs::path& file : files) sources += (sources.empty() ? "" : " ") + quoted(file);
    replaceAll(command, "{sources}", sources);
    replaceAll(command, "{binary}", quoted(binary));
    replaceAll(command, "{include}", quoted(header));
    for (const std::string& define : request.defines) command += " -D" + define;
    if (request.static_link) command += " " + project.static_flags;
    return command;
}

// Every regular file below folder (links to files followed) as (from, path inside folder).
std::vector<std::pair<fs::path, fs::path>> treeOf(const fs::path& folder, Fault& fault_out) {
    std::vector<std::pair<fs::path, fs::path>> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // The iterator does not walk into a linked folder, so its files would be missing from the
        // copy without a word; a fault tells it instead.
        if (it->is_symlink(error) && it->is_directory(error)) {
            fault_out = fault(Fault::Kind::bad_program,
                              it->path().string() + " is a link to a folder, which is not copied");
            return {};
        }
        if (it->is_regular_file(error))
            files.push_back({it->path(), it->path().lexically_relative(folder)});
    }
    // An iteration that broke off leaves error set. The files found until then are still returned,
    // so callers must look at fault_out before they rely on the list.
    if (error)
        fault_out = fault(Fault::Kind::bad_program,
                          "cannot read " + folder.string() + ": " + error.message());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// Decides everything and writes nothing: the copies and steps are lists that stage() and the build
// carry out later. There are three kinds of plan: a folder with scripts is copied and its build
// script run there; a project command compiles C or C++, in place or in a copy; the table's
// templates compile the rest in a copy.
CompilePlan planCompile(const CompileRequest& request, const Probe& probed) {
    CompilePlan plan;
    plan.output_folder = request.output_folder;
    const std::vector<Language>& rows = request.rows ? *request.rows : table();
    const std::string shown = request.program.filename().string();
    const ProgramInfo info =
        describe(request.program, request.role, rows, request.language, request.entry);
    if (info.fault) {
        plan.fault = info.fault;
        return plan;
    }
    const bool folder = fs::is_directory(request.program);

    if (info.build_run) {
        const fs::path build = request.program / "build";
        if (fs::exists(build) && !executableFile(build)) {
            plan.fault = fault(Fault::Kind::bad_program,
                               shown + ": its build script is not executable (chmod +x build)");
            return plan;
        }
        for (const auto& [from, inside] : treeOf(request.program, plan.fault))
            plan.copies.push_back({from, plan.output_folder / inside});
        if (plan.fault) return plan;
        // Without a build script there are no steps, and run is one of the copied files. With one,
        // run may be made by the step, which is why its absence is left to missingOutput().
        if (fs::exists(build))
            plan.steps.push_back(
                {{(plan.output_folder / "build").string()}, plan.output_folder, {}});
        plan.binary = plan.output_folder / "run";
        return plan;
    }

    const Language& language = *info.language;
    plan.language = &language;
    plan.binary = request.binary.empty() ? plan.output_folder / "run" : request.binary;
    // A project table replaces the row for the languages it has a command for; with a cpp command
    // alone, a C program still goes by the table.
    const bool project = request.project && (language.code == "c" || language.code == "cpp") &&
                         request.project->commands.count(language.code);
    if (!project) {
        // Not asked under a project command, which names its own compiler; plan.tools then stays
        // empty.
        const auto toolchain = probed.find(language.code);
        if (toolchain == probed.end() || !toolchain->second.present) {
            plan.fault = fault(Fault::Kind::no_toolchain, skipLine(language, probed));
            return plan;
        }
        plan.tools = toolchain->second.paths;
    }
    const bool c_family = language.code == "c" || language.code == "cpp";
    if (!c_family && (!request.defines.empty() || request.static_link)) {
        plan.fault =
            fault(Fault::Kind::bad_program,
                  shown + ": defines and static links are for C and C++, not " + language.name);
        return plan;
    }

    // The include files of a submission: the default ones, then the language's, each over the
    // submission's file of the same name.
    std::vector<std::pair<fs::path, fs::path>> includes;
    // default comes before the language's folder, and stage() copies in this order with
    // overwriting, so a file in both ends up as the language's own.
    if (request.role == Role::submission && !request.include_folder.empty())
        for (const std::string& part : {std::string("default"), language.code}) {
            const fs::path from = request.include_folder / part;
            if (!fs::is_directory(from)) continue;
            for (const auto& file : treeOf(from, plan.fault)) includes.push_back(file);
            if (plan.fault) return plan;
        }

    // The project's commands compile C and C++ where the sources are, as they always did.
    if (project && includes.empty()) {
        // This plan has no copies: the sources in the command are the originals, and the output
        // folder is just the working folder and, unless request.binary says otherwise, where the
        // executable lands.
        plan.steps.push_back({{"/bin/sh", "-c",
                               projectCommand(*request.project, language.code, info.sources,
                                              plan.binary, request.header_folder, request)},
                              plan.output_folder,
                              {}});
        return plan;
    }

    // Every other program compiles in a copy of its files, with the include files over them.
    if (folder) {
        // The whole tree is copied, not the sources alone, so that headers and data files are
        // found beside them at the same relative paths.
        for (const auto& [from, inside] : treeOf(request.program, plan.fault))
            plan.copies.push_back({from, plan.output_folder / inside});
        if (plan.fault) return plan;
    } else {
        plan.copies.push_back({request.program, plan.output_folder / shown});
    }
    std::map<std::string, fs::path> sources = byName(info.sources);  // by name, to read
    // sources follows the copies: an include file takes the place of the submission's source of
    // that name. It points at the original, since entryPoint() may read it and nothing is staged
    // yet.
    for (const auto& [from, inside] : includes) {
        plan.copies.push_back({from, plan.output_folder / inside});
        // Files in subfolders are copied but not listed as sources, as with the program's own
        // subfolders.
        if (inside.has_parent_path()) continue;
        if (isSourceOf(language, inside))
            sources[inside.string()] = from;
        else
            sources.erase(inside.string());
    }
    // Chosen anew, as include files can change the answer: a lone sol.py was its own entry, but
    // with an included main.py beside it the entry is main.py, where main_files lists that name.
    plan.entry = entryPoint(language, sources, request.entry, shown, plan.fault);
    if (plan.fault) return plan;

    std::vector<std::string> staged;
    for (const auto& source : sources)
        staged.push_back((plan.output_folder / source.first).string());
    if (project) {
        std::vector<fs::path> files(staged.begin(), staged.end());
        plan.steps.push_back({{"/bin/sh", "-c",
                               projectCommand(*request.project, language.code, files, plan.binary,
                                              request.header_folder, request)},
                              plan.output_folder,
                              {}});
        return plan;
    }

    Values values;
    for (const auto& [name, path] : plan.tools) values.words["{" + name + "}"] = path;
    values.words["{binary}"] = plan.binary.string();
    values.words["{out}"] = plan.output_folder.string();
    values.words["{mainfile}"] = (plan.output_folder / plan.entry).string();
    values.words["{mainclass}"] = plan.entry;
    values.files = staged;
    for (const std::string& define : request.defines) values.defines.push_back("-D" + define);
    if (!request.header_folder.empty())
        values.include_options = {"-I", request.header_folder.string()};
    if (request.static_link) values.static_options = {"-static"};
    std::vector<std::string> environment;
    for (const std::string& setting : language.compile_environment)
        environment.push_back(fill(setting, values.words));
    for (const std::vector<std::string>& step : language.compile) {
        // The closing brace matters: "{files}" does not contain "{file}", so a step that takes the
        // whole list runs once.
        const bool each = std::any_of(step.begin(), step.end(), [](const std::string& word) {
            return word.find("{file}") != std::string::npos;
        });
        // With two sources, a step holding {file} becomes two steps, where {file} is the first
        // staged path and then the second; a step without it becomes one.
        for (size_t i = 0; i < (each ? staged.size() : 1); ++i) {
            Values one = values;
            if (each) one.words["{file}"] = staged[i];
            plan.steps.push_back({expand(step, one), plan.output_folder, environment});
        }
    }
    return plan;
}

void stage(const CompilePlan& plan) {
    fs::create_directories(plan.output_folder);
    // Copies go in list order with overwriting, which is what puts include files over the
    // program's own. The folder is not emptied first: stale files are the caller's to remove.
    for (const auto& [from, to] : plan.copies) {
        std::error_code error;
        fs::create_directories(to.parent_path(), error);
        if (!error) fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
        if (error)
            throw std::runtime_error("cannot copy " + from.string() + " to " + to.string() + ": " +
                                     error.message());
    }
}

std::string missingOutput(const CompilePlan& plan) {
    if (!plan.language) {
        if (!fs::exists(plan.binary)) return "its build script made no run file";
        if (!executableFile(plan.binary)) return "its run file is not executable";
        return "";
    }
    const Language& language = *plan.language;
    if (language.output == Language::Output::executable)
        return executableFile(plan.binary) ? ""
                                           : "no executable " + plan.binary.string() + " was made";
    if (language.entry == Entry::class_of_file) {
        // A class in a package lies in a folder per part: a.b.Main is looked for as
        // a/b/Main.class.
        std::string path = plan.entry;
        std::replace(path.begin(), path.end(), '.', '/');
        return fs::exists(plan.output_folder / (path + ".class"))
                   ? ""
                   : "no class " + plan.entry + " was compiled, which the run starts";
    }
    return fs::exists(plan.output_folder / plan.entry) ? "" : plan.entry + " is missing";
}

MemoryShares jvmMemory(uint64_t memory_limit_mib) {
    const uint64_t limit = memory_limit_mib == 0 ? 1024 : memory_limit_mib;
    const uint64_t reserve = 48 + limit / 16;
    MemoryShares shares;
    // At 256 MiB the reserve is 48 + 16 = 64, so the heap gets 192 and the stack min(64, 64) = 64.
    // At 64 MiB the reserve is 52 and would leave 12, so half the limit, 32, is the heap, and the
    // stack is 16. The comparison comes before the subtraction, which in unsigned numbers would
    // wrap round.
    shares.heap_mib = std::max(limit > reserve ? limit - reserve : 0, limit / 2);
    shares.stack_mib = std::min<uint64_t>(64, limit / 4);
    shares.heap_mib = std::max<uint64_t>(shares.heap_mib, 1);
    shares.stack_mib = std::max<uint64_t>(shares.stack_mib, 1);
    return shares;
}

RunCommand runCommand(const CompilePlan& plan, uint64_t memory_limit_mib, const fs::path& seen_as) {
    // A plan with a fault may lack its language, and would be taken for one of scripts below.
    if (plan.fault) throw std::logic_error("no run command for a program that was not built");
    // Files that a template names get the path the run sees, while the executable keeps its path
    // here: with seen_as /box, {mainfile} may be /box/main.py, but {binary} does not change.
    const fs::path out = seen_as.empty() ? plan.output_folder : seen_as;
    RunCommand run;
    if (!plan.language) {
        run.argv = {plan.binary.string()};
        run.binds = {plan.output_folder};  // the run script's folder: what build made beside it
        return run;
    }
    const Language& language = *plan.language;
    const MemoryShares shares = jvmMemory(memory_limit_mib);
    Values values;
    for (const auto& [name, path] : plan.tools) values.words["{" + name + "}"] = path;
    values.words["{binary}"] = plan.binary.string();
    values.words["{out}"] = out.string();
    values.words["{mainfile}"] = (out / plan.entry).string();
    values.words["{mainclass}"] = plan.entry;
    values.words["{heap_mib}"] = std::to_string(shares.heap_mib);
    values.words["{stack_mib}"] = std::to_string(shares.stack_mib);
    // Where stack_in_limit is set, the process limit below exceeds this: a share of 64 MiB gives
    // 65536 here and 64 + 8 = 72 MiB, or 75497472 bytes, as stack_bytes.
    values.words["{stack_kib}"] = std::to_string(shares.stack_mib * 1024);
    run.argv = expand(language.run, values);
    for (const std::string& setting : language.run_environment)
        run.environment.push_back(fill(setting, values.words));
    run.threads = language.threads;
    run.address_space_limit_ok = language.address_space_limit_ok;
    // V8 takes the stack it is told; the process's own limit leaves room for native frames.
    if (language.stack_in_limit) run.stack_bytes = (shares.stack_mib + 8) << 20;
    if (language.output == Language::Output::folder) run.binds = {plan.output_folder};
    return run;
}

}  // namespace package_build::languages
