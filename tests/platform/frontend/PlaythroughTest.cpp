// A match played in the window as a person plays it, by keys and the mouse only: from the menu
// into a deathmatch, the character moves where WASD points with the camera behind it, Space hits
// a bot (its health bar falls), Escape pauses and resumes, Tab holds the board, the match ends on
// the game-over screen naming the winner, and its button leads back to the menu. Screenshots of
// every step stay under frontend-shots/play.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/actor/ActorData.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/match/Director.h"
#include "game/match/PlayerSpawner.h"
#include "game/match/ScoreCounter.h"
#include "game/network/NetworkLauncher.h"
#include "game/ui/framework/UIManagerGame.h"
#include "game/ui/hud/HealthBar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/UiDriver.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"
#include "tests/platform/frontend/WindowPlayer.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Vector3;
using frontendtest::WindowPlayer;

constexpr const char* kPlay = "MenuUI/MainMenuScreen/PlayButton";
constexpr const char* kCreate = "MenuUI/OfflineScreen/OfflineCreatePanel/CreateButton";
constexpr const char* kRespawn = "GameUI/RespawnScreen/RespawnButton";
// The content's health regeneration, a buff.
constexpr int kRegenEffect = 1;

class PlaythroughTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        EngineTest::SetUp();
    }
};

VDR::ActorData* Local() {
    return VDR::PlayerSpawner::LocalPlayer();
}

bool Alive(const VDR::ActorData* a) {
    return a && a->GetHealth() > 0 && !a->IsKnocked() && a->gameObject()->activeInHierarchy();
}

// Where the camera looks, flat on the ground.
Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v.normalized();
}

// The living bot nearest the local character.
VDR::ActorData* NearestBot() {
    VDR::ActorData* best = nullptr;
    float bestDistance = 1e9f;
    for (const engine::Ref<VDR::ActorData>& r : VDR::ActorData::playerActors) {
        VDR::ActorData* a = r.TryGet();
        if (!Alive(a) || a == Local()) continue;
        const float d = Vector3::Distance(a->transform()->position(), Local()->transform()->position());
        if (d < bestDistance) bestDistance = d, best = a;
    }
    return best;
}

