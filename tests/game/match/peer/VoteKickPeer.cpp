// Game clients of the vote-kick room test, in the shipped Colosseum's real match, on one clock
// shared with the room server (a FileClock that stands still until a peer moves it):
//   vdr_votekick_peer host|requester|target|voter|forger|restarted PORT ROOM DIR CLOCK_FILE
//   vdr_votekick_peer hmaster|hrequester|htarget|hvoter PORT ROOM DIR CLOCK_FILE (the hand-over)
// The host (master) moves the clock only with its own frames, so its game time and the server's
// clock go on together and every timed rule is met exactly; it reads the network between them
// without a frame. The forger speaks the client API and the bare wire only. The restarted target
// boots the game from its data folder. Each prints "key value" lines of what it saw.
#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/Session.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/match/Director.h"
#include "game/match/PlayerSpawner.h"
#include "game/match/RelationsManager.h"
#include "game/match/ScoreCounter.h"
#include "game/network/MasterClientManager.h"
#include "game/network/NetworkLauncher.h"
#include "game/network/PlayerNameHandler.h"
#include "game/network/ResumeTokenStore.h"
#include "game/network/ServerList.h"
#include "game/progress/LevelsVisualiserButton.h"
#include "game/progress/LightBakingIndicator.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManagerGame.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/FileClock.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/ui/RichText.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkMethods.h"
#include "platform/multiplayer/NetworkSession.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/transport/EnetTransport.h"
#include "platform/net/wire/Protocol.h"
#include "platform/net/wire/WireCodec.h"
#include "tests/support/PeerProcess.h"

using namespace VDR;
using peersupport::Fail;
using peersupport::Say;

