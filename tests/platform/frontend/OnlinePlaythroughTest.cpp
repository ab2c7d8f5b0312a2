// The window's match online, as `--window --server` plays it: a room server, a headless game that
// makes the room, and this window joining it, played by keys and the mouse only: the respawn
// button, WASD with the camera going along, Space, Escape's pause panel, Tab's board, the
// game-over screen with its winner, and back to the menu. Both games print the same board, and
// the window's board on screen is the one it prints.
// Screenshots stay under frontend-shots/online.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "apps/valdrune/OfflineMatch.h"
#include "apps/valdrune/OnlineMatch.h"
#include "apps/valdrune/Windowed.h"
#include "game/actor/ActorData.h"
#include "game/core/GameConstants.h"
#include "game/match/PlayerSpawner.h"
#include "game/ui/framework/UIManagerGame.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/UiDriver.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"
#include "tests/platform/frontend/WindowPlayer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EngineTest.h"
#include "tests/support/GameBoard.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector3;
using frontendtest::WindowPlayer;
using ::testing::HasSubstr;
using testsupport::Bound;
using testsupport::Process;

constexpr const char* kRespawn = "GameUI/RespawnScreen/RespawnButton";
constexpr const char* kResume = "GameUI/PausePanel/ResumeButton";
constexpr const char* kGameOverMenu = "GameUI/GameOverScreen/MenuButton";
constexpr const char* kPlay = "MenuUI/MainMenuScreen/PlayButton";
constexpr const char* kBoardRows = "GameUI/ScoreBoard/PanelAll/Rows";

// The board's rows as the screen shows them: place, level, name, score, kills and deaths each.
std::vector<VDR::runner::TableRow> BoardOnScreen() {
    const std::vector<std::string> t = engine::UiDriver::VisibleTexts(kBoardRows);
    std::vector<VDR::runner::TableRow> rows;
    for (std::size_t i = 0; i + 6 <= t.size(); i += 6)
        rows.push_back({-1, t[i], t[i + 2], t[i + 1], t[i + 3], t[i + 4], t[i + 5]});
    // A row cut short shows as one of its own, never matching a printed one.
    if (t.size() % 6) rows.push_back({-1, "?", "(a row of " + std::to_string(t.size() % 6) + " texts)"});
    return rows;
}

// Those rows as the runner prints a board, without its winner line.
std::string Printed(const std::vector<VDR::runner::TableRow>& rows) {
    VDR::runner::MatchEnd end;
    end.rows = rows;
    const std::string board = testsupport::Board(VDR::runner::OfflineMatch::FormatEnd(end));
    return board.substr(0, board.find("winner: "));
}

int OthersInRoom() {
    const net::Room* room = multiplayer::Network::Client().CurrentRoom();
    return room ? room->PlayerCount() - 1 : 0;
}

// Whether this game's runner has printed its board (it tells the room once it has).
bool BoardPrinted() {
    const net::Player* me = multiplayer::Network::Client().LocalPlayer();
    const std::optional<bool> read = me ? me->Get<bool>("boardRead") : std::nullopt;
    return read.value_or(false);
}

VDR::ActorData* Local() {
    return VDR::PlayerSpawner::LocalPlayer();
}

bool Alive(const VDR::ActorData* a) {
    return a && a->GetHealth() > 0 && !a->IsKnocked() && a->gameObject()->activeInHierarchy();
}

// What a person does at the window, one step after another, each frame the online run shows.
class Player {
public:
    explicit Player(WindowPlayer& window) : w_(window) {}

    // After the frame's step: the script's next move, then the frame drawn and its input in.
    bool Frame() {
        Script();
        ++frames_;
        w_.window->Draw();
        return w_.window->PumpEvents();
    }