TEST_F(PlaythroughTest, AMatchFromTheMenuToGameOverAndBackByKeysAndMouse) {
    frontendtest::TempDataDir data("playthrough");
    WindowPlayer p(1280, 720, data.path);
    ASSERT_TRUE(p.ready) << p.error;
    p.Frames(240);
    p.Shot("play/01-menu");

    ASSERT_TRUE(p.Click(kPlay));
    ASSERT_TRUE(p.FramesUntil([] { return engine::UiDriver::IsShown(kCreate); }, 120));
    p.Frames(30);
    p.Shot("play/02-create");
    ASSERT_TRUE(p.Click(kCreate));
    ASSERT_TRUE(p.FramesUntil(
        [] {
            auto* ui = VDR::UIManagerGame::Instance();
            return ui && engine::UiDriver::IsShown(kRespawn) && ui->repawnButton->interactable();
        },
        1800))
        << "the match never offers its respawn button";
    p.Shot("play/03-respawn");
    ASSERT_TRUE(p.Click(kRespawn));
    ASSERT_TRUE(p.FramesUntil([] { return Alive(Local()) && !engine::UiDriver::IsShown(kRespawn); }, 300));
    p.Frames(30);
    p.Shot("play/04-match");
    // The keys are tried in the open: a spawn away from the fight may stand by the arena's wall.
    Local()->transform()->SetPosition({12.472f, 0.05f, 5.166f});
    p.Frames(30);

    // WASD: the character goes where the key points, seen from behind; the camera goes with it
    // and keeps it near the middle of the frame.
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera->gameObject()->name(), "View") << "the frame is not drawn from the match camera";
    const struct {
        SDL_Keycode key;
        const char* name;
        Vector3 (*towards)(const engine::Transform&);
    } moves[] = {
        {SDLK_w, "05-forward", [](const engine::Transform& t) { return Flat(t.forward()); }},
        {SDLK_d, "06-right", [](const engine::Transform& t) { return Flat(t.right()); }},
        {SDLK_a, "07-left", [](const engine::Transform& t) { return Flat(t.right()) * -1.f; }},
    };
    int moved = 0;
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        if (!Alive(Local())) break;  // a bot got there first
        const Vector3 from = Local()->transform()->position(), camFrom = camera->transform()->position();
        const Vector3 towards = m.towards(*camera->transform());
        p.Hold(m.key, 70);
        if (!Alive(Local())) break;
        const Vector3 to = Local()->transform()->position();
        const Vector3 step = to - from;
        EXPECT_GT(step.magnitude(), 1.5f) << "the character did not move";
        EXPECT_GT(Vector3::Dot(Flat(step), towards), 0.5f) << "it went another way";
        EXPECT_GT(Vector3::Distance(camera->transform()->position(), camFrom), 1.f) << "the camera stayed";
        const Vector3 s = camera->WorldToScreenPoint(to + Vector3{0, 1, 0});
        EXPECT_GT(s.z, 0);
        EXPECT_NEAR(s.x, 640, 1280 * 0.2f) << "the character left the middle of the frame";
        EXPECT_NEAR(s.y, 360, 720 * 0.3f);
        p.Shot("play/" + std::string(m.name));
        ++moved;
    }
    EXPECT_GE(moved, 1);

    // Space: a bot stood before the character is struck; its health bar falls.
    bool hit = false;
    for (int attempt = 0; attempt < 6 && !hit; ++attempt) {
        if (!Alive(Local())) {
            p.FramesUntil(
                [] {
                    return engine::UiDriver::IsShown(kRespawn) &&
                           VDR::UIManagerGame::Instance()->repawnButton->interactable();
                },
                900);
            p.Click(kRespawn);
            p.FramesUntil([] { return Alive(Local()); }, 300);
            continue;
        }
        VDR::ActorData* bot = NearestBot();
        ASSERT_NE(bot, nullptr);
        const engine::Transform* me = Local()->transform();
        bot->transform()->SetPositionAndRotation(
            me->position() + Flat(me->forward()) * 1.4f,
            engine::Quaternion::LookRotation(Flat(me->forward()) * -1.f));
        const float before = bot->GetHealth();
        const VDR::HealthBar* bar = bot->healthBar.TryGet();
        const float barBefore = bar ? bar->targetValue : 1;
        for (int swing = 0; swing < 4 && bot->GetHealth() >= before; ++swing) {
            p.Key(SDLK_SPACE);
            p.Frames(25);
        }
        if (bot->GetHealth() < before) {
            hit = true;
            p.Frames(10);
            ASSERT_NE(bot->healthBar.TryGet(), nullptr);
            EXPECT_LT(bot->healthBar->targetValue, barBefore) << "the bar did not fall";
            p.Shot("play/08-hit");
        }
    }
    EXPECT_TRUE(hit) << "no swing hit the bot before the character";

    // A buff on the character (a regeneration, as a potion gives) glows about it in its colour.
    if (Alive(Local())) {
        VDR::ActorEffectActivator regen;
        regen.actorEffectData = kRegenEffect;
        regen.effectPower = 1;
        regen.effectTimePrimary = 20;
        ASSERT_NE(Local()->effectsManager.TryGet(), nullptr);
        Local()->effectsManager->AddEffect(*Local(), regen);
        p.Frames(5);
        frontend::SceneFrame frame;
        VDR::runner::GameShapes()(frame);
        const Vector3 at = Local()->transform()->position();
        const auto glow = std::find_if(frame.effects.begin(), frame.effects.end(), [&](const auto& e) {
            return e.kind == frontend::EffectDraw::Kind::Glow && Vector3::Distance(e.from, at) < 1.5f;
        });
        ASSERT_NE(glow, frame.effects.end()) << "no glow about the buffed character";
        EXPECT_GT(glow->color.g, glow->color.r) << "not the regeneration's green";
        p.Shot("play/08b-buff");
    }

    // Escape pauses the match and Escape again (after the back key's half second) resumes it.
    static constexpr const char* kResume = "GameUI/PausePanel/ResumeButton";
    p.Key(SDLK_ESCAPE);
    p.Frames(20);
    EXPECT_TRUE(engine::UiDriver::IsShown(kResume));
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    p.Shot("play/09-paused");
    p.Frames(30);
    p.Key(SDLK_ESCAPE);
    p.Frames(20);
    EXPECT_FALSE(engine::UiDriver::IsShown(kResume));
    EXPECT_EQ(engine::Time::timeScale(), 1.f);

    // Tab holds the board open.
    engine::GameObject* board = engine::UiDriver::Find("GameUI/ScoreBoard");
    ASSERT_NE(board, nullptr);
    p.Down(SDLK_TAB);
    p.Frames(10);
    EXPECT_TRUE(board->activeInHierarchy());
    p.Shot("play/10-board");
    p.Up(SDLK_TAB);
    p.Frames(3);
    EXPECT_FALSE(board->activeInHierarchy());

    // A low maximum score, as the runner's --max-score gives the room: one kill more than the
    // leader has ends the match.
    int most = 0;
    for (const auto& r : VDR::ScoreCounter::allCounters)
        if (const VDR::ScoreCounter* c = r.TryGet()) most = std::max<int>(most, c->kills);
    net::NetworkClient& client = multiplayer::Network::Client();
    ASSERT_TRUE(client.SetRoomProperties(
        {{std::string(VDR::NetworkLauncher::ROOM_PROPS_MAX_SCORE), net::Value(std::int16_t(most + 1))}}));
    VDR::Director* director = VDR::Director::Instance();
    ASSERT_NE(director, nullptr);
    director->maxScoreRead = false;
    static constexpr const char* kMenu = "GameUI/GameOverScreen/MenuButton";
    ASSERT_TRUE(p.FramesUntil([] { return engine::UiDriver::IsShown(kMenu); }, 12000)) << "no game over";
    p.Frames(30);
    EXPECT_TRUE(board->activeInHierarchy()) << "the game-over screen shows no board";
    std::string winner;
    for (const auto& r : VDR::ScoreCounter::allCounters)
        if (const VDR::ScoreCounter* c = r.TryGet(); c && c->kills >= most + 1) winner = c->playerName;
    ASSERT_FALSE(winner.empty());
    EXPECT_EQ(engine::UiDriver::TextOf("GameUI/GameOverScreen/Winner"), "Winner: " + winner);
    EXPECT_NE(engine::UiDriver::TextOf("GameUI/GameOverScreen/Reward").find("Coins earned:"),
              std::string::npos);
    p.Shot("play/11-game-over");

    ASSERT_TRUE(p.Click(kMenu));
    EXPECT_TRUE(p.FramesUntil([] { return engine::UiDriver::IsShown(kPlay); }, 1200))
        << "not back at the menu";
    p.Frames(30);
    p.Shot("play/12-menu-again");
}

}  // namespace
