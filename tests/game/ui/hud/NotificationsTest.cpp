// The notifications manager's type table and display modes, the rows' real-time timeline, and the
// kill feed as the manager builds it from the bus's kills and knock-downs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/audio/SoundsContainer.h"
#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "game/match/ScoreCounter.h"
#include "game/match/ScoreTableRow.h"
#include "game/scene/VisualEffectsContainer.h"
#include "game/ui/framework/NotificationPanel.h"
#include "game/ui/hud/HealthBarHover.h"
#include "game/ui/hud/NotificationPanelRow.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/system/Utf8.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "tests/game/actor/ActorTest.h"
#include "tests/game/ui/hud/HudFixture.h"

namespace VDR::hudtest {
namespace {

using actortest::ActorTest;
using engine::GameObject;
using engine::Vector3;
using T = NotificationType;

class Notifications : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        ASSERT_NE(SoundsContainer::GetInstance(), nullptr);
        m = testsupport::AddHudNotifications();
        ASSERT_NE(m, nullptr);
        Frames(10);  // past the sound player's first 0.1 s
        engine::AudioSource::ClearHistory();
    }
    void Show(T type, float value, const std::string& text = "", const std::string& text2 = "") {
        NotificationsManager::Show(static_cast<int>(type), value, text, text2, "", engine::Color::clear,
                                   engine::Color::clear, false);
    }
    // Enabled panels of the type, oldest first.
    static std::vector<NotificationPanel*> Live(T type) {
        std::vector<NotificationPanel*> out;
        for (NotificationPanel* p : NotificationPanel::EnabledPanels())
            if (p->GetNotificationType() == static_cast<int>(type)) out.push_back(p);
        return out;
    }
    static int Played(const std::string& clip) {
        int n = 0;
        for (const auto& r : engine::AudioSource::History()) n += r.clip == clip;
        return n;
    }
    NotificationsManager* m = nullptr;
};

TEST_F(Notifications, UnknownTypesShowNothingAndSummingTypesAddUpInOnePanel) {
    const std::size_t before = NotificationPanel::EnabledPanels().size();
    for (int type : {25, -1, 1000}) NotificationsManager::ShowText(type, "x");
    EXPECT_EQ(NotificationPanel::EnabledPanels().size(), before);
    EXPECT_TRUE(engine::AudioSource::History().empty());

    Show(T::CurrencyGained, 5);
    Frames(6);  // past the sound player's 0.1 s gap
    Show(T::CurrencyGained, 3);
    ASSERT_EQ(Live(T::CurrencyGained).size(), 1u);
    NotificationPanel* row = Live(T::CurrencyGained)[0];
    EXPECT_EQ(row->total, 8);
    EXPECT_EQ(row->varText->text(), "+8");
    EXPECT_EQ(Played("notify_reward"), 2) << "sound 2, for the new panel and for the update";
    EXPECT_EQ(row->transform()->parent(), m->messageContainer.TryGet());
}

TEST_F(Notifications, ReplaceInContainerTakesOutAnotherTypesPanelOfThePersonalContainer) {
    Show(T::KnockDownByLocalPlayer, 0, "Me", "Them");
    Frames(1);
    ASSERT_EQ(Live(T::KnockDownByLocalPlayer).size(), 1u);
    Show(T::KillByLocalPlayer, 0, "Me", "Them");
    Frames(1);
    EXPECT_TRUE(Live(T::KnockDownByLocalPlayer).empty());
    ASSERT_EQ(Live(T::KillByLocalPlayer).size(), 1u);
    EXPECT_EQ(Live(T::KillByLocalPlayer)[0]->transform()->parent(), m->personalContainer.TryGet());
}