    bool respawned = false, moved = false, centred = false, paused = false, resumed = false, board = false,
         gameOver = false, menu = false;
    std::string winnerText;
    // The board on screen while Tab holds it open, and on the game-over screen once printed.
    std::vector<VDR::runner::TableRow> boardAtTab, boardAtEnd;

private:
    // Waits `n` frames from now before the next step.
    void Wait(int n) { waitUntil_ = frames_ + n; }
    bool Shown(const char* path) const { return engine::UiDriver::IsShown(path); }

    // Struck down on the way: the respawn button first, then the step again.
    bool BackOnItsFeet() {
        if (Alive(Local())) {
            mouse_ = 0;
            return true;
        }
        auto* ui = VDR::UIManagerGame::Instance();
        if (!ui || !Shown(kRespawn) || !ui->repawnButton->interactable()) return false;
        ClickFrame(engine::UiDriver::Find(kRespawn));
        return false;
    }

    // One third of a click at the middle of `button`: move, press, release, a frame each, as a
    // hand does it.
    void ClickFrame(const engine::GameObject* button) {
        const auto [x, y] = w_.WindowPixel(engine::UiDriver::CenterOf(button));
        if (mouse_ == 0) w_.MouseTo(x, y);
        if (mouse_ == 1) w_.Press(x, y);
        if (mouse_ == 2) w_.Release(x, y);
        mouse_ = (mouse_ + 1) % 3;
    }

    void Script() {
        if (frames_ < waitUntil_ || step_ == kDone) return;
        // Game over may come at any step: its screen and winner are the last ones.
        if (step_ < kGameOverSeen && Shown(kGameOverMenu)) {
            for (SDL_Keycode k : {SDLK_w, SDLK_TAB, SDLK_SPACE, SDLK_ESCAPE}) w_.Up(k);
            step_ = kGameOverSeen;
            return Wait(12);  // most of its fade
        }
        if (step_ < kGameOverSeen && !BackOnItsFeet()) {
            if (step_ == kWalking) w_.Up(kWalkKeys[walks_ % 3]), step_ = kWalk;  // walked again once back
            return;
        }
        switch (step_) {
            case kWalk:
                if (!respawned) {
                    respawned = true;
                    WindowPlayer::Keep("online/01-in-the-room", Capture());
                    return Wait(30);  // on its feet
                }
                from_ = Local()->transform()->position();
                w_.Down(kWalkKeys[walks_ % 3]);
                step_ = kWalking;
                return Wait(70);
            case kWalking: {
                w_.Up(kWalkKeys[walks_ % 3]);
                const Vector3 to = Local()->transform()->position();
                moved = Vector3::Distance(to, from_) > 1.5f;
                const engine::Camera* camera = engine::Camera::main();
                const Vector3 s = camera->WorldToScreenPoint(to + Vector3{0, 1, 0});
                const float width = static_cast<float>(w_.window->width()),
                            height = static_cast<float>(w_.window->height());
                centred = s.z > 0 && std::abs(s.x - width / 2) < width * 0.2f &&
                          std::abs(s.y - height / 2) < height * 0.3f;
                // Another fighter in the way, or a wall right behind that pulls the camera in:
                // another direction.
                if ((!moved || !centred) && ++walks_ < 6) {
                    step_ = kWalk;
                    return;
                }
                WindowPlayer::Keep("online/02-moved", Capture());
                step_ = kAttack;
                return;
            }
            case kAttack:
                if (swings_ % 2 == 0)
                    w_.Down(SDLK_SPACE);
                else
                    w_.Up(SDLK_SPACE);
                if (++swings_ < 6) return Wait(12);
                WindowPlayer::Keep("online/03-attack", Capture());
                w_.Down(SDLK_ESCAPE);
                step_ = kPausing;
                return Wait(2);
            case kPausing:
                w_.Up(SDLK_ESCAPE);
                if (!Shown(kResume)) {
                    // The back key waits half a second between presses.
                    w_.Down(SDLK_ESCAPE);
                    return Wait(40);
                }
                paused = true;
                step_ = kPaused;
                return Wait(20);  // its fade
            case kPaused:
                WindowPlayer::Keep("online/04-paused", Capture());
                w_.Down(SDLK_ESCAPE);
                step_ = kResuming;
                return Wait(20);
            case kResuming:
                w_.Up(SDLK_ESCAPE);
                if (Shown(kResume)) {
                    w_.Down(SDLK_ESCAPE);
                    return Wait(40);
                }
                resumed = true;
                w_.Down(SDLK_TAB);
                step_ = kBoard;
                return Wait(10);
            case kBoard:
                if (const engine::GameObject* b = engine::UiDriver::Find("GameUI/ScoreBoard"))
                    board = b->activeInHierarchy();
                boardAtTab = BoardOnScreen();
                WindowPlayer::Keep("online/05-board", Capture());
                w_.Up(SDLK_TAB);
                step_ = kPlayOn;
                return;
            case kPlayOn:
                // Until game over: swinging at whoever comes.
                w_.Down(SDLK_SPACE);
                w_.Up(SDLK_SPACE);
                return Wait(20);
            case kGameOverSeen:
                gameOver = true;
                // The screen's board against the printed one, once the other game has read its own
                // and left: its row stays on the final table.
                if ((!BoardPrinted() || OthersInRoom() > 0) && Shown(kGameOverMenu)) return;
                boardAtEnd = BoardOnScreen();
                winnerText = engine::UiDriver::TextOf("GameUI/GameOverScreen/Winner");
                WindowPlayer::Keep("online/06-game-over", Capture());
                step_ = kToMenu;
                return;
            case kToMenu: {
                // Its button leads back to the menu.
                const engine::GameObject* button = engine::UiDriver::Find(kGameOverMenu);
                if (!button || !Shown(kGameOverMenu)) {
                    step_ = kAtMenu;
                    return;
                }
                ClickFrame(button);
                return;
            }
            case kAtMenu:
                if (!Shown(kPlay)) return;
                menu = true;
                step_ = kDone;
                WindowPlayer::Keep("online/07-menu-again", Capture());
                w_.CloseWindow();
                return;
            case kDone:
                return;
        }
    }
    frontend::Picture Capture() {
        frontend::Picture p;
        w_.window->Draw(&p);
        return p;
    }

