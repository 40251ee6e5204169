/*
 * Finds the game's data folder from the running program's path, taking the first candidate with
 * the marker file unless the caller names a folder.
 */
#include "app/resource_location.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {
// Every resources folder holds it; a folder without it is not the game's.
constexpr const char* kMarker = "gameinfo.plist";
}  // namespace

std::vector<fs::path> resourceCandidates(const fs::path& executable) {
    const fs::path dir = executable.parent_path();
    return {dir / "resources", dir.parent_path() / "share" / "reefshot" / "resources"};
}

std::string locateResources(const std::string& given, const fs::path& executable, std::string& error) {
    // A given folder is returned without checking for the marker, and error is left untouched.
    if (!given.empty()) return given;
    std::string looked;
    for (const fs::path& dir : resourceCandidates(executable)) {
        // The error_code overload keeps an unreadable folder from throwing; it counts as not found
        // and the search goes on.
        std::error_code ec;
        if (fs::is_regular_file(dir / kMarker, ec)) return dir.string();
        looked += looked.empty() ? "" : ", ";
        looked += dir.string();
    }
    error = "no game resources found (looked in " + (looked.empty() ? std::string("nothing") : looked) +
            "); give the folder with --resources DIR";
    return {};
}

fs::path runningExecutable() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}
