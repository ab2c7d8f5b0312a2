// The revive screen with real characters: giving up while knocked dies with the player's own
// credit, a press that lands after the revive in the same frame changes nothing, and the revive
// button reaches the player's revive ability.
#include <gtest/gtest.h>

#include <optional>

#include "game/actor/ActorControllerPlayer.h"
#include "game/actor/ActorStatsManager.h"
#include "game/core/EventsManager.h"
#include "game/match/PlayerSpawner.h"
#include "game/ui/camera/GameCamera.h"
#include "game/ui/framework/ReviveUiManager.h"
#include "platform/engine/input/VirtualInput.h"
#include "platform/engine/physics/Physics.h"
#include "tests/game/actor/ActorTest.h"

namespace actortest {
namespace {

// Runs the revive screen against a spawned character registered as the local player, and records
// who is credited if that character dies. Only the knocked panel is wired up, so these tests say
// nothing about the revive panel.
class ReviveScreen : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
        Knockouts(true);
        revive = GameObject::Create("ReviveUi")->AddComponent<ReviveUiManager>();
        revive->knockedPanel = GameObject::Create("Knocked");
        camera = GameObject::Create("GameCamera")->AddComponent<GameCamera>();
        engine::VirtualInput::CreateAxis("h");
        engine::VirtualInput::CreateAxis("v");
        local = Spawn("ActorBot", {0, 0, 0}, 5, 1);
        // Set before the frames below, so that the bot is under player control once it has
        // started. The revive test asserts this before it presses the button.
        local->actor->playerControlledOnStart = true;
        PlayerSpawner::SetLocalPlayer(local);
        Frames(2);
        EventsManager::AddActorKilledListener({this, &ReviveScreen::OnKilled});
    }
    void TearDown() override {
        // The listener holds a pointer to this fixture. It must be removed with the same object
        // and method before the fixture is destroyed, or a later kill would call into freed
        // memory.
        EventsManager::RemoveActorKilledListener({this, &ReviveScreen::OnKilled});
        ActorTest::TearDown();
    }
    // Other characters' deaths are ignored. The optional keeps "nobody died" apart from any killer
    // id, 0 included.
    void OnKilled(ActorData& victim, int killer) {
        if (&victim == local) killerSeen = killer;
    }
    GameCamera* camera = nullptr;
    ReviveUiManager* revive = nullptr;
    ActorData* local = nullptr;
    std::optional<int> killerSeen;
};

TEST_F(ReviveScreen, GivingUpWhileKnockedCreditsThePlayerAndNotAfterTheRevive) {
    Hit(*local, "Body", 1, 77, 2, 900);  // the last attacker, who gets no credit for a give-up
    local->SetKnocked(true);
    EXPECT_TRUE(revive->knockedPanel->activeSelf());
    local->SetKnocked(false);  // revived in this frame, before the press lands
    // No frame has run since the revive, so the button must check the character's present state
    // and not rely on the panel having been open.
    revive->OnGiveUpButton();
    EXPECT_FALSE(killerSeen.has_value());
    EXPECT_FALSE(revive->knockedPanel->activeSelf());

    local->SetKnocked(true);
    revive->OnGiveUpButton();
    ASSERT_TRUE(killerSeen.has_value());
    // Giving up counts as the player's own doing, so the id is the victim's and not that of the
    // attacker who landed the hit above.
    EXPECT_EQ(*killerSeen, local->playerId);
    EXPECT_FALSE(revive->knockedPanel->activeSelf()) << "the death hides the knocked panel";
}

TEST_F(ReviveScreen, TheReviveButtonUsesTheContentsReviveAbilityOnAKnockedTeammateAhead) {
    ActorData* mate = Spawn("ActorBot", {0, 0, 40}, 6, 1);
    Frames(2);
    ASSERT_EQ(local->actor->GetCurrentController(), local->components->controllerPlayer.Get());
    local->canRevive = true;
    mate->actorTransform->SetPosition({0, 0, 1});
    // With no rotation the player faces along +z, so the teammate at z = 1 is straight ahead and
    // one unit away.
    local->actorTransform->SetPositionAndRotation({0, 0, 0}, Quaternion::identity);
    // Both characters were moved through their transforms. Physics queries could still find them
    // at their old places until this sync.
    engine::Physics::SyncTransforms();
    // Half of the knock reserve leaves the teammate with health to lose, so it is knocked and not
    // dead when the ability starts.
    mate->SetHealth(mate->GetHealthKnockReserve() * 0.5f);
    mate->SetKnocked(true);
    revive->OnReviveButton();
    int frames = 0;
    // Reviving takes time, so the loop stops at the first frame in which the teammate is up. The
    // limit of 300 turns a revive that never comes into a failed check instead of an endless run.
    while (mate->IsKnocked() && frames < 300) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(mate->IsKnocked()) << "revived by the ability, after " << frames << " frames";
}

}  // namespace
}  // namespace actortest
