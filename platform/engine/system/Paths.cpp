#include "platform/engine/system/Paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

std::string Paths::ClaimDataDir() {
    // Held until the process ends: the descriptor is never closed.
    static int held = -1;
    static std::filesystem::path heldDir;
    const std::filesystem::path dir = DataDir();
    if (held >= 0 && heldDir == dir) return "";
    const std::filesystem::path file = dir / kClaimFile;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    // A folder that cannot hold the lock (read-only, a file system without locks) is said and the
    // game goes on, as it does when it cannot save there: only a folder in use stops it.
    const auto unguarded = [&](const std::string& why) {
        if (fd >= 0) ::close(fd);
        Debug::LogAlways(LogType::Warning, "cannot lock the data folder " + dir.string() + " (" +
                                               file.string() + ": " + why +
                                               "): a second game on it could save over this one's progress");
        return std::string();
    };
    struct stat st {};
    if (fd < 0) return unguarded(std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return unguarded("not a regular file");
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return unguarded(std::strerror(errno));
        // The holder writes its process id just after taking the lock; it may not be there yet.
        char text[24] = {};
        (void)!::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        const std::string pid(text, std::strspn(text, "0123456789"));
        return "the data folder " + dir.string() + " is in use by another game" +
               (pid.empty() ? std::string() : " (process " + pid + ")");
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // Only the holder's id is lost: the lock holds all the same.
    }
    if (held >= 0) ::close(held);
    held = fd;
    heldDir = dir;
    return "";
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
