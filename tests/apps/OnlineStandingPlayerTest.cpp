// A person online who stands still: the room server, a headless game that makes a deathmatch room
// with one bot, and this process joining it as a player's game whose character only stands: in
// its first life and every second one after on the colosseum's plinth, where no path leads, and
// in the others where it spawned. The host's AI must reach that character, up onto the plinth and
// down off it again, and fight it to game over, as it would a person's in a real match; the bot
// that gave its place up when the person joined is on neither game's board.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include "apps/valdrune/OfflineMatch.h"
#include "apps/valdrune/OnlineMatch.h"
#include "game/actor/ActorData.h"
#include "game/core/GameConstants.h"
#include "game/match/PlayerSpawner.h"
#include "game/session/Boot.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/UiDriver.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GameBoard.h"
#include "tests/support/OfflineMatchCase.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::Bound;
using testsupport::Process;

constexpr const char* kRespawn = "GameUI/RespawnScreen/RespawnButton";
// On top of the colosseum's plinth, a step higher than a character walks up: where a person who
// jumped up there stands, off the ground's mesh.
const engine::Vector3 kOnThePlinth{0.8f, 1.3f, 0.8f};

// The game-over board this game printed, once the room's other game has read its own and left.
bool DoneWithTheBoard() {
    const net::NetworkClient& c = multiplayer::Network::Client();
    const net::Player* me = c.LocalPlayer();
    const net::Room* room = c.CurrentRoom();
    return me && me->Get<bool>("boardRead").value_or(false) && room && room->PlayerCount() == 1;
}

class OnlineStandingPlayerTest : public testsupport::MatchFromMenu {};

TEST_F(OnlineStandingPlayerTest, TheHostsAiFightsACharacterStandingWhereNoPathLeadsToGameOver) {
    const fs::path base = fs::path(::testing::TempDir()) / ("vdr-standing-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "ann");
    Process server;
    std::string said;
    const std::string port = testsupport::StartRoomServer(server, VDR_SERVER_EXE, Bound(), &said);
    ASSERT_FALSE(port.empty()) << said;
    const std::string room = "standing-" + std::to_string(getpid());
    // The host's cap outlasts this game's: a stalled match ends here first, with no game over.
    std::string annOut;
    Process ann = testsupport::HostOneBotDeathmatch(port, room, base / "ann", "3", "300", &annOut);
    ASSERT_THAT(annOut, HasSubstr("in room '" + room + "' as player 1 of 1"));

    // The name a player typed in the menu before, stored as the menu stores it.
    engine::Prefs::SetString(VDR::GameConstants::PLAYER_NICKNAME_KEY, "Bob");
    ASSERT_TRUE(VDR::Boot::LoadStartScene()) << VDR::Boot::failure();
    ASSERT_TRUE(VDR::runner::ReachMenu(1.0 / 60));
    VDR::runner::OnlineSetup setup;
    setup.host = "127.0.0.1";
    setup.port = static_cast<std::uint16_t>(std::stoi(port));
    setup.address = "127.0.0.1:" + port;
    setup.room = room;
    setup.capSeconds = 240;  // a stalled match ends itself, inside the run's own bound
    // The person presses the respawn button when struck down, and then stands. A new life is told
    // by its actor id: its character may be made where the last one's memory was.
    long long frames = 0;
    int respawns = 0, lives = 0;
    int placed = 0;
    setup.frame = [&] {
        ++frames;
        if (DoneWithTheBoard()) return false;
        VDR::ActorData* me = VDR::PlayerSpawner::LocalPlayer();
        if (!me || me->GetHealth() <= 0 || !me->gameObject()->activeInHierarchy()) {
            engine::Button* respawn = engine::UiDriver::FindButton(kRespawn);
            if (frames % 10 == 0 && respawn && engine::UiDriver::IsShown(kRespawn) && respawn->interactable())
                respawn->Press(), ++respawns;
            return true;
        }
        if (me->actorId != placed) {
            placed = me->actorId;
            if (lives++ % 2 == 0) me->transform()->root()->SetPosition(kOnThePlinth);
        }
        return true;
    };
    static volatile std::sig_atomic_t noStop = 0;
    int code = -1;
    const std::string bobOut = testsupport::PrintedBy([&] { code = VDR::runner::PlayOnline(setup, noStop); },
                                                      base / "bob-stdout.txt");
    EXPECT_EQ(code, 0) << bobOut;
    EXPECT_EQ(ann.Wait(Bound() + std::chrono::seconds(120), &annOut), 0) << annOut;
    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Bound()), 0);
    fs::remove_all(base);

    EXPECT_THAT(bobOut, HasSubstr("in room '" + room + "' as player 2 of 2"));
    // The match reached its maximum score, not the cap: someone won, and both boards agree.
    ASSERT_THAT(bobOut, Not(HasSubstr("none yet")))
        << "the match stalled in Bob's life " << lives << " (respawned " << respawns
        << " times; lives 1, 3, ... on the plinth)\n"
        << annOut << bobOut;
    const std::string board = testsupport::Board(annOut);
    ASSERT_THAT(board, HasSubstr("winner: Ann\n")) << annOut;
    EXPECT_THAT(board, ContainsRegex("\nAnn +LVL [0-9]+ +score [0-9]+ +kills 3 ")) << annOut;
    EXPECT_EQ(testsupport::Board(bobOut), board) << annOut << bobOut;
    // Only the two players are on it: the bot left when Bob came in.
    EXPECT_THAT(board, HasSubstr("\nBob ")) << annOut;
    EXPECT_EQ(std::count(board.begin(), board.end(), '\n'), 4) << board;  // its heading, two rows, the winner
    // Struck down on the plinth and then where he spawned: the AI came down off it.
    EXPECT_GE(lives, 3) << "Bob lived " << lives << " lives\n" << annOut << bobOut;
    EXPECT_GE(respawns, 2) << annOut << bobOut;
}

}  // namespace
