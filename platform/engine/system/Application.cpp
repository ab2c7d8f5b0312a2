/*
 * Keeps the program's settings and the quit flag in one process-wide State, and starts desktop
 * programs. OpenURL filters the link first and only then passes it to the current launcher, which
 * is SpawnDetached unless SetLauncher put another in its place. Quit merely raises a flag for
 * others to poll, and it stays up until Reset.
 */
#include "platform/engine/system/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <thread>

#include "platform/engine/system/Debug.h"

#ifndef VDR_VERSION
#define VDR_VERSION "0.1.0"
#endif

extern char** environ;

namespace engine {
namespace {
// These initial values are also the defaults that Reset restores.
struct State {
    std::string version = VDR_VERSION;
    Application::Launcher launcher = Application::SpawnDetached;
    bool quit = false;
    int targetFrameRate = -1;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

State& S() {
    static State s;
    return s;
}

// Only web and mail links reach the desktop: file:, javascript: and the like never do.
bool IsOpenableUrl(std::string_view url) {
    // Unsigned, because a signed char would make bytes from 0x80 up negative and refuse them as
    // control bytes.
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) return false;  // control bytes (NUL would cut the argument short)
    }
    auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.starts_with("//");
    return scheme == "mailto" && !rest.empty();
}
}  // namespace

bool Application::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    // The pointers lead into argv's strings, so these must stay unchanged until the spawn call
    // returns; the list has to end in a null.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns the error number rather than setting errno. Success means the child
    // started, not that it did its work.
    if (int err = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ); err != 0) {
        Debug::LogWarning("cannot start " + argv[0] + ": " + std::strerror(err));
        return false;
    }
    // Reap the child off the main thread so it never lingers as a zombie nor blocks a frame.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

const std::string& Application::version() {
    return S().version;
}
void Application::SetVersion(std::string version) {
    S().version = std::move(version);
}

bool Application::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        // The URL itself is not logged: it may carry tokens.
        Debug::LogWarning("OpenURL refused: not an http, https or mailto URL");
        return false;
    }
    return S().launcher({"xdg-open", std::string(url)});
}

void Application::SetLauncher(Launcher launcher) {
    // An empty function is replaced, so OpenURL can call the launcher without a check.
    S().launcher = launcher ? std::move(launcher) : Launcher(SpawnDetached);
}

void Application::Quit() {
    S().quit = true;
}
bool Application::quitRequested() {
    return S().quit;
}

int Application::targetFrameRate() {
    return S().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    S().targetFrameRate = fps;
}

NetworkReachability Application::internetReachability() {
    return S().reachability;
}
void Application::SetInternetReachability(NetworkReachability r) {
    S().reachability = r;
}

void Application::Reset() {
    S() = State{};
}

}  // namespace engine
