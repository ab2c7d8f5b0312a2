// The game's runner: boots the engine, loads a scene and steps it headless.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "game/core/boot/Boot.h"
#include "game/data/GameDataReport.h"
#include "game/localization/ContentError.h"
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

// "HOST:PORT" with a port of 1-65535; false when it is not that.
bool SplitServer(const std::string& text, std::string& host, uint16_t& port) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    const std::string digits = text.substr(colon + 1);
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const long value = std::stol(digits);
    if (value < 1 || value > 65535) return false;
    host = text.substr(0, colon);
    port = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Valdrune: arena action game (headless runner)"};
    bool headless = true;
    long long frames = -1;
    double seconds = -1;
    double frameTime = 1.0 / 60.0;
    std::string dataDir;
    std::string contentDir;
    int seed = 0;
    std::string scene;
    app.add_flag("--headless,!--window", headless, "Run without a window (the only mode built so far)");
    app.add_option("--frames", frames, "Frames to run")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", seconds, "Simulated seconds to run")->check(CLI::NonNegativeNumber);
    app.add_option("--frame-time", frameTime, "Seconds per frame")->check(CLI::PositiveNumber);
    app.add_option("--data-dir", dataDir, "Where preferences and saves live");
    app.add_option("--content-dir", contentDir, "Where the game's content lives");
    app.add_option("--seed", seed, "Random seed");
    app.add_option("--scene", scene, "Scene to load instead of the first");
    std::string server, nickname, room;
    auto* serverOpt = app.add_option("--server", server, "Play online through the room server at HOST:PORT");
    app.add_option("--nickname", nickname, "Player name online")->needs(serverOpt);
    app.add_option("--room", room, "Room to join online, created when it does not exist")->needs(serverOpt);
    CLI11_PARSE(app, argc, argv);

    std::string serverHost;
    uint16_t serverPort = 0;
    if (!server.empty() && !SplitServer(server, serverHost, serverPort)) {
        std::fprintf(stderr, "valdrune: --server '%s' is not HOST:PORT with a port of 1-65535\n",
                     server.c_str());
        return 2;
    }

    if (!headless) {
        std::fprintf(stderr, "valdrune: only headless runs are available in this build\n");
        return 2;
    }
    if (!dataDir.empty()) engine::Paths::SetDataDir(dataDir);
    if (!contentDir.empty()) engine::Paths::SetContentDir(contentDir);
    engine::Random::InitState(seed);

    // Broken content stops the game before anything is half-built.
    try {
        std::printf("%s", VDR::GameDataReport().c_str());
    } catch (const VDR::ContentError& e) {
        std::fprintf(stderr, "valdrune: the content is broken:\n");
        for (const auto& p : e.problems()) std::fprintf(stderr, "  %s\n", p.c_str());
        return 1;
    }

    // Without --server the process's multiplayer client stays offline.
    std::unique_ptr<RoomReporter> reporter;
    if (!server.empty()) {
        net::ClientSettings settings;
        settings.nickname = nickname;
        auto& session = multiplayer::Network::Configure(settings);
        reporter = std::make_unique<RoomReporter>(session.client());
        session.client().AddListener(reporter.get());
        if (!session.ConnectAndJoin(serverHost, serverPort, nickname, room)) {
            std::fprintf(stderr, "valdrune: cannot reach the room server at %s\n", server.c_str());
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
    if (!scene.empty() && !engine::SceneManager::LoadScene(scene)) {
        std::fprintf(stderr, "valdrune: scene '%s' did not load\n", scene.c_str());
        engine::Runtime::Reset();
        return 1;
    }

    long long total =
        frames >= 0 ? frames : static_cast<long long>(std::ceil((seconds >= 0 ? seconds : 10.0) / frameTime));
    long long ran = 0;
    // Online, frames keep to the wall clock: the other players and the server live in real time.
    const auto started = std::chrono::steady_clock::now();
    for (; ran < total && !engine::Application::quitRequested() && VDR::Boot::failure().empty(); ++ran) {
        engine::Runtime::Step(frameTime);
        if (!server.empty())
            std::this_thread::sleep_until(started +
                                          std::chrono::duration<double>(double(ran + 1) * frameTime));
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
    std::printf("valdrune: ran %lld frames (%.2f s)\n", ran, static_cast<double>(ran) * frameTime);
    // Tear the world down while every engine service it uses still exists.
    if (reporter) multiplayer::Network::Client().RemoveListener(reporter.get());
    engine::Runtime::Reset();
    return 0;
}
