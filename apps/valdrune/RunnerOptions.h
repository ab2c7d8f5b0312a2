#pragma once
// The runner's command line, read apart from the game so that the option parser's heavy header
// compiles in one small unit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "apps/valdrune/Capture.h"

struct RunnerOptions {
    bool headless = true;
    // A window drawn by the desktop front end (builds with it only), of this many pixels;
    // spectate: watch an offline bot match in it through the game camera. With --server the
    // window's player plays online.
    bool window = false;
    int width = 1280, height = 720;
    bool spectate = false;
    long long frames = -1;
    double seconds = -1;
    double frameTime = 1.0 / 60.0;
    std::string dataDir;
    std::string contentDir;
    std::string cloudDir;  // the player's cloud folder; empty: "cloud" in the data folder
    int seed = 0;          // drawn at random when not given (printed first, so a run can be repeated)
    bool verbose = false;  // the content's lists and the engine's diagnostics too
    std::string scene;
    // A bot match: offline, or online in a room made with these. Names are resolved against the
    // content once it is loaded.
    std::string mode, arena;
    int bots = -1;       // -1: not given
    int maxScore = -1;   // -1: the mode's own
    bool match = false;  // one of mode, arena or bots was given
    std::string server, serverHost, nickname, room, password;
    std::string serverKey;  // the room server's public key, 64 hex digits; empty: trust on first use
    uint16_t serverPort = 0;
    bool quickPlay = false;               // online without a room: a random open one, or a new one
    bool menuServer = false;              // --window --server alone: the menu's Online goes there
    VDR::runner::CaptureRequest capture;  // --capture: the developers' picture tools
    bool online() const { return !server.empty() && !menuServer; }
};

// Whether this build has the desktop front end (--window).
#ifdef VDR_FRONTEND_BUILT
inline constexpr bool kFrontendBuilt = true;
#else
inline constexpr bool kFrontendBuilt = false;
#endif
// A window side's limit before the display's own is known.
inline constexpr int kMaxWindowPixels = 16384;

// The bots limit: the room's player limit is bots + 1 and a byte.
inline constexpr int kMaxBots = 254;
// The room server's bound on names.
inline constexpr std::size_t kMaxRoomNameBytes = 128;
inline constexpr std::size_t kMaxPasswordBytes = 64;

// "HOST:PORT" with a port of 1-65535 into its parts; false when it is not that.
bool SplitServer(const std::string& text, std::string& host, uint16_t& port);
// The preference that names the room server the menu's Online goes to ("HOST:PORT").
inline constexpr const char* kServerAddressPref = "ServerAddress";

// Fills `options` from the command line; otherwise the exit code to leave with (0 after --help,
// 2 for a bad flag, its message printed).
int ParseRunnerOptions(int argc, char** argv, RunnerOptions& options, bool& parsed);
