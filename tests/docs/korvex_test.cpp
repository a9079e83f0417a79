// The examples of docs/korvex.md, as a setter copies them: every C++ block compiles against the
// single-file header under g++ and clang with -Wall -Wextra -Wshadow -Werror, a checker also
// with -DCMS, -DEJUDGE and -DPROBLEM_PACKAGE; whole programs also run without arguments or input
// and end through a verdict, not a crash; a block marked as a quote of a file under examples/ is
// found there, line by line.
//
// A block is a whole program when it defines main. Any other block is a fragment, compiled as
// the body of a function that has main's argc and argv; the line before it may give what else
// it needs as <!-- context: declarations -->, or mark it as a quote: <!-- quote: examples/... -->.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/harness.h"

namespace {

struct Block {
    int line;             // of the opening fence in the page, for messages
    std::string code;     // the lines between the fences
    std::string context;  // declarations a fragment needs, from <!-- context: ... -->
    std::string quoted;   // the file a quote is taken from, from <!-- quote: ... -->
    bool program() const { return code.find("int main(") != std::string::npos; }
};

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The text of a marker comment `<!-- word: text -->` on a line, or nothing.
bool marker(const std::string& line, const std::string& word, std::string& text) {
    const std::string open = "<!-- " + word + ":";
    const std::string t = trimmed(line);
    if (t.rfind(open, 0) != 0 || t.size() < open.size() + 3 || t.substr(t.size() - 3) != "-->")
        return false;
    text = trimmed(t.substr(open.size(), t.size() - open.size() - 3));
    return true;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<Block> cppBlocks() {
    const std::vector<std::string> page =
        linesOf(harness::readFile(std::string(SOURCE_DIR) + "/docs/korvex.md"));
    std::vector<Block> blocks;
    for (size_t i = 0; i < page.size(); ++i) {
        if (trimmed(page[i]) != "```cpp") continue;
        Block block;
        block.line = int(i) + 1;
        if (i > 0) {
            marker(page[i - 1], "context", block.context);
            marker(page[i - 1], "quote", block.quoted);
        }
        // A fence inside a list item is indented; its code keeps that indentation.
        for (++i; i < page.size() && trimmed(page[i]) != "```"; ++i) block.code += page[i] + "\n";
        blocks.push_back(block);
    }
    return blocks;
}

std::string where(const Block& block) {
    return "docs/korvex.md, the block at line " + std::to_string(block.line);
}

// Compiles source (written to a file) with the given compiler and flags; the compiler's
// messages on failure.
harness::Result compile(const std::string& compiler, const std::string& source,
                        std::vector<std::string> flags, const std::string& dir,
                        const std::string& name) {
    const std::string path = dir + "/" + name + ".cpp";
    harness::writeFile(path, source);
    std::vector<std::string> args = {"-std=c++17", "-Wall",   "-Wextra",
                                     "-Wshadow",   "-Werror", "-I" + std::string(SINGLE_DIR)};
    args.insert(args.end(), flags.begin(), flags.end());
    args.push_back(path);
    return harness::run(compiler, args, "", dir);
}

// Every example compiles under one compiler: each program alone (linked when `link`), all
// fragments together, each in a function of its own. Returns the programs built.
std::vector<std::string> compileAll(const std::string& compiler, bool link) {
    const std::vector<Block> blocks = cppBlocks();
    EXPECT_FALSE(blocks.empty());
    const std::string dir = harness::makeTempDir();
    std::vector<std::string> programs;
    std::string fragments = "#include \"korvex.h\"\n\n#include <cstdio>\n#include <string>\n";
    fragments += "#include <vector>\n\n";
    int count = 0;
    for (const Block& block : blocks) {
        if (!block.quoted.empty()) continue;
        if (block.program()) {
            const std::string name = "program" + std::to_string(block.line);
            std::vector<std::string> flags = {"-O2", "-o", dir + "/" + name};
            if (!link) flags = {"-fsyntax-only"};
            const harness::Result r = compile(compiler, block.code, flags, dir, name);
            EXPECT_EQ(r.status, 0) << where(block) << "\n" << r.err;
            if (r.status == 0 && link) programs.push_back(dir + "/" + name);
            // A checker also builds for the contest systems, as the page shows.
            if (block.code.find("registerChecker(") != std::string::npos) {
                for (const char* system : {"-DCMS", "-DEJUDGE", "-DPROBLEM_PACKAGE"}) {
                    const harness::Result built =
                        compile(compiler, block.code, {"-fsyntax-only", system}, dir, name);
                    EXPECT_EQ(built.status, 0) << where(block) << ", " << system << "\n"
                                               << built.err;
                }
            }
            continue;
        }
        fragments += "// " + where(block) + "\n";
        fragments += "[[maybe_unused]] static void example" + std::to_string(++count) +
                     "(int argc, char* argv[]) {\n    (void)argc;\n    (void)argv;\n";
        fragments += block.context + "\n" + block.code + "}\n\n";
    }
    EXPECT_GT(count, 0);
    // A fragment's last statement often makes a value to show, not to use.
    const harness::Result r =
        compile(compiler, fragments + "int main() {}\n",
                {"-fsyntax-only", "-Wno-unused-variable", "-Wno-unused-but-set-variable"}, dir,
                "fragments");
    EXPECT_EQ(r.status, 0) << "the fragments of docs/korvex.md\n" << r.err;
    return programs;
}

TEST(KorvexDocs, ExamplesCompileCleanUnderGcc) {
    // Started bare, with no argument and nothing on standard input, a program of the page ends
    // through the library, as a verdict or a normal return, never killed by a signal.
    for (const std::string& program : compileAll(GXX, true)) {
        const harness::Result r = harness::run(program, {});
        EXPECT_LT(r.status, 128) << program << " started bare\n" << r.out << r.err;
    }
}

TEST(KorvexDocs, ExamplesCompileCleanUnderClang) {
    const std::string clang = CLANGXX;
    ASSERT_TRUE(!clang.empty() && clang.find("NOTFOUND") == std::string::npos)
        << "clang++ is needed for this test: apt-get install clang";
    compileAll(CLANGXX, false);
}

TEST(KorvexDocs, QuotesAreFoundInTheExamples) {
    int quotes = 0;
    for (const Block& block : cppBlocks()) {
        if (block.quoted.empty()) continue;
        ++quotes;
        const std::vector<std::string> file =
            linesOf(harness::readFile(std::string(SOURCE_DIR) + "/" + block.quoted));
        ASSERT_FALSE(file.empty()) << where(block) << ": no file " << block.quoted;
        // Every line of the quote, in order, blanks at either end aside.
        size_t at = 0;
        for (const std::string& line : linesOf(block.code)) {
            if (trimmed(line).empty()) continue;
            while (at < file.size() && trimmed(file[at]) != trimmed(line)) ++at;
            EXPECT_LT(at, file.size())
                << where(block) << ": not in " << block.quoted << ": " << line;
            if (at == file.size()) break;
            ++at;
        }
    }
    EXPECT_GT(quotes, 0);
}

}  // namespace
