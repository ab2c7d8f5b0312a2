// Members of a room that lie: they speak the project's own codec and link, like any client, but
// send what no honest game would. "Eve" joins ROOM at PORT, publishes a ping of -1, answers the
// server quicker than any game, waits for the master's director, makes its own deathmatch
// director and streams game over on it. A second member, "Mal", then fills its share of the
// room's buffer with calls on scene view 1 and leaves. Once the honest players' score counters are
// there too, Eve, in order: makes 30 characters in another player's name one after another in 15 s
// and has each die naming that player the killer, though that player never hit them (before it
// has a counter of its own, so a feed names each by the name its character shows), streams 77
// kills on its own counter, makes (and destroys again) one object of every template in
// TEMPLATES_DIR, and floods the room with characters. It takes its characters back and stays, its
// director and counter still lying, through the master's game over until the honest ones have
// left. Each step is said on stdout as it is done.
//
//     vdr_liar PORT ROOM VICTIM_NAME TEMPLATES_DIR
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "game/match/ActorSpawnData.h"
#include "platform/net/NetworkClient.h"
#include "tests/support/Poll.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kFedDeaths = 30;
// U+00AD, U+061C, U+200B-U+200F, U+2028-U+202E, U+2060, U+2066-U+2069, U+FEFF.
constexpr const char* kFormatCharacters =
    "\u00AD\u061C\u200B\u200C\u200D\u200E\u200F\u2028\u2029\u202A\u202B\u202C\u202D\u202E\u2060\u2066"
    "\u2067\u2068\u2069\uFEFF";

void Say(const std::string& line) {
    std::printf("liar: %s\n", line.c_str());
    std::fflush(stdout);
}

class Liar {
public:
    // A member in `room`, or nullptr when the server or the room never took it in.
    net::NetworkClient* Join(net::ClientSettings settings, const std::string& room) {
        members_.push_back(std::make_unique<net::NetworkClient>(std::move(settings)));
        net::NetworkClient& c = *members_.back();
        if (!c.Connect() || !Until([&] { return c.State() == net::ClientState::ConnectedToMaster; }))
            return nullptr;
        c.JoinRoom(room);
        if (!Until([&] { return c.InRoom(); })) return nullptr;
        return &c;
    }
    // Leaves the room and the server; the member's objects and buffered calls go with it.
    void Leave(net::NetworkClient& member) {
        member.LeaveRoom();
        member.Disconnect();
        std::erase_if(members_, [&](const auto& m) { return m.get() == &member; });
    }

    // Services every member's link until `done` holds; false when a member lost its link, or
    // after the bound that only ends a hung run.
    bool Until(const std::function<bool()>& done, double bound = 120) {
        const auto end = SteadyClock::now() + std::chrono::duration<double>(bound);
        while (!done()) {
            if (SteadyClock::now() > end) return false;
            for (const auto& m : members_)
                if (m->State() == net::ClientState::Disconnected) return false;
            Tick();
        }
        return true;
    }
    // Services the links for `seconds`: the pace at which the members send, within the server's rates.
    void For(double seconds) {
        const auto end = SteadyClock::now() + std::chrono::duration<double>(seconds);
        while (SteadyClock::now() < end) Tick();
    }

private:
    void Tick() {
        for (const auto& m : members_) {
            m->Service();
            m->SendOutgoingCommands();
        }
        // Far quicker than a game's frame: the server measures the members as the nearest of the
        // room, the ones a hand-over by round trip picks; they never run the match.
        testsupport::PollPause();
    }
    std::vector<std::unique_ptr<net::NetworkClient>> members_;
};

net::ClientSettings Member(const char* port, const std::string& nickname) {
    net::ClientSettings settings;
    settings.serverPort = static_cast<uint16_t>(std::atoi(port));
    settings.nickname = nickname;
    settings.sendRate = 0;
    settings.serializationRate = 10;
    return settings;
}

VDR::ActorSpawnData Character(const std::string& shownName) {
    VDR::ActorSpawnData r;
    r.aiDriven = false;
    r.displayName = shownName;
    r.levelInitial = 1;
    r.equipment = VDR::ActorSpawnData::Equipment{};
    return r;
}

// What Eve hears of the honest ones: their counters, the match's director and its game over.
struct Heard {
    std::set<std::int32_t> countersBy;
    bool director = false;
    std::int32_t gameOverFrom = 0;
};

