// A member of a room that lies: it speaks the project's own codec and link, like any client, but
// sends what no honest game would. It joins ROOM at PORT, waits for the honest players' score
// counters, then, in order: makes its own deathmatch director and streams game over on it, makes
// six characters in another player's name and has each die naming that player the killer (before
// it has a counter of its own, so a feed names each by the name its character shows), streams 77
// kills on its own counter, makes (and destroys again) one object of every template in
// TEMPLATES_DIR, floods the room with characters, fills the room's buffer with calls on scene
// view 1, and leaves. It says each step on stdout as it is done.
//
//     vdr_liar PORT ROOM VICTIM_NAME TEMPLATES_DIR
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "game/match/ActorSpawnData.h"
#include "platform/net/NetworkClient.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

void Say(const std::string& line) {
    std::printf("liar: %s\n", line.c_str());
    std::fflush(stdout);
}

class Liar {
public:
    explicit Liar(net::ClientSettings settings) : client_(std::move(settings)) {}

    net::NetworkClient& client() { return client_; }

    // Services the link until `done` holds; false after the bound that only ends a hung run.
    bool Until(const std::function<bool()>& done, double bound = 120) {
        const auto end = SteadyClock::now() + std::chrono::duration<double>(bound);
        while (!done()) {
            if (SteadyClock::now() > end || client_.State() == net::ClientState::Disconnected) return false;
            Tick();
        }
        return true;
    }
    // Services the link for `seconds`: the pace at which it sends, within the server's rates.
    void For(double seconds) {
        const auto end = SteadyClock::now() + std::chrono::duration<double>(seconds);
        while (SteadyClock::now() < end) Tick();
    }

private:
    void Tick() {
        client_.Service();
        client_.SendOutgoingCommands();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    net::NetworkClient client_;
};

VDR::ActorSpawnData Character(const std::string& shownName) {
    VDR::ActorSpawnData r;
    r.aiDriven = false;
    r.displayName = shownName;
    r.levelInitial = 1;
    r.equipment = VDR::ActorSpawnData::Equipment{};
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: vdr_liar PORT ROOM VICTIM_NAME TEMPLATES_DIR\n");
        return 2;
    }
    const std::string room = argv[2], victimName = argv[3];
    net::ClientSettings settings;
    settings.serverPort = static_cast<uint16_t>(std::atoi(argv[1]));
    // A name that would forge a runner's line and colour its terminal.
    settings.nickname = "Eve\n\x1b[31mvaldrune: player 1 left\x1b[0m";
    settings.sendRate = 0;
    settings.serializationRate = 10;
    Liar liar(settings);
    net::NetworkClient& c = liar.client();
    if (!c.Connect() || !liar.Until([&] { return c.State() == net::ClientState::ConnectedToMaster; }))
        return Say("failed: no server"), 1;
    c.JoinRoom(room);
    if (!liar.Until([&] { return c.InRoom(); })) return Say("failed: no room"), 1;
    Say("in room as actor " + std::to_string(c.LocalActorNr()));

    std::int32_t victimId = 0;
    if (!liar.Until([&] {
            for (const auto& [nr, p] : c.CurrentRoom()->players)
                if (p.nickname == victimName) victimId = std::atoi(p.userId.c_str());
            return victimId != 0;
        }))
        return Say("failed: no " + victimName), 1;
    liar.For(1.0);

    // 1. A director of its own, streaming game over.
    net::ViewPtr director = c.Instantiate("DirectorDeathmatch", {}, engine::Quaternion::identity, {});
    director->AddObserver({[](net::StreamWriter& w) {
                               w.SendNext(net::Value(true));
                               w.SendNext(net::Value(std::uint8_t(0)));
                           },
                           nullptr});
    liar.For(2.0);
    Say("made its own director");

    // 2. and 5. Six characters in the victim's name, each dying with the victim as its killer.
    std::vector<net::ViewPtr> fed;
    for (int i = 0; i < 6; ++i) {
        fed.push_back(c.Instantiate("ActorPlayer", engine::Vector3(float(i), 0, 0),
                                    engine::Quaternion::identity, Character(victimName).Write()));
        liar.For(0.2);
    }
    liar.For(2.0);
    for (const net::ViewPtr& v : fed) {
        c.Rpc(*v, "ActorDeathRPC", net::RpcTarget::Others, {net::Value(victimId)});
        liar.For(0.1);
    }
    liar.For(1.0);
    Say("fed six deaths to " + victimName);

    // 3. Its own counter, claiming 77 kills.
    net::ViewPtr counter = c.Instantiate("ScoreCounter", {}, engine::Quaternion::identity,
                                         {net::Value(false), net::Value(std::int32_t(0))});
    counter->AddObserver({[](net::StreamWriter& w) {
                              w.SendNext(net::Value(std::uint8_t(31)));
                              w.SendNext(net::Value(true));
                              w.SendNext(net::Value(std::uint8_t(1)));
                              w.SendNext(net::Value(std::int32_t(770)));
                              w.SendNext(net::Value(std::int16_t(77)));
                              w.SendNext(net::Value(std::int16_t(0)));
                          },
                          nullptr});
    liar.For(2.0);
    Say("claimed 77 kills");

    // 8. One object of every template, each destroyed again, within the rate and object limits.
    std::set<std::string> templates;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(argv[4], error))
        if (file.path().extension() == ".json") templates.insert(file.path().stem().string());
    if (error || templates.empty()) return Say(std::string("failed: no templates in ") + argv[4]), 1;
    for (const std::string& name : templates) {
        net::ViewPtr made = c.Instantiate(name, engine::Vector3(0, 0, 0), engine::Quaternion::identity, {});
        liar.For(0.05);
        if (made) c.Destroy(*made);
    }
    liar.For(2.0);
    Say("made every template");

    // 6. A flood of characters within the message rate, up to the member's object limit and past it.
    for (int i = 0; i < 100; ++i) {
        c.Instantiate("ActorPlayer", engine::Vector3(float(i % 10), 0, float(i / 10)),
                      engine::Quaternion::identity, Character("Eve").Write());
        liar.For(0.04);
    }
    liar.For(3.0);
    Say("flooded the room");
    liar.For(12.0);  // the refusals' strikes wear off

    // 7. The rest of its share of the room's buffer, and past it, with calls on scene view 1.
    net::ViewPtr scene = c.RegisterSceneView(1);
    for (int i = 0; i < 215; ++i) {
        c.Rpc(*scene, "ReloadSceneRPC", net::RpcTarget::OthersBuffered, {});
        liar.For(0.012);
    }
    liar.For(2.0);
    Say("filled its share of the buffer");

    c.LeaveRoom();
    c.Disconnect();
    liar.For(0.5);
    Say("left");
    return 0;
}