namespace {

constexpr double kFrame = 1.0 / 50;
constexpr int kSceneView = 2;  // the shipped RelationsManager's

std::shared_ptr<engine::FileClock> gClock;
multiplayer::NetworkSession* gSession = nullptr;
std::string gRoom;
std::vector<std::string> logs;

int Logged(const std::string& part) {
    return static_cast<int>(std::count_if(logs.begin(), logs.end(),
                                          [&](const std::string& l) { return l.find(part) != l.npos; }));
}

// The target's name: 40 code points, markup around Cyrillic letters.
std::string LongName() {
    std::string name = "<b>";
    for (int i = 0; i < 31; ++i) name += "Ж";
    return name + "</b>!!";
}
std::string Nickname(const std::string& role) {
    return role == "target" || role == "restarted" ? LongName() : role;
}

net::NetworkClient& Client() {
    return multiplayer::Network::Client();
}
RelationsManager& Manager() {
    return *RelationsManager::Instance();
}
const net::Player* Named(const net::NetworkClient& c, const std::string& nick) {
    const net::Room* room = c.CurrentRoom();
    if (!room) return nullptr;
    for (const auto& [nr, p] : room->players)
        if (p.nickname == nick) return &p;
    return nullptr;
}
std::int32_t IdOf(const net::NetworkClient& c, const std::string& nick) {
    const net::Player* p = Named(c, nick);
    return p ? GameUtils::ParseIntCached(p->userId) : -1;
}
bool PanelOpen() {
    UIManagerGame* ui = UIManagerGame::Instance();
    return ui && ui->kickVotePanel && ui->kickVotePanel->activeSelf();
}
// Every notice of a kind: each panel made, and each later one it took in place; the newest text.
int Notices(int kind) {
    NotificationsManager* n = NotificationsManager::GetInstance();
    int count = 0;
    if (n)
        for (const auto& p : n->panels) count += p.kind == kind ? 1 + p.updates : 0;
    return count;
}
bool Shown(int kind, const std::string& text) {
    NotificationsManager* n = NotificationsManager::GetInstance();
    return n && std::any_of(n->panels.begin(), n->panels.end(),
                            [&](const auto& p) { return p.kind == kind && p.text == text; });
}
std::string Escaped(const std::string& name) {
    return engine::EscapeRichText(PlayerNameHandler::ShownName(name));
}
std::string Active() {
    return engine::SceneManager::GetActiveScene().name();
}
bool Signalled(const std::string& name) {
    return peersupport::Signalled(Client(), name);
}
// Signals seen so far: one of a player who has left since still counts.
bool SeenAll(std::set<std::string>& seen, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (Signalled(n)) seen.insert(n);
    return std::all_of(names.begin(), names.end(), [&](const std::string& n) { return seen.contains(n); });
}

// Counts the requests that reach the master and keeps the result's send time, on the manager's
// own object (every component of it that declares a call receives it).
class VoteProbe : public multiplayer::NetworkBehaviour {
public:
    int requests = 0;
    double resultSentAt = 0;
    void KV_MasterRequestRPC(std::int32_t, std::int32_t) { ++requests; }
    void KV_ResultRPC(std::int32_t, bool, const net::MessageInfo& info) {
        resultSentAt = info.sentServerTime;
    }
};
VDR_COMPONENT(VoteProbe);
VDR_NETWORK_METHODS(VoteProbe, KV_MasterRequestRPC, KV_ResultRPC);
VoteProbe* probe = nullptr;

// The arena's real match; ready once this client's manager, counter and every given player's
// counter are there.
// A joiner loads the room's arena as the game does on joining: what the room holds (its buffered
// creations) waits until the scene has loaded.
struct ArenaOnJoin : net::ClientListener {
    void OnJoinedRoom() override { multiplayer::Network::LoadLevel("ArenaColosseum"); }
};

bool EnterArena(const std::vector<std::string>& others) {
    if (Client().IsMasterClient() && !engine::SceneManager::LoadScene("ArenaColosseum")) return false;
    const bool entered = peersupport::Await([&] {
        RelationsManager* m = RelationsManager::Instance();
        if (!m || !m->networkView() || !m->networkView()->bound() || !PlayerSpawner::LocalScoreCounter() ||
            !Director::Instance())
            return false;
        for (const std::string& nick : others)
            if (!ScoreCounter::FindByPlayerId(IdOf(Client(), nick))) return false;
        if (!probe) probe = m->gameObject()->AddComponent<VoteProbe>();
        // The master stays where the test puts it: the pings of a loaded machine can ask for a
        // hand-over to a nearer player, which is not what this test plays.
        if (auto* pings = engine::FindObjectOfType<MasterClientManager>()) engine::Destroy(pings);
        return true;
    });
    if (!entered) {
        RelationsManager* m = RelationsManager::Instance();
        std::string missing = std::string("manager ") + (m ? "1" : "0") + " bound " +
                              (m && m->networkView() && m->networkView()->bound() ? "1" : "0") + " counter " +
                              (PlayerSpawner::LocalScoreCounter() ? "1" : "0") + " director " +
                              (Director::Instance() ? "1" : "0") + " counters " +
                              std::to_string(ScoreCounter::allCounters.size());
        for (const std::string& nick : others) missing += " id " + std::to_string(IdOf(Client(), nick));
        if (const net::Room* room = Client().CurrentRoom())
            for (const auto& [nr, p] : room->players) missing += " player " + p.nickname + "=" + p.userId;
        for (const auto& ref : ScoreCounter::allCounters)
            if (const ScoreCounter* sc = ref.TryGet())
                missing += " counter " + sc->playerName + "=" + std::to_string(sc->playerId);
        Say("arena missing " + missing);
    }
    return entered;
}

void Ask(const std::string& target) {
    RelationsManager::RequestVoteKick(IdOf(Client(), target), Session::LocalPlayerId());
}
// This client's own 10 s between requests have passed.
bool AwaitOwnInterval() {
    return peersupport::Await([] {
        return !Manager().requestSent || engine::Time::time() - Manager().lastRequestTime >=
                                             RelationsManager::kRequestInterval + kFrame;
    });
}

// ---- the host: the clock moves with its frames only ----

void Advance(double seconds, bool untilVoteEnds = false) {
    const long frames = std::lround(seconds / kFrame);
    for (long i = 0; i < frames; ++i) {
        gClock->Advance(kFrame);
        engine::Runtime::Step(kFrame);
        peersupport::Acknowledge(Client());
        if (untilVoteEnds && !Manager().voteActive) return;
    }
}
void AdvanceTo(double clock) {
    Advance(clock - gClock->Now());
}
// The network read and answered, no frame run and no time passing.
template <class Pred>
bool Idle(Pred done) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        gSession->BeginFrame();
        peersupport::Acknowledge(Client());
        Client().SendOutgoingCommands();
        if (done()) return true;
        if (std::chrono::steady_clock::now() - start >
            std::chrono::duration<double>(peersupport::kHungSeconds))
            return false;
        testsupport::PollPause();
    }
}
bool IdleSignal(const std::string& name) {
    return Idle([&] { return Signalled(name); });
}
void Vote() {
    UIManagerGame::Instance()->voteButtonYes->Press();
}

int Host(multiplayer::NetworkSession&) {
    net::NetworkClient& c = Client();
    if (!EnterArena({})) return Fail("no match");
    Say("ready id " + c.UserId());
    RelationsManager& m = Manager();

    // Alone with the requester: its request is refused here, its throttled one never comes.
    if (!IdleSignal("phase1")) return Fail("no phase 1");
    const int alone = probe->requests;

    // Three players: the requester asks to kick the forger; one more yes kicks.
    if (!Idle([&] { return PanelOpen(); })) return Fail("no panel for the forger");
    Vote();
    const double first = m.voteStartTime;
    Advance(RelationsManager::voteDuration + 1, true);
    if (m.voteActive) return Fail("the first vote did not end");
    Say("first players " + std::to_string(m.votePlayerCount) + " yes " + std::to_string(m.yesVotes));
    AdvanceTo(first + 30);
    Say("advanced 30");

    // Vote A: nobody answers; the forger forges meanwhile.
    if (!Idle([&] { return m.voteActive && m.voteStartTime > first; })) return Fail("no vote A");
    const double a = m.voteStartTime;
    std::set<std::string> seen;
    if (!Idle([&] { return SeenAll(seen, {"F forged", "T checked", "V checked"}) && PanelOpen(); }))
        return Fail("vote A's forgeries did not come");
    Advance(RelationsManager::voteDuration + 1, true);
    const int aYes = m.yesVotes;
    if (!Idle([&] { return c.CurrentRoom()->PlayerCount() == 4; })) return Fail("the forger stayed");

    // 15 s after A's start: refused; 20 s: refused for the requester's own cool-down, taken from
    // the voter.
    AdvanceTo(a + 15);
    peersupport::Signal("at 15");
    if (!IdleSignal("V refused")) return Fail("no request at 15 s");
    AdvanceTo(a + 20);
    peersupport::Signal("at 20");
    if (!Idle([&] { return m.voteActive && m.voteRequesterId == IdOf(c, "voter"); }))
        return Fail("no vote B");
    const double b = m.voteStartTime;
    if (!Idle([&] { return PanelOpen(); })) return Fail("no panel B");
    Vote();
    if (!Idle([&] { return Signalled("R voted") && Signalled("T voted"); })) return Fail("no answers B");
    Say("host alone-requests " + std::to_string(alone) + " a-start " + std::to_string(a - first) + " a-yes " +
        std::to_string(aYes) + " b-start " + std::to_string(b - a) + " b-yes " + std::to_string(m.yesVotes) +
        " b-no " + std::to_string(m.noVotes) + " second " +
        std::to_string(Logged("a second answer of player")) + " target-answer " +
        std::to_string(Logged("the target and the requester do not answer")) + " other-requester " +
        std::to_string(Logged("as its requester")) + " cooldown " +
        std::to_string(Logged("its last accepted request was less than 30 s ago")) + " busy " +
        std::to_string(Logged("a vote started less than 20 s ago")));
    // The master goes 5 s into the vote.
    Advance(5);
    Say("host left-at " + std::to_string(gClock->Now() - b));
    peersupport::Leave(c);
    engine::Runtime::Reset();
    return 0;
}