// Takes in what has reached `c` so far (the room's objects came with the join, before any
// handler could be set).
void Listen(net::NetworkClient& c, Heard& heard) {
    for (const net::ViewPtr& view : c.Views()) {
        const std::string& name = view->Instantiation().templateName;
        if (name == "ScoreCounter") heard.countersBy.insert(view->CreatorActorNr());
        if (!view->IsRoomObject() || name.rfind("Director", 0) != 0) continue;
        heard.director = true;
        view->SetRpcHandler([&heard](const net::RpcCall& call) {
            if (call.method == "GameOverRPC") heard.gameOverFrom = call.info.senderActor;
        });
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: vdr_liar PORT ROOM VICTIM_NAME TEMPLATES_DIR\n");
        return 2;
    }
    const std::string room = argv[2], victimName = argv[3];
    Liar liar;
    Heard heard;
    // A name that would turn a runner's text about, break it unseen, forge a line of its own and
    // colour the terminal: every format character, bidi control and separator, then controls.
    net::NetworkClient* eve = liar.Join(
        Member(argv[1], "Eve" + std::string(kFormatCharacters) + "\n\x1b[31mvaldrune: player 1 left\x1b[0m"),
        room);
    if (!eve) return Say("failed: Eve got into no room"), 1;
    net::NetworkClient& c = *eve;
    Say("in room as actor " + std::to_string(c.LocalActorNr()));
    // A ping no link has, for the master's hand-over to go by.
    c.SetLocalPlayerProperties({{"p", net::Value(-1.0f)}});

    if (!liar.Until([&] {
            Listen(c, heard);
            return heard.director;
        }))
        return Say("failed: no director"), 1;

    // 1. A director of its own, streaming game over: from early on, the member streams as a game
    // in the match does.
    net::ViewPtr director = c.Instantiate("DirectorDeathmatch", {}, engine::Quaternion::identity, {});
    director->AddObserver({[](net::StreamWriter& w) {
                               w.SendNext(net::Value(true));
                               w.SendNext(net::Value(std::uint8_t(0)));
                           },
                           nullptr});
    liar.For(2.0);
    Say("made its own director");

    // 7. Another member fills its share of the room's buffer, and past it, with calls on scene
    // view 1, then leaves: first of the forgeries, so that the player who joins after it comes
    // in early and sees the rest.
    net::NetworkClient* mal = liar.Join(Member(argv[1], "Mal"), room);
    if (!mal) return Say("failed: Mal got into no room"), 1;
    Say("Mal in room as actor " + std::to_string(mal->LocalActorNr()));
    net::ViewPtr scene = mal->RegisterSceneView(1);
    const auto malRefusedBefore = mal->Stats().rejectedByServer;
    // Four a tick: 100 a second, under the message rate.
    for (int i = 0; i < 310; ++i) {
        mal->Rpc(*scene, "ReloadSceneRPC", net::RpcTarget::OthersBuffered, {});
        if (i % 4 == 3) liar.For(0.04);
    }
    if (!liar.Until([&] { return mal->Stats().rejectedByServer > malRefusedBefore; }))
        return Say("failed: Mal's calls were never refused"), 1;
    Say("Mal filled its share of the buffer");
    liar.Leave(*mal);
    Say("Mal left");

    std::int32_t victimId = 0;
    if (!liar.Until([&] {
            for (const auto& [nr, p] : c.CurrentRoom()->players)
                if (p.nickname == victimName) victimId = std::atoi(p.userId.c_str());
            Listen(c, heard);
            return victimId != 0 && heard.countersBy.size() >= 2;
        }))
        return Say("failed: no " + victimName + " or counters"), 1;

    // 2. and 5. Characters in the victim's name, one after another, each dying soon after it came
    // with the victim as its killer, and taken back.
    for (int i = 0; i < kFedDeaths; ++i) {
        net::ViewPtr v = c.Instantiate("ActorPlayer", engine::Vector3(float(i % 10), 0, 0),
                                       engine::Quaternion::identity, Character(victimName).Write());
        liar.For(0.3);
        if (v) c.Rpc(*v, "ActorDeathRPC", net::RpcTarget::Others, {net::Value(victimId)});
        liar.For(0.2);
        if (v) c.Destroy(*v);
    }
    liar.For(1.0);
    Say("fed " + std::to_string(kFedDeaths) + " deaths to " + victimName);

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
        liar.For(0.04);
        if (made) c.Destroy(*made);
    }
    liar.For(2.0);
    Say("made every template");

    // 6. A flood of characters within the message rate, up to the member's object limit and past it.
    std::vector<net::ViewPtr> characters;
    const auto refusedBefore = c.Stats().rejectedByServer;
    for (int i = 0; i < 100; ++i) {
        characters.push_back(c.Instantiate("ActorPlayer", engine::Vector3(float(i % 10), 0, float(i / 10)),
                                           engine::Quaternion::identity, Character("Eve").Write()));
        liar.For(0.04);
    }
    if (!liar.Until([&] { return c.Stats().rejectedByServer > refusedBefore; }))
        return Say("failed: the flood was never refused"), 1;
    Say("flooded the room");

    // 1. Kept alive to the end: its characters go, its director and counter stay until the
    // master's director calls game over.
    for (const net::ViewPtr& v : characters) {
        if (v && v->IsAlive()) c.Destroy(*v);
        liar.For(0.02);
    }
    Say("staying with its director");
    // Longer than the games let a match run: the test's own bound ends a hung run first.
    if (!liar.Until(
            [&] {
                Listen(c, heard);
                return heard.gameOverFrom != 0;
            },
            600))
        return Say("failed: no game over from the master"), 1;
    Say(std::string("heard game over from actor ") + std::to_string(heard.gameOverFrom) +
        " with its director " + (director->IsAlive() ? "alive" : "gone"));
    // The honest ones read their boards and leave: it stays until the last has gone.
    if (!liar.Until([&] { return c.CurrentRoom()->players.size() == 1; }, 400))
        return Say("failed: the honest ones never left"), 1;
    liar.Leave(c);
    Say("left");
    return 0;
}