TEST_F(Notifications, RowsRunOnRealTimeAndTakeUpdatesOnlyInTheirFirstHold) {
    engine::Time::SetTimeScale(0);  // a paused game does not hold the rows
    Show(T::CurrencyGained, 5);
    auto* row = dynamic_cast<NotificationPanelRow*>(Live(T::CurrencyGained).at(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->varText->text(), "+5");
    EXPECT_EQ(row->canvasGroup->alpha(), 0);
    const double start = engine::Time::realtimeSinceStartup();
    Show(T::CurrencyGained, 3);
    Show(T::CurrencyGained, 2);
    EXPECT_EQ(row->varText->text(), "+10");
    Frames(1 + static_cast<int>(0.5 / actortest::kFrame) + 1);
    EXPECT_FLOAT_EQ(row->canvasGroup->alpha(), 1);

    // T = 2: the updates end with the first hold, 1.5 s after the fade-in.
    Frames(static_cast<int>(1.6 / actortest::kFrame));
    EXPECT_FALSE(row->acceptsUpdates);
    Show(T::CurrencyGained, 1);
    EXPECT_EQ(Live(T::CurrencyGained).size(), 2u) << "a later notice gets its own row";
    EXPECT_EQ(row->varText->text(), "+10");

    // Gone one frame plus 2T + 0.25 s after the first notice, on the real-time clock.
    engine::Ref<engine::GameObject> object = row->gameObject();
    const double end = start + actortest::kFrame + 2 * row->maxShowTime + 0.25;
    while (object.TryGet() && engine::Time::realtimeSinceStartup() < end + 1) Frames(1);
    EXPECT_NEAR(engine::Time::realtimeSinceStartup(), end, 3 * actortest::kFrame);
    engine::Time::SetTimeScale(1);
}

// A player character with a named score counter.
class KillFeed : public Notifications {
protected:
    ActorData* Player(int playerId, int teamId, const std::string& name, const Vector3& at) {
        auto* counter = GameObject::Create("Counter")->AddComponent<ScoreCounter>();
        counter->playerName = name;
        counter->teamId = teamId;
        ScoreCounter::countersByPlayerId[playerId] = counter;
        ActorData* a = Spawn("ActorBot", at, playerId, teamId);
        return a;
    }
    void Kill(ActorData& victim, int killer) {
        Hit(victim, "Body", 100000, killer, killer == kLocal ? kLocalTeam : 9, 0);
        Frames(1);
    }
    static engine::Text& Killer(NotificationPanel* p) { return *p->varText; }
    static engine::Text& Victim(NotificationPanel* p) { return *p->varText1; }
    static constexpr int kLocal = 1, kLocalTeam = 0;
};

TEST_F(KillFeed, KillsAndKnockDownsPickTheirTypeAndNamesShowLiterallyAndCut) {
    Floor();
    Knockouts(false);
    Session::SetLocalPlayerId(kLocal);
    Session::SetLocalTeamId(kLocalTeam);
    const std::string marked = "<b>" + std::string(37, 'x');  // 40 code points, with markup
    testsupport::AddHudHealthBars();
    ActorData* me = Player(kLocal, kLocalTeam, "Me", {0, 0, 0});
    ActorData* ann = Player(2, 1, marked, {4, 0, 0});
    ActorData* bob = Player(3, 1, "Bob", {8, 0, 0});
    ActorData* cid = Player(4, 0, "Cid", {12, 0, 0});
    ActorData* minion = Spawn("ActorMinion", {16, 0, 0}, 5, 1);
    Frames(2);
    (void)me;
    auto* annBar = dynamic_cast<HealthBarHover*>(ann->healthBar.TryGet());
    ASSERT_NE(annBar, nullptr);
    EXPECT_EQ(annBar->nameText->text(), ScoreTableRow::ShownName(marked)) << "on the bar as in the feed";

    // Between others: the feed, killer and victim in their relation colours.
    Kill(*ann, 3);
    ASSERT_EQ(Live(T::KillFeed).size(), 1u);
    NotificationPanel* feed = Live(T::KillFeed)[0];
    EXPECT_EQ(feed->transform()->parent(), m->feedContainer.TryGet());
    EXPECT_EQ(Killer(feed).text(), "Bob");
    EXPECT_EQ(Victim(feed).text(), ScoreTableRow::ShownName(marked));
    EXPECT_NE(Victim(feed).text(), marked) << "escaped and cut";
    EXPECT_EQ(engine::Utf8Length(engine::TruncateUtf8(marked, ScoreTableRow::kMaxNameCodePoints)),
              ScoreTableRow::kMaxNameCodePoints);
    const VisualEffectsContainer* vfx = VisualEffectsContainer::GetInstance();
    EXPECT_EQ(Killer(feed).color(), vfx->enemyNameColor);

    // By the local player: the personal container.
    Kill(*bob, kLocal);
    ASSERT_EQ(Live(T::KillByLocalPlayer).size(), 1u);
    EXPECT_EQ(Killer(Live(T::KillByLocalPlayer)[0]).text(), "Me");
    EXPECT_EQ(Killer(Live(T::KillByLocalPlayer)[0]).color(), vfx->allyNameColor);

    // A suicide shows only the killer; an NPC killer only the victim; a minion nothing.
    Kill(*cid, 4);
    ASSERT_EQ(Live(T::KillFeed).size(), 2u);
    EXPECT_EQ(Killer(Live(T::KillFeed)[1]).text(), "Cid");
    EXPECT_EQ(Victim(Live(T::KillFeed)[1]).text(), "");
    const std::size_t panels = NotificationPanel::EnabledPanels().size();
    Kill(*minion, 3);
    EXPECT_EQ(NotificationPanel::EnabledPanels().size(), panels);
    m->PostKillMessage(*me, GameConstants::ENEMY_PLAYER_ID, true);
    Frames(1);
    ASSERT_EQ(Live(T::KillFeed).size(), 3u) << "an NPC killing the local player is a plain feed entry";
    EXPECT_EQ(Killer(Live(T::KillFeed)[2]).text(), "");
    EXPECT_EQ(Victim(Live(T::KillFeed)[2]).text(), "Me");

    // Online a fighter's counter may come after its first kill: the fighter's own name says who.
    ActorData* dan = Spawn("ActorBot", {20, 0, 0}, 6, 1);
    Frames(1);
    dan->displayName = "机器人 4";
    m->PostKillMessage(*me, 6, true);
    Frames(1);
    ASSERT_EQ(Live(T::LocalPlayerKilled).size(), 1u);
    EXPECT_EQ(Killer(Live(T::LocalPlayerKilled)[0]).text(), ScoreTableRow::ShownName("机器人 4"));
    EXPECT_EQ(Killer(Live(T::LocalPlayerKilled)[0]).color(), vfx->enemyNameColor);
    EXPECT_EQ(Victim(Live(T::LocalPlayerKilled)[0]).text(), "Me");

    // The local player knocked down: in the feed, with the knock-down template.
    m->PostKillMessage(*me, 3, false);
    Frames(1);
    ASSERT_EQ(Live(T::LocalPlayerKnockedDown).size(), 1u);
    EXPECT_EQ(Live(T::LocalPlayerKnockedDown)[0]->transform()->parent(), m->feedContainer.TryGet());
}

// In a match that knocks out, a hit on the local character's own receivers puts the knock-down in
// the feed.
TEST_F(KillFeed, TheLocalPlayerKnockedDownByAHitShowsInTheFeed) {
    Floor();
    Knockouts(true);
    Session::SetLocalPlayerId(kLocal);
    Session::SetLocalTeamId(kLocalTeam);
    ActorData* me = Player(kLocal, kLocalTeam, "Me", {0, 0, 0});
    Player(3, 1, "Bob", {4, 0, 0});
    Frames(2);
    // Small hits until the health reaches the knock-down reserve: one big one would go through it.
    for (int i = 0; i < 2000 && !me->IsKnocked(); ++i) {
        Hit(*me, "Body", 5, 3, 1, 0);
        Frames(1);
    }
    ASSERT_TRUE(me->IsKnocked());
    ASSERT_EQ(Live(T::LocalPlayerKnockedDown).size(), 1u);
    EXPECT_EQ(Live(T::LocalPlayerKnockedDown)[0]->transform()->parent(), m->feedContainer.TryGet());
    EXPECT_EQ(Live(T::KillFeed).size(), 0u);
}

}  // namespace
}  // namespace VDR::hudtest