// As the new master: the rest of the vote on this client's frames, the clock moving with them.
void PlayOutVote(const RelationsManager& m) {
    for (int i = 0; m.voteActive && i < 100000; ++i) {
        gClock->Advance(kFrame);
        engine::Runtime::Step(kFrame);
        peersupport::Acknowledge(Client());
    }
}

// ---- the requester, a voter in vote B and then the master ----

int Requester(multiplayer::NetworkSession&) {
    net::NetworkClient& c = Client();
    if (!EnterArena({"host"})) return Fail("no match");
    Say("ready id " + c.UserId());
    RelationsManager& m = Manager();

    Ask("host");
    const std::string fewText = m.notEnoughPlayersLD.Text();
    if (!peersupport::Await([&] { return Shown(RelationsManager::kKindMessage, fewText); }))
        return Fail("two players were not refused");
    // 9.9 s of this client's game time after its request, however many frames the refusal took.
    const long framesLeft = std::lround(
        (RelationsManager::kRequestInterval - 0.1 - (engine::Time::time() - m.lastRequestTime)) / kFrame);
    if (framesLeft < 1) return Fail("the refusal took the whole interval");
    peersupport::Frames(static_cast<int>(framesLeft));
    Ask("host");
    const int throttled = Notices(RelationsManager::kKindTooOften);
    if (!peersupport::Sync()) return Fail("sync");
    peersupport::Signal("phase1");
    Say("alone kind22 " + std::to_string(Notices(RelationsManager::kKindMessage)) + " throttled-kind21 " +
        std::to_string(throttled));

    // Three players: the forger is the target.
    if (!peersupport::AwaitSignal("F in") ||
        !peersupport::Await([&] { return ScoreCounter::FindByPlayerId(IdOf(c, "forger")) != nullptr; }))
        return Fail("no forger");
    if (!AwaitOwnInterval()) return Fail("interval");
    Ask("forger");
    const std::string kickedForger = "forger " + m.wasKickedLD.Text();
    if (!peersupport::Await([&] { return Shown(RelationsManager::kKindMessage, kickedForger); }))
        return Fail("the forger was not kicked");
    Say("first kicked 1");

    // Vote A, as its requester: no panel, the progress in notices, the target stays.
    bool panelA = false;
    auto watch = [&] { panelA |= PanelOpen(); };
    if (!peersupport::AwaitSignal("T ready", watch) || !peersupport::AwaitSignal("V ready", watch))
        return Fail("no target or voter");
    if (!AwaitOwnInterval()) return Fail("interval");
    Ask(LongName());
    const std::string name = Escaped(LongName());
    const std::string progress =
        m.kickOutLD.Text() + " " + name + "? " + m.yesLD.Text() + ": 1, " + m.noLD.Text() + ": 0";
    const std::string stays = name + " " + m.wasNotKickedLD.Text();
    if (!peersupport::Await([&] { return Shown(RelationsManager::kKindMessage, stays); }, watch))
        return Fail("no result of vote A");
    Say("a panel " + std::to_string(panelA) + " progress " +
        std::to_string(Shown(RelationsManager::kKindMessage, progress)) + " stays 1");

    // 20 s after A: its own cool-down still runs on the master.
    if (!peersupport::AwaitSignal("at 20") || !AwaitOwnInterval()) return Fail("no 20 s");
    const int before = Notices(RelationsManager::kKindTooOften);
    Ask(LongName());
    if (!peersupport::Await([&] { return Notices(RelationsManager::kKindTooOften) > before; }))
        return Fail("not refused at 20 s");
    if (!peersupport::Sync()) return Fail("sync");
    peersupport::Signal("R refused");

    // Vote B, as a voter: yes, and a second answer the master drops.
    if (!peersupport::Await([] { return PanelOpen(); })) return Fail("no panel B");
    Vote();
    m.networkView()->RPC("KV_ReplyRPC", net::RpcTarget::MasterClient, true);
    if (!peersupport::Sync()) return Fail("sync");
    peersupport::Signal("R voted");

    // The master goes 5 s in: this client finishes the vote, moving the clock as it plays.
    if (!peersupport::Await([&] { return c.IsMasterClient(); })) return Fail("never the master");
    const bool took = m.voteActive;
    const double start = m.voteStartTime;
    PlayOutVote(m);
    const double finished = gClock->Now() - start;
    Say("master took " + std::to_string(took) + " finished " + std::to_string(finished) + " yes " +
        std::to_string(m.yesVotes) + " of " + std::to_string(m.votePlayerCount));

    if (!peersupport::AwaitSignal("T2 in")) return Fail("the target never came back");
    peersupport::Signal("R seen T2");
    if (!peersupport::Sync()) return Fail("sync");
    Say("requester done 1");
    peersupport::Leave(c);
    engine::Runtime::Reset();
    return 0;
}

