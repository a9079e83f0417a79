/*
 * Swaps a finished folder into its place and deletes the one that was there.
 */
#include "tools/core/folder_in_place.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <linux/fs.h>

namespace fs = std::filesystem;

namespace package_build {

void moveIntoPlace(const fs::path& building, const fs::path& place) {
    if (!fs::exists(fs::symlink_status(place))) {
        fs::rename(building, place);
        return;
    }
    if (syscall(SYS_renameat2, AT_FDCWD, building.c_str(), AT_FDCWD, place.c_str(),
                RENAME_EXCHANGE) != 0) {
        // Three renames do the same swap, so on both paths building names the old folder
        // afterwards.
        const fs::path old = building.string() + ".old";
        fs::rename(place, old);
        fs::rename(building, place);
        fs::rename(old, building);
    }
    // The new folder is already in place, so a failed removal doesn't fail the build.
    std::error_code ignored;
    fs::remove_all(building, ignored);  // now the old folder
}

}  // namespace package_build
