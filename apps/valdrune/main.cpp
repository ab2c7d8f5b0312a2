// The game's runner: boots the engine, loads a scene and steps it headless.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "apps/valdrune/OfflineMatch.h"
#include "apps/valdrune/RunnerOptions.h"
#include "game/data/GameDataReport.h"
#include "game/data/GameModeData.h"
#include "game/data/SceneData.h"
#include "game/localization/ContentError.h"
#include "game/session/Boot.h"
#include "game/session/SceneLoader.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"
#include "platform/multiplayer/Network.h"

namespace {

// Online play from the command line: says where the client got to, on stdout.
class RoomReporter : public net::ClientListener {
public:
    explicit RoomReporter(net::NetworkClient& client) : client_(client) {}
    void OnConnectedToMaster() override { Say("valdrune: connected to the room server\n"); }
    void OnJoinedRoom() override {
        const net::Room* r = client_.CurrentRoom();
        Say("valdrune: in room '%s' as player %d of %d\n", r->name.c_str(), client_.LocalActorNr(),
            r->PlayerCount());
    }
    void OnPlayerEnteredRoom(const net::Player& p) override {
        Say("valdrune: player %d (%s) entered\n", p.actorNr, p.nickname.c_str());
    }
    void OnPlayerLeftRoom(const net::Player& p) override { Say("valdrune: player %d left\n", p.actorNr); }
    void OnDisconnected(net::DisconnectCause cause) override {
        if (cause != net::DisconnectCause::ClientRequest)
            std::fprintf(stderr, "valdrune: disconnected from the room server: %s\n",
                         net::DisconnectCauseName(cause));
    }

private:
    // Flushed at once: whoever watches the process (another player, a test) reads it live.
    template <class... A>
    static void Say(const char* format, A... args) {
        std::printf(format, args...);
        std::fflush(stdout);
    }
    net::NetworkClient& client_;
};

// The offline bot match: from the menu into the arena, played until game over or the cap.
int PlayMatch(const RunnerOptions& o) {
    using namespace VDR::runner;
    // The starter's menu load finishes first, so the match goes in through the menu.
    if (!ReachMenu(o.frameTime)) {
        std::fprintf(stderr, "valdrune: the start-up did not reach the menu%s%s\n",
                     VDR::Boot::failure().empty() ? "" : ": ", VDR::Boot::failure().c_str());
        return 1;
    }
    MatchSetup setup;
    setup.frameTime = o.frameTime;
    setup.mode = FindMode(o.mode.empty() ? "deathmatch" : o.mode);
    if (!setup.mode) {
        std::fprintf(stderr,
                     "valdrune: --mode '%s' is not a game mode (an id or a name such as deathmatch)\n",
                     o.mode.c_str());
        return 2;
    }
    setup.arena = FindArena(o.arena.empty() ? "colosseum" : o.arena);
    if (!setup.arena) {
        std::fprintf(stderr, "valdrune: --arena '%s' is not an arena (an id or a name such as colosseum)\n",
                     o.arena.c_str());
        return 2;
    }
    if (!setup.arena->IsGameModeSupported(setup.mode->id)) {
        std::fprintf(stderr, "valdrune: --mode '%s' is not played in --arena '%s'\n",
                     ModeName(*setup.mode).c_str(), setup.arena->sceneFileName.c_str());
        return 2;
    }
    if (o.bots >= 0) setup.bots = o.bots;
    std::printf("valdrune: %s in %s with %d bots, seed %d\n", ModeName(*setup.mode).c_str(),
                setup.arena->sceneFileName.c_str(), setup.bots, o.seed);
    OfflineMatch match(setup);
    if (!match.Start()) {
        std::fprintf(stderr, "valdrune: %s\n", match.error().c_str());
        return 1;
    }
    const double cap = o.frames >= 0    ? static_cast<double>(o.frames) * o.frameTime
                       : o.seconds >= 0 ? o.seconds
                                        : 600;
    match.RunUntilGameOver(cap);
    for (const KillLine& line : match.feed()) std::printf("%s", OfflineMatch::FormatKill(line).c_str());
    if (!VDR::Boot::failure().empty()) {
        std::fprintf(stderr, "valdrune: the match stopped: %s\n", VDR::Boot::failure().c_str());
        return 1;
    }
    std::printf("%s", OfflineMatch::FormatEnd(match.ReadEnd()).c_str());
    std::printf("valdrune: %.2f s of match\n", match.MatchTime());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    RunnerOptions o;
    bool parsed = false;
    if (const int code = ParseRunnerOptions(argc, argv, o, parsed); !parsed) return code;

    if (!o.headless) {
        std::fprintf(stderr, "valdrune: only headless runs are available in this build\n");
        return 2;
    }
    if (!o.dataDir.empty()) engine::Paths::SetDataDir(o.dataDir);
    if (!o.contentDir.empty()) engine::Paths::SetContentDir(o.contentDir);
    engine::Random::InitState(o.seed);

    // Broken content stops the game before anything is half-built.
    try {
        std::printf("%s", VDR::GameDataReport().c_str());
    } catch (const VDR::ContentError& e) {
        std::fprintf(stderr, "valdrune: the content is broken:\n");
        for (const auto& p : e.problems()) std::fprintf(stderr, "  %s\n", p.c_str());
        return 1;
    }

    if (o.match) VDR::runner::UseSimulatedClock();
    // Without --server the process's multiplayer client stays offline.
    std::unique_ptr<RoomReporter> reporter;
    if (!o.server.empty()) {
        net::ClientSettings settings;
        settings.nickname = o.nickname;
        auto& session = multiplayer::Network::Configure(settings);
        reporter = std::make_unique<RoomReporter>(session.client());
        session.client().AddListener(reporter.get());
        if (!session.ConnectAndJoin(o.serverHost, o.serverPort, o.nickname, o.room)) {
            std::fprintf(stderr, "valdrune: cannot reach the room server at %s\n", o.server.c_str());
            return 1;
        }
    }

    // The start scene's starter boots the game and loads the menu (or the scene asked for). The
    // starter turns the log off; a start-up that fails says why on stderr all the same.
    if (!VDR::Boot::LoadStartScene()) {
        std::fprintf(stderr, "valdrune: the start scene did not load\n");
        if (reporter) multiplayer::Network::Client().RemoveListener(reporter.get());
        engine::Runtime::Reset();
        return 1;
    }
    if (o.match) {
        const int code = PlayMatch(o);
        engine::Runtime::Quit();
        engine::Prefs::Flush();
        engine::Runtime::Reset();
        return code;
    }
    if (!o.scene.empty() && !engine::SceneManager::LoadScene(o.scene)) {
        std::fprintf(stderr, "valdrune: scene '%s' did not load\n", o.scene.c_str());
        engine::Runtime::Reset();
        return 1;
    }

    long long total =
        o.frames >= 0 ? o.frames
                      : static_cast<long long>(std::ceil((o.seconds >= 0 ? o.seconds : 10.0) / o.frameTime));
    long long ran = 0;
    // Online, frames keep to the wall clock: the other players and the server live in real time.
    const auto started = std::chrono::steady_clock::now();
    for (; ran < total && !engine::Application::quitRequested() && VDR::Boot::failure().empty(); ++ran) {
        engine::Runtime::Step(o.frameTime);
        if (!o.server.empty())
            std::this_thread::sleep_until(started +
                                          std::chrono::duration<double>(double(ran + 1) * o.frameTime));
    }
    if (!VDR::Boot::failure().empty()) {
        std::fprintf(stderr, "valdrune: the game could not start; stopped after %lld frames\n", ran);
        if (reporter) multiplayer::Network::Client().RemoveListener(reporter.get());
        engine::Runtime::Reset();
        return 1;
    }

    std::printf("%s", VDR::Boot::Report().c_str());
    engine::Runtime::Quit();
    engine::Prefs::Flush();
    std::printf("valdrune: ran %lld frames (%.2f s)\n", ran, static_cast<double>(ran) * o.frameTime);
    // Tear the world down while every engine service it uses still exists.
    if (reporter) multiplayer::Network::Client().RemoveListener(reporter.get());
    engine::Runtime::Reset();
    return 0;
}