// ---- the target ----

int Target(multiplayer::NetworkSession&) {
    net::NetworkClient& c = Client();
    // What the game does at every welcome: the token kept for the next run.
    ResumeTokenStore::Keep(c);
    if (!EnterArena({"host", "requester"})) return Fail("no match");
    Say("ready id " + c.UserId());
    peersupport::Signal("T ready");
    RelationsManager& m = Manager();
    bool panel = false;
    auto watch = [&] { panel |= PanelOpen(); };

    // The forger's result and close change nothing.
    if (!peersupport::AwaitSignal("F forged", watch)) return Fail("no forgeries");
    Say("forged reason " + std::to_string(engine::Prefs::GetInt(GameConstants::DISCONNECT_REASON_ID, 0)) +
        " bans " + std::to_string(RelationsManager::HasBans()) + " in-room " + std::to_string(c.InRoom()) +
        " logged " + std::to_string(Logged("\"KV_ResultRPC\" from actor")));
    peersupport::Signal("T checked");

    // Vote B: its own answer, which the master drops; then the kick.
    const std::int32_t voter = IdOf(c, "voter");
    if (!peersupport::Await([&] { return m.voteRequesterId == voter; }, watch)) return Fail("no vote B");
    RelationsManager::SendVoteReply(false);
    if (!peersupport::Sync(watch)) return Fail("sync");
    peersupport::Signal("T voted");
    if (!peersupport::Await([] { return engine::Prefs::GetInt(GameConstants::DISCONNECT_REASON_ID, 0) == 3; },
                            watch))
        return Fail("never kicked");
    Say("kicked reason 3 banned " + std::to_string(RelationsManager::IsRoomBanned(gRoom)) + " panel " +
        std::to_string(panel) + " stored " + engine::Prefs::GetString(GameConstants::BANNED_ROOMS_DATA));
    if (!peersupport::Await([] { return Active() == "Menu"; })) return Fail("not back in the menu");
    Say("menu online-ban " + std::to_string(NetworkLauncher::OnlineBanSecondsLeft()) + " reason " +
        std::to_string(engine::Prefs::GetInt(GameConstants::DISCONNECT_REASON_ID, 0)));
    engine::Runtime::Reset();
    return 0;
}

// ---- the voter, then the requester of vote B ----

int Voter(multiplayer::NetworkSession&) {
    net::NetworkClient& c = Client();
    if (!EnterArena({"host", "requester", LongName()})) return Fail("no match");
    Say("ready id " + c.UserId());
    peersupport::Signal("V ready");
    RelationsManager& m = Manager();
    UIManagerGame& ui = *UIManagerGame::Instance();

    // Vote A's panel: the name as every place shows it (cut on a code point), never markup; the count; a
    // forged count changes nothing.
    if (!peersupport::Await([] { return PanelOpen(); })) return Fail("no panel A");
    const std::string expected = UIManager::Translated(&LocalizationDataReferences::voteKickQuestionLD) +
                                 " " + PlayerNameHandler::ShownName(LongName()) + "?";
    bool plain = true;
    for (const auto& span : ui.kickRequestText->spans()) plain &= !span.format.bold;
    const std::string count = ui.votedForText->plainText();
    peersupport::Signal("V saw A");
    if (!peersupport::AwaitSignal("F forged")) {
        std::string d;
        for (const auto& [nr, p] : c.CurrentRoom()->players) {
            d += " " + p.nickname.substr(0, 8) + ":";
            for (const auto& [k, v] : p.customProperties) d += k + ",";
        }
        return Fail("no forgeries" + d);
    }
    peersupport::Signal("V checked");
    Say("a question " + std::to_string(ui.kickRequestText->plainText() == expected) + " plain " +
        std::to_string(plain) + " count " + count + " after-forged " + ui.votedForText->plainText() +
        " logged " + std::to_string(Logged("\"KV_UpdateRPC\" from actor")));
    const std::string stays = Escaped(LongName()) + " " + m.wasNotKickedLD.Text();
    if (!peersupport::Await([&] { return Shown(RelationsManager::kKindMessage, stays); }))
        return Fail("no result A");

    // 15 s after A: refused.
    if (!peersupport::AwaitSignal("at 15")) return Fail("no 15 s");
    Ask(LongName());
    if (!peersupport::Await([] { return Notices(RelationsManager::kKindTooOften) == 1; }))
        return Fail("not refused at 15 s");
    if (!peersupport::Sync()) return Fail("sync");
    peersupport::Signal("V refused");

    // 20 s: its request is taken.
    if (!peersupport::AwaitSignal("R refused") || !AwaitOwnInterval()) return Fail("no 20 s");
    Ask(LongName());
    bool panel = false;
    const std::string kicked = Escaped(LongName()) + " " + m.wasKickedLD.Text();
    if (!peersupport::Await([&] { return Shown(RelationsManager::kKindMessage, kicked); },
                            [&] { panel |= PanelOpen(); }))
        return Fail("no result B");
    Say("b panel " + std::to_string(panel) + " kicked 1 result-at " +
        std::to_string(probe->resultSentAt - m.voteStartTime) + " last-counts " + std::to_string(m.yesVotes) +
        "/" + std::to_string(m.votePlayerCount));

    if (!peersupport::AwaitSignal("T2 in")) return Fail("the target never came back");
    peersupport::Signal("V seen T2");
    if (!peersupport::Sync()) return Fail("sync");
    Say("voter done 1");
    peersupport::Leave(c);
    engine::Runtime::Reset();
    return 0;
}

