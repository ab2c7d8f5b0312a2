// The game's runner: boots the engine, loads a scene and steps it headless, or in a window when
// the build has the desktop front end.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/valdrune/Capture.h"
#include "apps/valdrune/ConsoleText.h"
#include "apps/valdrune/ContentDir.h"
#include "apps/valdrune/OfflineMatch.h"
#include "apps/valdrune/OnlineMatch.h"
#include "apps/valdrune/RunnerOptions.h"
#include "game/core/GameConstants.h"
#include "game/core/Hook.h"
#include "game/data/GameDataReport.h"
#include "game/data/GameModeData.h"
#include "game/data/SceneData.h"
#include "game/network/PlayerNameHandler.h"
#include "game/services/OnlineServices.h"
#include "game/session/Boot.h"
#include "game/session/ContentCheck.h"
#include "game/session/SceneLoader.h"
#include "game/ui/camera/GameCamera.h"
#include "game/ui/framework/UIManagerGame.h"
#include "platform/engine/FramesShown.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/RoomTypes.h"

#ifdef VDR_FRONTEND_BUILT
#include "apps/valdrune/Windowed.h"
#endif

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

// Shows each frame and takes the window's input: nothing headless. False once the window is
// closed.
struct Display {
#ifdef VDR_FRONTEND_BUILT
    std::unique_ptr<VDR::runner::Windowed> window;
#endif
    bool closed = false;
    bool Frame() {
#ifdef VDR_FRONTEND_BUILT
        if (window && !closed) {
            window->Show();
            closed = !window->Pump();
        }
#endif
        return !closed;
    }
    bool open() const {
#ifdef VDR_FRONTEND_BUILT
        return window && !closed;
#else
        return false;
#endif
    }
    // The game time the next frame steps: in a window a person plays, the wall time the last frame
    // took, so the game keeps the clock's pace however long drawing takes; else the frame time.
    double StepSeconds(double frameTime) const {
#ifdef VDR_FRONTEND_BUILT
        if (window) return window->PacedStep();
#endif
        return frameTime;
    }
};

