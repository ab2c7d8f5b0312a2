#include "platform/engine/system/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/engine/system/Debug.h"

namespace engine {
namespace {
std::filesystem::path gDataDir;
std::filesystem::path gContentDir;
std::filesystem::path gReadyDir;  // the data folder last made sure of

std::filesystem::path EnvPath(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::filesystem::path(v) : std::filesystem::path();
}

std::filesystem::path DefaultDataDir() {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = EnvPath("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "valdrune";
    auto home = EnvPath("HOME");
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home.empty()) return std::filesystem::current_path() / "valdrune-data";
    return home / ".local" / "share" / "valdrune";
}
}  // namespace

std::filesystem::path Paths::DataDir() {
    // The default follows the environment as it is now, so a change of HOME (a test's own home)
    // is never written past.
    std::filesystem::path dir = gDataDir.empty() ? DefaultDataDir() : gDataDir;
    if (dir != gReadyDir) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            Debug::LogError("cannot create data folder " + dir.string() + ": " + ec.message());
        } else {
            gReadyDir = dir;
        }
    }
    return dir;
}

void Paths::SetDataDir(std::filesystem::path dir) {
    gDataDir = std::move(dir);
    gReadyDir.clear();
}

std::filesystem::path Paths::ContentDir() {
    if (auto env = EnvPath("VDR_CONTENT_DIR"); !env.empty()) return env;
    if (!gContentDir.empty()) return gContentDir;
    return "./content";
}

void Paths::SetContentDir(std::filesystem::path dir) {
    gContentDir = std::move(dir);
}

void Paths::Reset() {
    gDataDir.clear();
    gContentDir.clear();
    gReadyDir.clear();
}

}  // namespace engine