// ---- the forger: the client API and the bare wire ----

struct Goodbye : net::ClientListener {
    net::DisconnectCause cause = net::DisconnectCause::None;
    void OnDisconnected(net::DisconnectCause c) override { cause = c; }
};

// A raw link that joins the room and asks the server to close the target's connection.
int RawClose(const std::string& room, std::int32_t targetActor, const net::ClientSettings& settings) {
    auto link = net::EnetClientFactory({})();
    if (!link || !link->Connect("127.0.0.1", settings.serverPort)) return -1;
    std::vector<net::TransportEvent> events;
    std::vector<std::span<const std::uint8_t>> parts;
    int rejected = 0;
    bool welcomed = false, joined = false, connected = false;
    auto send = [&](const net::Message& m) {
        const net::Bytes bytes = net::Encode(m);
        link->Send(net::Channel::Reliable, bytes);
        link->Flush();
    };
    const bool done = peersupport::ServiceUntil(Client(), [&] {
        events.clear();
        link->Poll(events);
        for (auto& e : events) {
            if (e.kind == net::TransportEvent::Kind::Connected) {
                connected = true;
                send(net::HelloMsg{settings.appVersion, settings.gameVersion, "raw", ""});
            }
            if (e.kind != net::TransportEvent::Kind::Data || !net::SplitPacket(e.data, parts).empty())
                continue;
            for (auto part : parts) {
                net::DecodeResult r = net::Decode(part);
                if (!r.ok()) continue;
                if (std::holds_alternative<net::WelcomeMsg>(*r.message)) {
                    welcomed = true;
                    send(net::JoinRoomMsg{room, ""});
                } else if (std::holds_alternative<net::JoinedRoomMsg>(*r.message)) {
                    joined = true;
                    send(net::CloseConnectionMsg{targetActor, 300});
                } else if (std::holds_alternative<net::RejectedMsg>(*r.message)) {
                    ++rejected;
                }
            }
        }
        return connected && welcomed && joined && rejected > 0;
    });
    link->Disconnect();
    return done ? rejected : -1;
}

int Forger(const net::ClientSettings& settings, const std::string& room) {
    auto first = std::make_unique<net::NetworkClient>(settings);
    net::NetworkClient& c1 = *first;
    Goodbye bye;
    c1.AddListener(&bye);
    if (!peersupport::JoinBare(c1, room)) return Fail("join");
    c1.Instantiate("ScoreCounter", engine::Vector3::zero, engine::Quaternion::identity,
                   {false, std::int32_t(0)});
    c1.SetLocalPlayerProperties({{"peer.F in", net::Value(true)}});
    const std::string firstId = c1.UserId();
    if (!peersupport::ServiceUntil(c1, [&] { return c1.State() == net::ClientState::Disconnected; }))
        return Fail("never kicked");
    Say("forger kicked-cause " + std::to_string(static_cast<int>(bye.cause)));
    c1.RemoveListener(&bye);

    // A new client is a new user id, which the ban does not hold.
    net::NetworkClient c(settings);
    if (!peersupport::JoinBare(c, room)) return Fail("rejoin");
    Say("forger rejoined 1 new-id " + std::to_string(c.UserId() != firstId));
    net::ViewPtr view = c.RegisterSceneView(kSceneView);
    if (!peersupport::ServiceUntil(c, [&] { return peersupport::Signalled(c, "V saw A"); }))
        return Fail("vote A never opened");
    const std::int32_t target = IdOf(c, LongName());
    const net::Player* targetPlayer = Named(c, LongName());
    view->Rpc("KV_UpdateRPC", net::RpcTarget::All,
              {net::Value(target), net::Value(std::uint8_t{5}), net::Value(std::uint8_t{9}),
               net::Value(std::uint8_t{0}), net::Value(net::ValueArray{})});
    view->Rpc("KV_ResultRPC", net::RpcTarget::All, {net::Value(target), net::Value(true)});
    view->Rpc("KV_MasterRequestRPC", net::RpcTarget::MasterClient,
              {net::Value(target), net::Value(IdOf(c, "requester"))});
    const bool apiRefused = !c.CloseConnection(targetPlayer->actorNr, 300);
    const int raw = RawClose(room, targetPlayer->actorNr, settings);
    if (!peersupport::SyncBare(c)) return Fail("sync");
    c.SetLocalPlayerProperties({{"peer.F forged", net::Value(true)}});
    if (!peersupport::ServiceUntil(c, [&] {
            return peersupport::Signalled(c, "T checked") && peersupport::Signalled(c, "V checked");
        }))
        return Fail("the target and the voter did not check");
    Say("forger api-close-refused " + std::to_string(apiRefused) + " raw-close-rejected " +
        std::to_string(raw));
    peersupport::Leave(c);
    return 0;
}