void OnStopSignal(int signal) {
    gStopSignal = signal;
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Output reaches a pipe as it happens: a match cut short has printed what it played.
void Say(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// The content folder: --content-dir, else VDR_CONTENT_DIR, else beside the program. False (said
// on stderr) when the one named holds no content or none is found.
bool ChooseContentDir(const RunnerOptions& o, const char* argv0) {
    namespace fs = std::filesystem;
    const char* env = std::getenv("VDR_CONTENT_DIR");
    fs::path dir;
    std::string from;
    if (!o.contentDir.empty()) {
        // A flag given on the command line wins over the environment.
        unsetenv("VDR_CONTENT_DIR");
        dir = o.contentDir;
        from = "--content-dir";
    } else if (env && *env) {
        dir = env;
        from = "VDR_CONTENT_DIR";
    } else {
        std::error_code ec;
        fs::path self = fs::read_symlink("/proc/self/exe", ec);
        if (ec) self = argv0;
        dir = VDR::runner::FindContentDir(self, VDR_SOURCE_DIR);
        if (dir.empty()) {
            std::fprintf(stderr, "valdrune: no game content in ./content nor beside %s; give --content-dir\n",
                         self.c_str());
            return false;
        }
    }
    if (!VDR::runner::LooksLikeContent(dir)) {
        std::fprintf(stderr,
                     "valdrune: %s '%s' holds no game content (no data, scenes and templates folders)\n",
                     from.c_str(), VDR::runner::TerminalSafe(dir.string()).c_str());
        return false;
    }
    if (from != "VDR_CONTENT_DIR") engine::Paths::SetContentDir(dir);
    return true;
}

// The offline bot match: from the menu into the arena, played until game over or the cap.
int PlayMatch(const RunnerOptions& o, Display& display) {
    using namespace VDR::runner;
    MatchSetup setup;
    setup.frameTime = o.frameTime;
    setup.maxScore = o.maxScore;
    if (const std::string wrong = ResolveMatch(o.mode, o.arena, setup.mode, setup.arena); !wrong.empty()) {
        std::fprintf(stderr, "valdrune: %s\n", wrong.c_str());
        return 2;
    }
    if (o.bots >= 0) setup.bots = o.bots;
    Say("valdrune: " + ModeName(*setup.mode) + " in " + setup.arena->sceneFileName + " with " +
        std::to_string(setup.bots) + " bots, seed " + std::to_string(o.seed) + "\n");
    OfflineMatch match(setup);
    match.onKill = [](const KillLine& line) { Say(OfflineMatch::FormatKill(line)); };
    if (!match.Start()) {
        std::fprintf(stderr, "valdrune: %s\n", match.error().c_str());
        return 1;
    }
    const double cap = o.frames >= 0    ? static_cast<double>(o.frames) * o.frameTime
                       : o.seconds >= 0 ? o.seconds
                                        : 600;
    // A watched match moves from fighter to fighter on Tab or a click.
    VDR::GameCamera::spectating = display.open();
    match.RunUntilGameOver(cap, [&display] { return gStopSignal != 0 || !display.Frame(); });
    if (!VDR::Boot::failure().empty()) {
        std::fprintf(stderr, "valdrune: the match stopped: %s\n", VDR::Boot::failure().c_str());
        return 1;
    }
    char tail[96];
    if (gStopSignal) {
        std::snprintf(tail, sizeof tail, "valdrune: stopped on signal %d after %.2f s of match\n",
                      static_cast<int>(gStopSignal), match.MatchTime());
        Say(tail);
        return 0;
    }
    if (display.closed && !match.IsGameOver()) {
        std::snprintf(tail, sizeof tail, "valdrune: the window was closed after %.2f s of match\n",
                      match.MatchTime());
        Say(tail);
        return 0;
    }
    const bool over = match.IsGameOver();
    const double played = match.MatchTime();
    // The game-over screen fades in before the window holds it.
    for (int i = 0; over && display.open() && i < 30 && display.Frame(); ++i) match.Step();
    Say(OfflineMatch::FormatEnd(match.ReadEnd()));
    std::snprintf(tail, sizeof tail, "valdrune: %.2f s of match\n", played);
    Say(tail);
    // The window stays on the game-over screen (the board, the winner) until it is closed or the
    // time asked for has gone; the match does not restart under it.
    if (over && display.open()) {
        const double hold = o.seconds >= 0 ? std::max(0.0, o.seconds - played) : 1e12;
        for (double held = 0; held < hold && !gStopSignal && display.Frame(); held += o.frameTime) {
        }
    }
    return 0;
}

// The --nickname flag, as the menu's name field takes a typed name: cleaned and stored.
void StoreNickname(const std::string& typed) {
    const std::string name =
        VDR::PlayerNameHandler::CleanName(typed, VDR::PlayerNameHandler::StoredName("Player"));
    engine::Prefs::SetString(VDR::GameConstants::PLAYER_NICKNAME_KEY, name);
    engine::Prefs::Save();
}

// A window closed in a match leaves it as its leave button does: the match is given up and the
// menu loads, with what leaving stores, before the game quits.
void GiveUpMatch(double frameTime) {
    VDR::UIManagerGame::Instance()->LeaveMatch();
    Say("valdrune: the window was closed in a match; it was given up\n");
    const std::string menu = VDR::SceneLoader::GetMenuSceneName();
    for (int i = 0; i < 600 && VDR::Boot::failure().empty(); ++i) {
        engine::Runtime::Step(frameTime);
        if (engine::SceneManager::GetActiveScene().name() == menu && !VDR::SceneLoader::isLoading()) break;
    }
}

// The room server the menu's Online goes to: --server's, else the stored setting, else the
// server's own default. A stored address that is not HOST:PORT is said and left unused.
void ChooseMenuServer(const RunnerOptions& o) {
    std::string host = net::kDefaultServerAddress;
    uint16_t port = net::kDefaultServerPort;
    if (o.menuServer) {
        host = o.serverHost;
        port = o.serverPort;
    } else if (const std::string stored = engine::Prefs::GetString(kServerAddressPref); !stored.empty()) {
        std::string h;
        uint16_t p = 0;
        if (SplitServer(stored, h, p) && VDR::runner::TerminalSafe(h) == h) {
            host = h;
            port = p;
        } else {
            std::fprintf(stderr, "valdrune: the setting %s '%s' is not HOST:PORT; the menu uses %s:%u\n",
                         kServerAddressPref, VDR::runner::TerminalSafe(stored).c_str(), host.c_str(), port);
        }
    }
    multiplayer::Network::Client().SetServer(host, port);
}

int Finish(int code) {
    engine::Runtime::Quit();
    engine::Prefs::Flush();
    engine::Prefs::Wait();
    engine::Runtime::Reset();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    RunnerOptions o;
    bool parsed = false;
    if (const int code = ParseRunnerOptions(argc, argv, o, parsed); !parsed) return code;

    // A hook nothing answers would quietly drop what the match asks of the HUD, camera or menu.
    if (VDR::ReportUnsetHooks("valdrune") > 0) return 1;
    CatchStopSignals();
    if (!o.dataDir.empty()) engine::Paths::SetDataDir(o.dataDir);
    if (!o.cloudDir.empty()) VDR::OnlineServices::SetCloudDir(o.cloudDir);
    if (!ChooseContentDir(o, argv[0])) return 1;
    // Two games on one data folder would each save their own copy of the progress over the
    // other's: the second is told at once and plays nothing.
    if (const std::string held = engine::Paths::ClaimDataDir(); !held.empty()) {
        std::fprintf(stderr,
                     "valdrune: %s; this game stops so that neither saves over the other's progress "
                     "(close the other, or give this one a --data-dir of its own)\n",
                     VDR::runner::TerminalSafe(held).c_str());
        return 1;
    }
    engine::Random::InitState(o.seed);
    Say("seed " + std::to_string(o.seed) + "\n");

    // Broken content stops the game before anything is half-built: every content file is loaded
    // and checked here, with every problem of every family said at once.
    std::vector<std::string> problems = VDR::ContentCheck::Problems();
    if (problems.empty() && o.verbose) Say(VDR::GameDataReport());
    if (!problems.empty()) {
        std::fprintf(stderr, "valdrune: the content is broken:\n");
        for (const auto& p : problems) std::fprintf(stderr, "  %s\n", p.c_str());
        return 1;
    }

    Display display;
#ifdef VDR_FRONTEND_BUILT
    if (o.window) {
        std::string error;
        display.window = VDR::runner::Windowed::Open(o, error);
        if (!display.window) {
            std::fprintf(stderr, "valdrune: %s\n", error.c_str());
            return 2;
        }
    }
#endif

    // Headless, nothing shows the frames: the work that only feeds a picture is skipped.
    engine::FramesShown::Set(o.window);
    if (o.match && !o.online()) VDR::runner::UseSimulatedClock();
    if (o.window && !o.match && !o.online()) ChooseMenuServer(o);
    if (o.online() && !o.nickname.empty()) StoreNickname(o.nickname);

    // The start scene's starter boots the game and loads the menu (or the scene asked for). The
    // starter turns the log off; a start-up that fails says why on stderr all the same.
    if (!VDR::Boot::LoadStartScene()) {
        std::fprintf(stderr, "valdrune: the start scene did not load\n");
        engine::Runtime::Reset();
        return 1;
    }
    VDR::runner::StartCapture(o.capture);
    if (o.match || o.online()) {
        // The starter's menu load finishes first, so the match goes in through the menu.
        if (!VDR::runner::ReachMenu(o.frameTime)) {
            std::fprintf(stderr, "valdrune: the start-up did not reach the menu%s%s\n",
                         VDR::Boot::failure().empty() ? "" : ": ", VDR::Boot::failure().c_str());
            return Finish(1);
        }
        if (!o.online()) return Finish(PlayMatch(o, display));
        VDR::runner::OnlineSetup setup;
        setup.host = o.serverHost;
        setup.port = o.serverPort;
        setup.address = VDR::runner::TerminalSafe(o.server);
        setup.room = o.room;
        setup.serverKey = o.serverKey;
        setup.quickPlay = o.quickPlay;
        setup.password = o.password;
        setup.mode = o.mode;
        setup.arena = o.arena;
        setup.bots = o.bots;
        setup.maxScore = o.maxScore;
        setup.matchFlags = o.match;
        setup.frameTime = o.frameTime;
        setup.verbose = o.verbose;
        // A person at a window stays in the room until closing it, unless a length was given.
        setup.capSeconds = o.frames >= 0    ? static_cast<double>(o.frames) * o.frameTime
                           : o.seconds >= 0 ? o.seconds
                           : display.open() ? 1e12
                                            : 600;
        if (display.open()) {
            setup.frame = [&display] { return display.Frame(); };
            setup.step = [&display, &o] { return display.StepSeconds(o.frameTime); };
        }
        return Finish(VDR::runner::PlayOnline(setup, gStopSignal));
    }
    if (!o.scene.empty() && !engine::SceneManager::LoadScene(o.scene)) {
        std::fprintf(stderr, "valdrune: scene '%s' did not load\n",
                     VDR::runner::TerminalSafe(o.scene).c_str());
        engine::Runtime::Reset();
        return 1;
    }

    // A window stays open until it is closed unless a length was given.
    const double seconds = o.seconds >= 0 ? o.seconds : o.window ? 1e12 : 10.0;
    const long long total = o.frames >= 0 ? o.frames : std::numeric_limits<long long>::max();
    long long ran = 0;
    double stepped = 0;
    for (; ran < total && stepped + o.frameTime / 2 < seconds && !engine::Application::quitRequested() &&
           VDR::Boot::failure().empty() && !gStopSignal && !VDR::runner::CaptureDone() && display.Frame();
         ++ran) {
        const double step = display.StepSeconds(o.frameTime);
        engine::Runtime::Step(step);
        stepped += step;
    }
    if (display.closed && VDR::UIManagerGame::Instance()) GiveUpMatch(o.frameTime);
    if (!VDR::Boot::failure().empty()) {
        std::fprintf(stderr, "valdrune: the game could not start; stopped after %lld frames\n", ran);
        engine::Runtime::Reset();
        return 1;
    }

    if (o.verbose) Say(VDR::Boot::Report());
    bool captured = true;
    if (const std::string said = VDR::runner::CaptureReport(captured); !said.empty())
        std::fprintf(captured ? stdout : stderr, "valdrune: %s\n", said.c_str());
    engine::Runtime::Quit();
    engine::Prefs::Flush();
    engine::Prefs::Wait();
    char tail[96];
    std::snprintf(tail, sizeof tail, "valdrune: ran %lld frames (%.2f s)\n", ran, stepped);
    Say(tail);
    // Tear the world down while every engine service it uses still exists.
    engine::Runtime::Reset();
    return captured ? 0 : 1;
}
