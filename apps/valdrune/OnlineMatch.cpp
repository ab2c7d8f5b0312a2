#include "apps/valdrune/OnlineMatch.h"

#include <netdb.h>

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include "apps/valdrune/ConsoleText.h"
#include "apps/valdrune/OfflineMatch.h"
#include "game/audio/SoundsContainer.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/data/SceneData.h"
#include "game/loot/LootManager.h"
#include "game/match/Director.h"
#include "game/match/ScoreCounter.h"
#include "game/network/NetworkLauncher.h"
#include "game/network/ResumeTokenStore.h"
#include "game/scene/VisualEffectsContainer.h"
#include "game/session/Boot.h"
#include "game/session/SceneLoader.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Random.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkSession.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/transport/EnetTransport.h"

namespace VDR::runner {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Flushed at once: whoever watches the process (another player, a test) reads it live.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

std::string NameOf(const net::Player& p) {
    return PeerName(p.nickname);
}

// Set once this runner has printed its board: the others stay in the room until every player has
// (or has left), so that no board misses a row because its player left first.
constexpr const char* kBoardReadKey = "boardRead";
// How long a runner waits for that after its own board, for a player that never prints one.
constexpr double kBoardWaitSeconds = 10.0;
// How long after game over the board waits for the final counts of a player whose game never
// says them (one that does says them at once): well inside the 10 s restart countdown, which
// would take the board away.
constexpr double kFinalCountsWaitSeconds = 6.0;

// Nothing on the board can change any more: the game-over call ran here, the team scores stand
// and every counter in the match has its owner's final counts.
bool BoardIsFinal() {
    const Director* director = Director::Instance();
    return director && director->gameOverHandled && director->TeamScoresFinal() &&
           ScoreCounter::AllActiveFinal();
}

size_t CountersNotFinal() {
    size_t n = 0;
    for (const auto& ref : ScoreCounter::activeCounters)
        if (const ScoreCounter* c = ref.TryGet(); c && !c->refused() && !c->IsFinal()) ++n;
    return n;
}

bool EveryoneReadTheBoard(const net::NetworkClient& client) {
    const net::Room* room = client.CurrentRoom();
    if (!room) return true;
    for (const auto& [nr, player] : room->players)
        if (!player.Get<bool>(kBoardReadKey).value_or(false)) return false;
    return true;
}

// The objects that carry the game's data, its sounds, effects or loot: one when nothing split it.
size_t DataObjects() {
    std::set<const engine::GameObject*> objects;
    const auto add = [&](const auto& parts) {
        for (const auto* part : parts) objects.insert(part->gameObject());
    };
    add(engine::FindObjectsOfType<ItemsStatsContainer>(true));
    add(engine::FindObjectsOfType<SoundsContainer>(true));
    add(engine::FindObjectsOfType<VisualEffectsContainer>(true));
    add(engine::FindObjectsOfType<LootManager>(true));
    return objects.size();
}

class OnlineRun : public net::ClientListener {
public:
    OnlineRun(const OnlineSetup& setup, const GameModeData* mode, const SceneData* arena, int bots)
        : setup_(setup), newMode_(mode), newArena_(arena), bots_(bots) {}

    std::optional<int> exitCode;  // set when the run is over

    net::NetworkClient& client() { return multiplayer::Network::Client(); }
    OfflineMatch* match() { return match_.get(); }
    bool inRoom() const { return joined_; }
    double joinedAt() const { return joinedAt_; }

    // Ends the run with its code and one line on stderr.
    void Stop(int code, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        if (exitCode) return;
        std::fputs("valdrune: ", stderr);
        va_list args;
        va_start(args, format);
        std::vfprintf(stderr, format, args);
        va_end(args);
        std::fputc('\n', stderr);
        exitCode = code;
    }