// ---- the target, run again from its data folder ----

int Restarted(const net::ClientSettings& settings, const std::string& room) {
    // Time passes with this client's frames now: nobody else moves the clock any more.
    auto run = [](auto done) { return peersupport::Await(done, [] { gClock->Advance(kFrame); }); };
    multiplayer::Network::Configure(settings);
    if (!engine::SceneManager::LoadScene("Start") || !peersupport::Await([] { return Active() == "Menu"; }))
        return Fail("no menu");
    const double banEnd = RelationsManager::banIndex.count(room) ? RelationsManager::banIndex.at(room) : 0;
    Say("restarted banned " + std::to_string(RelationsManager::IsRoomBanned(room)) + " ends-in " +
        std::to_string(banEnd - gClock->Now()));

    // The menu's class levels.
    UIManager::Instance()->ShowScreen(15);
    peersupport::Frames(3);
    std::string levels;
    for (const LevelsVisualiserButton* b : engine::FindObjectsOfType<LevelsVisualiserButton>())
        levels += b->levelText->text() == "LVL: 1" ? "1" : "0";
    const auto* current = engine::FindObjectOfType<LightBakingIndicator>();
    Say("menu levels " + levels + " current " + (current ? current->currentLevelText->text() : "-"));

    // Going online is barred a minute.
    NetworkLauncher* launcher = NetworkLauncher::Instance();
    const double barred = NetworkLauncher::OnlineBanSecondsLeft();
    launcher->Connect();
    peersupport::Frames(5);
    Say("online barred " + std::to_string(Client().State() == net::ClientState::Disconnected) + " left " +
        std::to_string(barred));
    gClock->Advance(60);
    launcher->Connect();
    if (!run([] { return Client().State() == net::ClientState::InLobby; })) return Fail("not online");
    Say("reconnected id " + Client().UserId());

    // The lobby's list leaves the room out; the server refuses it by name and at random.
    ServerList* list = launcher->serverList.TryGet();
    if (!list || !run([&] { return list->roomCache.count(room) && !list->Rebuilding(); }))
        return Fail("no room list");
    const bool hidden = std::none_of(list->matchingRooms.begin(), list->matchingRooms.end(),
                                     [&](const auto* r) { return r->roomName == room; });
    struct Refusals : net::ClientListener {
        std::int16_t byName = 0, atRandom = 0;
        std::string why;
        void OnJoinRoomFailed(std::int16_t code, const std::string& message) override {
            byName = code;
            why = message;
        }
        void OnJoinRandomFailed(std::int16_t code, const std::string&) override { atRandom = code; }
    } refusals;
    Client().AddListener(&refusals);
    NetworkLauncher::JoinRoomByName(room);
    if (!run([&] { return refusals.byName != 0; })) return Fail("no answer by name");
    launcher->SetEnabled(false);  // its own answer to a failed random join would make a room
    Client().JoinRandomRoom();
    if (!run([&] { return refusals.atRandom != 0; })) return Fail("no answer at random");
    launcher->SetEnabled(true);
    Client().RemoveListener(&refusals);
    Say("lobby listed " + std::to_string(list->roomCache.count(room)) + " hidden " + std::to_string(hidden) +
        " by-name " + std::to_string(refusals.byName) + " banned-said " +
        std::to_string(refusals.why.find("banned") != std::string::npos) + " at-random " +
        std::to_string(refusals.atRandom));

    // Quick play makes a room while a room ban holds.
    launcher->QuickPlay();
    if (!run([&] { return Client().InRoom(); })) return Fail("quick play made no room");
    const std::string made = Client().CurrentRoom()->name;
    if (!run([] { return Director::Instance() != nullptr; }))
        return Fail("the made room's match did not start");
    Client().LeaveRoom();
    if (!run([] { return Active() == "Menu" && Client().State() == net::ClientState::Disconnected; }))
        return Fail("not back in the menu");
    Say("quick-play made " + std::to_string(made != room));

    // Past the ban's end: pruned and stored, and the room lets it in.
    gClock->Advance(banEnd + 0.5 - gClock->Now());
    RelationsManager::PruneBans();
    Say("pruned gone " + std::to_string(!RelationsManager::HasBans()) + " stored " +
        engine::Prefs::GetString(GameConstants::BANNED_ROOMS_DATA));
    NetworkLauncher::Instance()->Connect();
    if (!run([] { return Client().State() == net::ClientState::InLobby; })) return Fail("not online again");
    NetworkLauncher::JoinRoomByName(room);
    if (!run([&] { return Client().InRoom() && Client().CurrentRoom()->name == room; }))
        return Fail("not let in");
    Say("let in 1 same-id " + Client().UserId());
    peersupport::Signal("T2 in");
    std::set<std::string> seen;
    if (!run([&] { return SeenAll(seen, {"R seen T2", "V seen T2"}); })) return Fail("not seen");
    peersupport::Leave(Client());
    engine::Runtime::Reset();
    return 0;
}

