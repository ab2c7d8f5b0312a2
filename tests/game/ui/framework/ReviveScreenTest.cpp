// The revive screen with real characters: giving up while knocked dies with the player's own
// credit, and a press that lands after the revive in the same frame changes nothing.
#include <gtest/gtest.h>

#include <optional>

#include "game/actor/ActorStatsManager.h"
#include "game/core/EventsManager.h"
#include "game/match/PlayerSpawner.h"
#include "game/ui/framework/ReviveUiManager.h"
#include "tests/game/actor/ActorTest.h"

namespace actortest {
namespace {

class ReviveScreen : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
        Knockouts(true);
        revive = GameObject::Create("ReviveUi")->AddComponent<ReviveUiManager>();
        revive->knockedPanel = GameObject::Create("Knocked");
        local = Spawn("ActorBot", {0, 0, 0}, 5, 1);
        PlayerSpawner::SetLocalPlayer(local);
        Frames(2);
        EventsManager::AddActorKilledListener({this, &ReviveScreen::OnKilled});
    }
    void TearDown() override {
        EventsManager::RemoveActorKilledListener({this, &ReviveScreen::OnKilled});
        ActorTest::TearDown();
    }
    void OnKilled(ActorData& victim, int killer) {
        if (&victim == local) killerSeen = killer;
    }
    ReviveUiManager* revive = nullptr;
    ActorData* local = nullptr;
    std::optional<int> killerSeen;
};

TEST_F(ReviveScreen, GivingUpWhileKnockedCreditsThePlayerAndNotAfterTheRevive) {
    Hit(*local, "Body", 1, 77, 2, 900);  // the last attacker, who gets no credit for a give-up
    local->SetKnocked(true);
    EXPECT_TRUE(revive->knockedPanel->activeSelf());
    local->SetKnocked(false);  // revived in this frame, before the press lands
    revive->OnGiveUpButton();
    EXPECT_FALSE(killerSeen.has_value());
    EXPECT_FALSE(revive->knockedPanel->activeSelf());

    local->SetKnocked(true);
    revive->OnGiveUpButton();
    ASSERT_TRUE(killerSeen.has_value());
    EXPECT_EQ(*killerSeen, local->playerId);
    EXPECT_FALSE(revive->knockedPanel->activeSelf()) << "the death hides the knocked panel";
}

}  // namespace
}  // namespace actortest