    void OnConnectedToMaster() override {
        // Said once, of the server only: going offline also reports a "connection".
        net::NetworkClient& c = client();
        if (connected_ || c.OfflineMode() || c.State() != net::ClientState::ConnectedToMaster) return;
        connected_ = true;
        ResumeTokenStore::Keep(c);
        Say("valdrune: connected to the room server at %s\n", setup_.address.c_str());
        if (setup_.quickPlay) return QuickPlay();
        Join();
    }

    void OnJoinRoomFailed(int16_t code, const std::string& message) override {
        const std::string room = TerminalSafe(setup_.room);
        switch (code) {
            case net::kGameDoesNotExist:
                if (++attempts_ < 4) return Create();
                return Stop(kExitRefused, "room '%s' could neither be joined nor made", room.c_str());
            case net::kGameFull:
            case net::kGameClosed:
                return Stop(kExitRoomFull, "room '%s' is full: %s", room.c_str(),
                            TerminalSafe(message).c_str());
            case net::kWrongPassword:
                return Stop(kExitWrongPassword, "room '%s' refused --password: %s", room.c_str(),
                            TerminalSafe(message).c_str());
            case net::kBannedFromRoom:
                return Stop(kExitBanned, "room '%s' refused the join: %s", room.c_str(),
                            TerminalSafe(message).c_str());
            default:
                return Stop(kExitRefused, "the room server refused to join room '%s' (--room): %s",
                            room.c_str(), TerminalSafe(message).c_str());
        }
    }

    void OnCreateRoomFailed(int16_t code, const std::string& message) override {
        if (setup_.quickPlay)
            return Stop(code == net::kServerFull ? kExitRoomFull : kExitRefused,
                        "quick play found no open room and the room server refused to make one: %s",
                        TerminalSafe(message).c_str());
        if (code == net::kGameIdAlreadyExists && ++attempts_ < 4) return Join();  // made at the same time
        Stop(code == net::kServerFull ? kExitRoomFull : kExitRefused,
             "the room server refused to make room '%s' (--room): %s", TerminalSafe(setup_.room).c_str(),
             TerminalSafe(message).c_str());
    }

    void OnJoinedRoom() override {
        const net::Room* r = client().CurrentRoom();
        if (!r) return;
        int rank = 0;
        for (const auto& [nr, p] : r->players) {
            ++rank;
            if (nr == client().LocalActorNr()) break;
        }
        if (setup_.quickPlay)
            Say("valdrune: quick play %s room '%s'\n", r->PlayerCount() == 1 ? "made" : "joined",
                TerminalSafe(r->name).c_str());
        Say("valdrune: in room '%s' as player %d of %d\n", TerminalSafe(r->name).c_str(), rank,
            r->PlayerCount());
        const NetworkLauncher::RoomProperties props =
            NetworkLauncher::ReadRoomProperties(r->customProperties);
        if (props.version != NetworkLauncher::NETWORK_VERSION) {
            Leave();
            return Stop(kExitWrongVersion, "room '%s' is of network version %s; this game plays %d",
                        TerminalSafe(r->name).c_str(),
                        props.version ? std::to_string(*props.version).c_str() : "none",
                        int(NetworkLauncher::NETWORK_VERSION));
        }
        MatchSetup setup;
        setup.frameTime = setup_.frameTime;
        setup.mode = props.modeId ? GameModeDataContainer::GetGameModeData(*props.modeId) : nullptr;
        setup.arena = props.sceneId ? SceneLoader::GetSceneDataById(*props.sceneId) : nullptr;
        if (setup.mode && setup.arena) {
            Say("valdrune: room '%s' plays %s in %s to %d\n", TerminalSafe(r->name).c_str(),
                ModeName(*setup.mode).c_str(), setup.arena->sceneFileName.c_str(),
                int(props.maxScore.value_or(0)));
            if (!created_ && setup_.matchFlags)
                Say("valdrune: the room was there already; --mode, --arena, --bots and --max-score "
                    "only make a new room\n");
        }
        match_ = std::make_unique<OfflineMatch>(setup);
        match_->onKill = [](const KillLine& line) { Say("%s", OfflineMatch::FormatKill(line).c_str()); };
        match_->Listen(!setup_.frame);
        if (const std::string error = NetworkLauncher::LoadJoinedRoom(); !error.empty()) {
            Leave();
            return Stop(kExitRefused, "room '%s' cannot be played: %s", TerminalSafe(r->name).c_str(),
                        error.c_str());
        }
        joined_ = true;
        joinedAt_ = Seconds();
    }