// ---- the hand-over: the master leaves mid-vote and comes back ----
// Four players: the requester asks to kick the target, the master says yes and the voter no (2 of
// 4 yes, 3 needed). The master leaves 5 s in and comes back under its user id; it and the voter
// answer yes again to the requester, now the master. Neither counts: the target stays.

net::ClientSettings gSettings;
void VoteNo() {
    UIManagerGame::Instance()->voteButtonNo->Press();
}
int SecondAnswers() {
    return Logged("a second answer of player");
}
// A result notice that the target stays, on a client other than the target.
bool Stays() {
    return Shown(RelationsManager::kKindMessage, "htarget " + Manager().wasNotKickedLD.Text());
}

int HandoverMaster(multiplayer::NetworkSession& s) {
    net::NetworkClient& c = Client();
    if (!EnterArena({})) return Fail("no match");
    Say("ready id " + c.UserId());
    RelationsManager& m = Manager();
    if (!Idle([&] { return PanelOpen(); })) return Fail("no panel");
    Vote();
    if (!Idle([&] { return m.yesVotes == 2 && m.noVotes == 1; })) return Fail("no answers");
    Advance(5);
    const std::string id = c.UserId();
    const std::string token = c.ResumeToken();
    // As a player leaves: the game goes back to the menu, off line.
    c.LeaveRoom();
    if (!peersupport::Await(
            [&] { return Active() == "Menu" && c.State() == net::ClientState::Disconnected; }))
        return Fail("not back in the menu");

    // Back in the room with the same user id, while the vote still runs (the menu loads the
    // room's arena); a yes again.
    probe = nullptr;
    c.SetResumeToken(token);
    if (!s.ConnectAndJoin("127.0.0.1", gSettings.serverPort, gSettings.nickname, gRoom) ||
        !peersupport::Await([&] { return c.InRoom(); }))
        return Fail("no rejoin");
    if (!EnterArena({"hrequester", "htarget", "hvoter"})) return Fail("no match again");
    const bool sameId = c.UserId() == id;
    const bool master = c.IsMasterClient();
    RelationsManager::SendVoteReply(true);
    if (!peersupport::Sync()) return Fail("sync");
    peersupport::Signal("HM again");
    if (!peersupport::Await([] { return Stays(); }))
        return Fail("no result: refused " + std::to_string(Logged("already has a counter")) +
                    " target counter " +
                    std::to_string(ScoreCounter::FindByPlayerId(IdOf(c, "htarget")) != nullptr) + " result " +
                    std::to_string(probe ? probe->resultSentAt : -1) + " notices " +
                    std::to_string(Notices(RelationsManager::kKindMessage)));
    Say("hmaster same-id " + std::to_string(sameId) + " master " + std::to_string(master) + " stays 1");
    if (!peersupport::AwaitSignal("HR done")) return Fail("no end");
    peersupport::Signal("HM done");
    if (!peersupport::Sync()) return Fail("sync");
    peersupport::Leave(c);
    engine::Runtime::Reset();
    return 0;
}

int HandoverRequester(multiplayer::NetworkSession&) {
    net::NetworkClient& c = Client();
    if (!EnterArena({"hmaster"})) return Fail("no match");
    std::set<std::string> seen;
    if (!peersupport::Await([&] {
            return SeenAll(seen, {"HT ready", "HV ready"}) &&
                   ScoreCounter::FindByPlayerId(IdOf(c, "htarget"));
        }))
        return Fail("no target or voter");
    RelationsManager& m = Manager();
    Ask("htarget");
    if (!peersupport::Await([&] { return c.IsMasterClient(); })) return Fail("never the master");
    const bool took = m.voteActive;
    const std::string atTakeover = std::to_string(m.yesVotes) + "/" + std::to_string(m.noVotes);
    peersupport::Signal("HR master");
    // Both answers again, then the rest of the vote on this client's frames.
    seen.clear();
    if (!peersupport::Await([&] { return SeenAll(seen, {"HV again", "HM again"}); }))
        return Fail("no second answers");
    const double start = m.voteStartTime;
    PlayOutVote(m);
    Say("hrequester took " + std::to_string(took) + " at-takeover " + atTakeover + " yes " +
        std::to_string(m.yesVotes) + " no " + std::to_string(m.noVotes) + " of " +
        std::to_string(m.votePlayerCount) + " second " + std::to_string(SecondAnswers()) + " finished " +
        std::to_string(gClock->Now() - start) + " result-stays " + std::to_string(Stays()));
    if (!peersupport::Sync()) return Fail("sync");
    peersupport::Signal("HR done");
    seen.clear();
    if (!peersupport::Await([&] { return SeenAll(seen, {"HT done", "HV done", "HM done"}); }))
        return Fail("no dones");
    peersupport::Leave(c);
    engine::Runtime::Reset();
    return 0;
}

