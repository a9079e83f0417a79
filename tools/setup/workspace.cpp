#include "tools/setup/workspace.h"

#include <stdlib.h>

#include <string>

#include "runner/run_folder.h"
#include "tools/core/build_error.h"
#include "tools/core/test_names.h"

namespace fs = std::filesystem;

namespace package_build {

Workspace::Workspace(const fs::path& out) : output_(out) {
    std::string pattern = (fs::temp_directory_path() / "package_build.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw BuildError("cannot create a temporary folder");
    work_ = pattern;
    fs::create_directories(tests());
}

Workspace::~Workspace() {
    // Whatever the runs left there, whatever its permissions.
    runner::removeAll(work_.string());
}

fs::path Workspace::tests() const { return package() / "tests"; }
fs::path Workspace::checks() const { return package() / "checks"; }
fs::path Workspace::reportJson() const { return package() / "report.json"; }
fs::path Workspace::reportPage() const { return package() / "report.html"; }
fs::path Workspace::test(int test) const { return tests() / (testStem(test) + ".dat"); }
fs::path Workspace::answer(int test) const { return tests() / (testStem(test) + ".ans"); }

fs::path Workspace::shown(const fs::path& path) const {
    const fs::path relative = path.lexically_relative(package());
    if (relative.empty() || *relative.begin() == "..") return path;  // not in the package
    return output_.out() / relative;
}

}  // namespace package_build