    void OnPlayerEnteredRoom(const net::Player& p) override {
        Say("valdrune: player %d (%s) entered\n", p.actorNr, NameOf(p).c_str());
    }
    void OnPlayerLeftRoom(const net::Player& p) override {
        Say("valdrune: player %d left (%s)\n", p.actorNr, NameOf(p).c_str());
    }
    void OnMasterClientSwitched(const net::Player& master) override {
        Say("valdrune: player %d (%s) is the master client now%s\n", master.actorNr, NameOf(master).c_str(),
            master.actorNr == client().LocalActorNr() ? " (this one)" : "");
    }

    void OnDisconnected(net::DisconnectCause cause) override {
        joined_ = false;
        if (cause == net::DisconnectCause::ClientRequest) return;
        const char* server = setup_.address.c_str();
        switch (cause) {
            case net::DisconnectCause::ConnectFailed:
                // A server without the given key is refused at the handshake, as one that is not there.
                if (!setup_.serverKey.empty())
                    return Stop(kExitUnreachable,
                                "cannot reach the room server at %s, or it does not hold the key given "
                                "with --server-key",
                                server);
                return Stop(kExitUnreachable, "cannot reach the room server at %s", server);
            case net::DisconnectCause::ServerShutdown:
                return Stop(kExitLost, "the room server at %s shut down", server);
            case net::DisconnectCause::Timeout:
                return Stop(kExitLost, "lost the room server at %s: timed out", server);
            case net::DisconnectCause::AppVersionMismatch:
            case net::DisconnectCause::ProtocolMismatch:
                return Stop(kExitWrongVersion, "the room server at %s refused this game: %s", server,
                            net::DisconnectCauseName(cause));
            case net::DisconnectCause::ServerFull:
                return Stop(kExitRoomFull, "the room server at %s is full", server);
            case net::DisconnectCause::KickedByMaster:
            case net::DisconnectCause::Banned:
                return Stop(kExitBanned, "the room server at %s ended the connection: %s", server,
                            net::DisconnectCauseName(cause));
            default:
                return Stop(kExitLost, "lost the room server at %s: %s", server,
                            net::DisconnectCauseName(cause));
        }
    }

    // Leaves the room and the server on the game's own initiative; the server hears of it at once.
    void Leave() {
        joined_ = false;
        net::NetworkClient& c = client();
        c.LeaveRoom();
        c.Disconnect();  // flushes the leave first
    }

    static double Seconds() {
        return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count();
    }

private:
    // The menu's own quick play: a random join level cap by level cap, then a room of its making.
    void QuickPlay() {
        NetworkLauncher* launcher = NetworkLauncher::Instance();
        if (!launcher) return Stop(kExitRefused, "quick play needs the menu's launcher, which did not load");
        launcher->QuickPlay();
    }

    void Join() { NetworkLauncher::JoinRoomByName(setup_.room, setup_.password); }

