/*
 * Checks that the target is missing or an empty directory, then fills the folder that
 * replaceFolder supplies with the embedded templates, clearing that folder again if a write fails.
 */
#include "tools/new_problem/new_problem.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "runner/read_file.h"
#include "tools/core/error.h"
#include "tools/core/folder_in_place.h"
#include "tools/new_problem/template_files.h"

namespace fs = std::filesystem;

namespace package_build {

void writeNewProblem(const fs::path& dir) {
    if (dir.empty()) throw Error("--new needs the folder to write");
    // "new/" and "new" are the same folder; its parent is where the folder is built.
    fs::path place = fs::absolute(dir).lexically_normal();
    if (!place.has_filename()) place = place.parent_path();
    std::error_code error;
    // symlink_status does not follow links, so a link is refused even when it leads to an empty
    // directory.
    const fs::file_status status = fs::symlink_status(place, error);
    if (fs::exists(status) && (!fs::is_directory(status) || !fs::is_empty(place, error) || error))
        throw Error(dir.string() + " exists and is not an empty folder: nothing written");
    try {
        replaceFolder(place, [](const fs::path& folder) {
            try {
                for (const TemplateFile& file : templateFiles()) {
                    const fs::path path = folder / file.path;
                    fs::create_directories(path.parent_path());
                    runner::writeFile(path, {file.text()});
                }
            } catch (...) {
                // The error code overload keeps a failed cleanup from throwing and hiding the
                // exception that the bare throw passes on.
                std::error_code ignored;
                fs::remove_all(folder, ignored);
                throw;
            }
        });
    } catch (const std::runtime_error& failure) {
        // Filesystem errors arrive here too, since filesystem_error derives from runtime_error.
        throw Error("cannot write the new problem folder " + dir.string() + ": " + failure.what());
    }
}

}  // namespace package_build
