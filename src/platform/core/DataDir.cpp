/*
 * Works out the data directory on each call: the override if set, then XDG_DATA_HOME, then a
 * folder under the home directory. Nothing is cached, so SetDataDir affects later calls but not
 * paths already handed out.
 */
#include "platform/core/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace dx {
namespace {

std::filesystem::path& Override() {
    static std::filesystem::path dir;
    return dir;
}

std::filesystem::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    // The error_code overload reports failure instead of throwing, leaving "." as the last resort.
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : cwd;
}

}  // namespace

std::filesystem::path DataDir() {
    if (!Override().empty()) return Override();
    // Relative values are invalid for XDG variables and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "dexilo";
    }
    return HomeDir() / ".local" / "share" / "dexilo";
}

void SetDataDir(std::filesystem::path dir) {
    Override() = std::move(dir);
}

}  // namespace dx