    void Create() {
        const int players = bots_ + 1;
        NetworkLauncher::RoomSettings s;
        s.password = setup_.password;
        s.roomId = static_cast<std::int16_t>(engine::Random::Range(10000, 32767));
        s.sceneId = static_cast<std::uint8_t>(newArena_->id);
        s.modeId = static_cast<std::uint8_t>(newMode_->id);
        s.difficulty = 1;
        s.maxScore =
            static_cast<std::int16_t>(setup_.maxScore > 0 ? setup_.maxScore : newMode_->GetMaxScore(players));
        s.levelCapId = 0;
        s.bots = true;
        s.knockouts = true;
        created_ = true;
        if (!NetworkLauncher::CreateRoomOnline(static_cast<std::uint8_t>(players), s, setup_.room))
            Stop(kExitRefused, "room '%s' could not be asked for", TerminalSafe(setup_.room).c_str());
    }

    const OnlineSetup& setup_;
    const GameModeData* newMode_;
    const SceneData* newArena_;
    int bots_;
    int attempts_ = 0;
    bool connected_ = false;
    bool created_ = false;
    bool joined_ = false;
    double joinedAt_ = 0;
    std::unique_ptr<OfflineMatch> match_;
};

// What the run cost: frame times on this process and the bytes on its link.
struct FrameStats {
    long long frames = 0;
    double total = 0, worst = 0;
    void Add(double seconds) {
        ++frames;
        total += seconds;
        worst = std::max(worst, seconds);
    }
};

}  // namespace