    enum Step {
        kWalk,
        kWalking,
        kAttack,
        kPausing,
        kPaused,
        kResuming,
        kBoard,
        kPlayOn,
        kGameOverSeen,
        kToMenu,
        kAtMenu,
        kDone
    };
    static constexpr SDL_Keycode kWalkKeys[] = {SDLK_w, SDLK_d, SDLK_a};
    WindowPlayer& w_;
    Step step_ = kWalk;
    long long frames_ = 0, waitUntil_ = 0;
    int mouse_ = 0, swings_ = 0, walks_ = 0;
    Vector3 from_;
};

class OnlinePlaythroughTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        EngineTest::SetUp();
    }
};

TEST_F(OnlinePlaythroughTest, AWindowJoinsARoomAHeadlessGameMadeAndBothPrintOneBoard) {
    frontendtest::TempDataDir data("online-window");
    frontendtest::TempDataDir annData("online-ann");
    fs::create_directories(annData.path);
    Process server;
    std::string said;
    const std::string port = testsupport::StartRoomServer(server, VDR_SERVER_EXE, Bound(), &said);
    ASSERT_FALSE(port.empty()) << said;
    const std::string room = "window-" + std::to_string(getpid());
    // A maximum low enough that the fight still ends well inside the cap (each death sends the
    // fighter back far from the other, so a kill takes the host's character a long walk), and high
    // enough that the match does not end before the person at the window has walked, paused and
    // looked at the board.
    std::string annOut;
    Process ann = testsupport::HostOneBotDeathmatch(port, room, annData.path, "3", "240", &annOut);
    ASSERT_THAT(annOut, HasSubstr("in room '" + room + "' as player 1 of 1"));

    // The name a player typed in the menu before, stored as the menu stores it.
    engine::Prefs::SetString(VDR::GameConstants::PLAYER_NICKNAME_KEY, "Bob");
    WindowPlayer p(960, 540, data.path, /*online=*/true);
    ASSERT_TRUE(p.ready) << p.error;
    Player bob(p);
    VDR::runner::OnlineSetup setup;
    setup.host = "127.0.0.1";
    setup.port = static_cast<std::uint16_t>(std::stoi(port));
    setup.address = "127.0.0.1:" + port;
    setup.room = room;
    setup.capSeconds = 240;  // a hung match ends itself, inside the test run's own bound
    setup.frame = [&bob] { return bob.Frame(); };
    // Each frame steps the wall time the last one took, paced as the window paces its frames: one
    // drawn early waits out its time. Unpaced, a quiet machine drew twice as many frames a second,
    // the game's clock ran ahead of the room's, and the master rightly refused a character that
    // came before its respawn time had passed on the wall's clock.
    auto last = std::chrono::steady_clock::now();
    auto due = last;
    setup.step = [&last, &due, frameTime = setup.frameTime] {
        VDR::runner::WaitOutFrame(due, frameTime);
        const auto now = std::chrono::steady_clock::now();
        const double wall = std::chrono::duration<double>(now - last).count();
        last = now;
        return VDR::runner::PacedStep(wall, frameTime);
    };
    fs::create_directories(data.path);
    static volatile std::sig_atomic_t noStop = 0;
    int code = -1;
    const std::string bobOut = testsupport::PrintedBy([&] { code = VDR::runner::PlayOnline(setup, noStop); },
                                                      data.path / "stdout.txt");
    EXPECT_EQ(code, 0) << bobOut;
    // The room's maker leaves once every board is read.
    const int annCode = ann.Wait(Bound() + std::chrono::seconds(120), &annOut);
    EXPECT_EQ(annCode, 0) << annOut;

    EXPECT_THAT(bobOut, HasSubstr("in room '" + room + "' as player 2 of 2"));
    EXPECT_TRUE(bob.respawned) << "the window's character never came into the match";
    EXPECT_TRUE(bob.moved) << "W did not move the character";
    EXPECT_TRUE(bob.centred) << "the camera did not keep the character near the middle";
    EXPECT_TRUE(bob.paused && bob.resumed) << "Escape did not pause and resume";
    EXPECT_TRUE(bob.board) << "Tab did not show the board";
    ASSERT_TRUE(bob.gameOver) << "the window never showed the game-over screen\n" << bobOut << annOut;
    EXPECT_THAT(bob.winnerText, HasSubstr("Winner: "));
    const std::string board = testsupport::Board(annOut);
    ASSERT_THAT(board, HasSubstr("\nBob ")) << annOut;
    EXPECT_EQ(testsupport::Board(bobOut), board) << annOut << bobOut;
    // The board on the game-over screen is the printed one, row for row; while Tab held it open it
    // showed the same players (nobody came or went before the end).
    EXPECT_EQ(Printed(bob.boardAtEnd), board.substr(0, board.find("winner: "))) << bobOut;
    std::vector<std::string> namesAtTab, namesAtEnd;
    for (const auto& r : bob.boardAtTab) namesAtTab.push_back(r.name);
    for (const auto& r : bob.boardAtEnd) namesAtEnd.push_back(r.name);
    std::sort(namesAtTab.begin(), namesAtTab.end());
    std::sort(namesAtEnd.begin(), namesAtEnd.end());
    EXPECT_EQ(namesAtTab, namesAtEnd);
    // The winner the screen names is the one both boards name.
    const auto winner = board.find("winner: ");
    ASSERT_NE(winner, std::string::npos);
    EXPECT_THAT(board.substr(winner), HasSubstr(bob.winnerText.substr(8))) << bob.winnerText;

    EXPECT_TRUE(bob.menu) << "the game-over screen's button did not lead back to the menu";
    EXPECT_THAT(bobOut, HasSubstr("the window was closed"));
    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Bound()), 0);
}

}  // namespace
