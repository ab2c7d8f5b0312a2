#pragma once
// Facts about the running program and requests to the desktop.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    // Default: the build's VDR_VERSION, else "0.1.0".
    static const std::string& version();
    static void SetVersion(std::string version);

    // Opens an http, https or mailto URL in the desktop's handler (xdg-open, the URL as its
    // one argument, no shell). False when the URL is refused or nothing could be started.
    static bool OpenURL(std::string_view url);
    // Starts a program from argv (argv[0] is looked up in PATH); true when it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    static void SetLauncher(Launcher launcher);  // tests: record instead of spawning; null: the default
    // The default launcher: posix_spawnp, the child reaped in the background.
    static bool SpawnDetached(const std::vector<std::string>& argv);

    // Asks the runner to stop after the current frame.
    static void Quit();
    static bool quitRequested();

    static constexpr bool isMobilePlatform() { return false; }
    static constexpr bool isEditor() { return false; }

    // -1: no cap, the platform's default.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Back to the defaults above, with the real launcher.
    static void Reset();
};

}  // namespace engine