int PlayOnline(const OnlineSetup& setup, const volatile std::sig_atomic_t& stop) {
    const double banLeft = NetworkLauncher::OnlineBanSecondsLeft();
    if (banLeft > 0) {
        std::fprintf(stderr, "valdrune: banned from online play for %.0f s more\n", std::ceil(banLeft));
        return kExitBanned;
    }
    const GameModeData* mode = nullptr;
    const SceneData* arena = nullptr;
    if (const std::string wrong = ResolveMatch(setup.mode, setup.arena, mode, arena); !wrong.empty()) {
        std::fprintf(stderr, "valdrune: %s\n", wrong.c_str());
        return 2;
    }

    OnlineRun run(setup, mode, arena, setup.bots > 0 ? setup.bots : 7);
    net::NetworkClient& client = multiplayer::Network::Client();
    client.AddListener(&run);
    if (client.OfflineMode()) client.SetOfflineMode(false);
    client.SetServer(setup.host, setup.port);
    if (!setup.serverKey.empty()) {
        net::EnetOptions link;
        link.serverKey = net::ParseKeyHex(setup.serverKey);
        client.SetTransportFactory(net::EnetClientFactory(link));
    }
    NetworkLauncher::ApplySendRates(client);
    // A host that does not resolve is said as such, not as a server that does not answer.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (const int error = getaddrinfo(setup.host.c_str(), nullptr, &hints, &found); error != 0) {
        std::fprintf(stderr, "valdrune: the room server's host '%s' does not resolve: %s\n",
                     TerminalSafe(setup.host).c_str(), gai_strerror(error));
        return kExitUnreachable;
    }
    freeaddrinfo(found);
    ResumeTokenStore::Restore(client);
    if (!client.Connect())
        run.Stop(kExitUnreachable, "cannot reach the room server at %s", setup.address.c_str());

    FrameStats stats;
    std::uint64_t sentAtJoin = 0, receivedAtJoin = 0;
    double statsFrom = 0, gameOverAt = -1, leaveAt = 0;
    bool boardRead = false;
    bool counting = false;
    const auto started = SteadyClock::now();
    for (long long frame = 0; !run.exitCode; ++frame) {
        if (stop) {
            const bool inRoom = client.InRoom();
            run.Leave();
            Say("valdrune: %s on signal %d\n", inRoom ? "left the room and the server" : "stopped",
                static_cast<int>(stop));
            run.exitCode = kExitPlayed;
            break;
        }
        const auto before = SteadyClock::now();
        engine::Runtime::Step(setup.step ? setup.step() : setup.frameTime);
        const double took = std::chrono::duration<double>(SteadyClock::now() - before).count();
        if (setup.frame && !setup.frame()) {
            const bool inRoom = client.InRoom();
            run.Leave();
            Say("valdrune: the window was closed; %s\n", inRoom ? "left the room and the server" : "stopped");
            run.exitCode = kExitPlayed;
            break;
        }
        if (!Boot::failure().empty()) {
            run.Leave();
            run.Stop(1, "the match stopped: %s", Boot::failure().c_str());
            break;
        }
        OfflineMatch* match = run.match();
        if (run.inRoom() && match) {
            if (!counting) {
                counting = true;
                statsFrom = OnlineRun::Seconds();
                sentAtJoin = client.Stats().bytesSent;
                receivedAtJoin = client.Stats().bytesReceived;
            }
            stats.Add(took);
            const double now = OnlineRun::Seconds();
            if (gameOverAt < 0 && match->IsGameOver()) {
                gameOverAt = now;
                Say("valdrune: game over; the board follows once every player's final counts are in\n");
            }
            // The board is read once it is final: every client then prints the same one. The room
            // is left once every other client has read its board with this player's row on it; a
            // window stays on its game-over screen, and the person leaves by its button (to the
            // menu) or by closing the window.
            if (boardRead) {
                const bool done = setup.frame ? now - run.joinedAt() >= setup.capSeconds
                                              : EveryoneReadTheBoard(client) || now >= leaveAt;
                if (done) {
                    run.Leave();
                    run.exitCode = kExitPlayed;
                    break;
                }
            } else if ((gameOverAt >= 0 && (BoardIsFinal() || now - gameOverAt >= kFinalCountsWaitSeconds)) ||
                       now - run.joinedAt() >= setup.capSeconds) {
                if (gameOverAt >= 0 && !BoardIsFinal())
                    std::fprintf(stderr,
                                 "valdrune: the board is read without every final count: %zu player(s) "
                                 "did not say theirs within %.0f s of game over%s\n",
                                 CountersNotFinal(), kFinalCountsWaitSeconds,
                                 Director::Instance() && !Director::Instance()->TeamScoresFinal()
                                     ? ", nor the team scores"
                                     : "");
                // At --seconds before any game over the room plays on without this player: its
                // board is the standing so far, it names no winner, and no one waits to read it.
                const bool capped = gameOverAt < 0;
                MatchEnd end = match->ReadEnd();
                if (capped) end.winner = "none yet (left at --seconds; the room plays on)";
                match->onKill = nullptr;  // the board closes the feed
                Say("%s", OfflineMatch::FormatEnd(end).c_str());
                // What other members made never gives this game a second data object: one holds
                // the game's data, its sounds, effects and loot.
                if (setup.verbose) Say("valdrune: data containers: %zu object(s)\n", DataObjects());
                const double span = std::max(now - statsFrom, 1e-9);
                Say("valdrune: %s; %lld frames, %.3f ms mean, %.3f ms worst; %.0f B/s up, %.0f B/s down\n",
                    client.IsMasterClient() ? "master" : "guest", stats.frames,
                    1000 * stats.total / double(std::max(stats.frames, 1LL)), 1000 * stats.worst,
                    double(client.Stats().bytesSent - sentAtJoin) / span,
                    double(client.Stats().bytesReceived - receivedAtJoin) / span);
                if (capped) {
                    run.Leave();
                    run.exitCode = kExitPlayed;
                    break;
                }
                client.SetLocalPlayerProperties({{kBoardReadKey, net::Value(true)}});
                leaveAt = now + kBoardWaitSeconds;
                boardRead = true;
            }
        }
        // Frames keep to the wall clock: the other players and the server live in real time. A
        // paced window waits out its own frames.
        if (!setup.step)
            std::this_thread::sleep_until(started +
                                          std::chrono::duration<double>(double(frame + 1) * setup.frameTime));
    }
    // The disconnect's own callback runs on a later service; nothing listens for it any more.
    client.RemoveListener(&run);
    return *run.exitCode;
}

}  // namespace VDR::runner