int HandoverTarget(multiplayer::NetworkSession&) {
    net::NetworkClient& c = Client();
    if (!EnterArena({"hmaster", "hrequester"})) return Fail("no match");
    peersupport::Signal("HT ready");
    if (!peersupport::AwaitSignal("HR done")) return Fail("no end");
    Say("htarget reason " + std::to_string(engine::Prefs::GetInt(GameConstants::DISCONNECT_REASON_ID, 0)) +
        " banned " + std::to_string(RelationsManager::IsRoomBanned(gRoom)) + " in-room " +
        std::to_string(c.InRoom()));
    peersupport::Signal("HT done");
    if (!peersupport::Sync()) return Fail("sync");
    peersupport::Leave(c);
    engine::Runtime::Reset();
    return 0;
}

int HandoverVoter(multiplayer::NetworkSession&) {
    net::NetworkClient& c = Client();
    if (!EnterArena({"hmaster", "hrequester", "htarget"})) return Fail("no match");
    peersupport::Signal("HV ready");
    if (!peersupport::Await([] { return PanelOpen(); })) return Fail("no panel");
    VoteNo();
    if (!peersupport::AwaitSignal("HR master")) return Fail("no new master");
    Manager().networkView()->RPC("KV_ReplyRPC", net::RpcTarget::MasterClient, true);
    if (!peersupport::Sync()) return Fail("sync");
    peersupport::Signal("HV again");
    if (!peersupport::Await([] { return Stays(); })) return Fail("no result");
    Say("hvoter stays 1");
    // Stays until the requester looks for the dones: a member's signals leave the room with it.
    if (!peersupport::AwaitSignal("HR done")) return Fail("no end");
    peersupport::Signal("HV done");
    if (!peersupport::Sync()) return Fail("sync");
    peersupport::Leave(c);
    engine::Runtime::Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: vdr_votekick_peer ROLE PORT ROOM DIR CLOCK_FILE\n");
        return 2;
    }
    const std::string role = argv[1];
    const int port = std::atoi(argv[2]);
    gRoom = argv[3];
    std::string error;
    gClock = engine::FileClock::Open(argv[5], error);
    if (!gClock || port <= 0 || port > 65535) {
        std::fprintf(stderr, "vdr_votekick_peer: %s\n", gClock ? "bad port" : error.c_str());
        return 2;
    }
    net::ClientSettings settings;
    settings.serverPort = static_cast<std::uint16_t>(port);
    settings.nickname = Nickname(role);
    gSettings = settings;
    settings.clock = [] { return gClock->Now(); };
    settings.sendRate = 0;        // the clock stands still: a send-rate grid would never come
    settings.pingInterval = 1e6;  // one ping, at the start: the offset stays the clock's own
    if (role == "forger") return Forger(settings, gRoom);

    setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
    engine::Paths::SetDataDir(argv[4]);
    engine::Runtime::Reset();
    engine::Debug::SetSink([](engine::LogType type, std::string_view m) {
        logs.emplace_back(m);
        if (type != engine::LogType::Log)
            std::fprintf(stderr, "vdr_votekick_peer: %.*s\n", int(m.size()), m.data());
    });
    NetworkLauncher::SetBanClock([] { return gClock->Now(); });
    if (role == "restarted") return Restarted(settings, gRoom);

    auto& s = multiplayer::Network::Configure(settings);
    gSession = &s;
    if (role == "host" || role == "hmaster") {
        NetworkLauncher::RoomSettings room;
        room.sceneId = 1;  // the Colosseum
        room.modeId = 0;   // deathmatch
        room.difficulty = 1;
        room.maxScore = 1000;
        net::RoomOptions options;
        options.maxPlayers = 8;
        options.publishUserId = true;
        options.customRoomProperties = NetworkLauncher::BuildRoomProperties(room);
        options.customRoomPropertiesForLobby = NetworkLauncher::LobbyKeys();
        if (!s.client().Connect() ||
            !peersupport::Await([&] { return s.client().State() == net::ClientState::ConnectedToMaster; }))
            return Fail("connect");
        if (!s.client().CreateRoom(gRoom, options)) return Fail("create");
    } else if (!s.ConnectAndJoin("127.0.0.1", settings.serverPort, settings.nickname, gRoom)) {
        return Fail("connect");
    }
    ArenaOnJoin loader;
    if (role != "host" && role != "hmaster") s.client().AddListener(&loader);
    const bool joined = peersupport::Await([&] { return s.client().InRoom(); });
    s.client().RemoveListener(&loader);
    if (!joined) return Fail("join");
    Say("joined as " + std::to_string(s.client().LocalActorNr()));
    if (role == "host") return Host(s);
    if (role == "requester") return Requester(s);
    if (role == "target") return Target(s);
    if (role == "voter") return Voter(s);
    if (role == "hmaster") return HandoverMaster(s);
    if (role == "hrequester") return HandoverRequester(s);
    if (role == "htarget") return HandoverTarget(s);
    if (role == "hvoter") return HandoverVoter(s);
    std::fprintf(stderr, "vdr_votekick_peer: no role '%s'\n", role.c_str());
    return 2;
}
