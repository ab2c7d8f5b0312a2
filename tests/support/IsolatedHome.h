#pragma once
// Keeps tests and benchmarks off the player's files: HOME and the XDG folders of this process, and
// so of every process it starts, point into a temporary folder of its own. The game's data folder
// and the room server's key default to places under them.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class IsolatedHome {
public:
    // A fresh folder under the system's temporary folder, removed with this object.
    explicit IsolatedHome(const std::string& tag) {
        std::string t = (std::filesystem::temp_directory_path() / ("vdr-" + tag + "-XXXXXX")).string();
        if (!mkdtemp(t.data())) {
            std::perror("cannot make a temporary home for the tests");
            std::exit(1);
        }
        root_ = t;
    }
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;
    ~IsolatedHome() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    const std::filesystem::path& root() const { return root_; }

    // Points the environment at `root()/name` (made fresh); the folder stays until Drop or the end.
    void Enter(const std::string& name) {
        const std::filesystem::path home = root_ / name;
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
        std::filesystem::create_directories(home / ".local" / "share", ec);
        Set("HOME", home);
        Set("XDG_DATA_HOME", home / ".local" / "share");
        Set("XDG_CONFIG_HOME", home / ".config");
        Set("XDG_CACHE_HOME", home / ".cache");
        Set("XDG_STATE_HOME", home / ".local" / "state");
    }
    void Drop(const std::string& name) {
        std::error_code ec;
        std::filesystem::remove_all(root_ / name, ec);
    }

private:
    static void Set(const char* key, const std::filesystem::path& value) { setenv(key, value.c_str(), 1); }

    std::filesystem::path root_;
};

}  // namespace testsupport
