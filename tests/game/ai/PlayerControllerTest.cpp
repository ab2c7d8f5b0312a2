// The local player's controller with a scripted stick, look pad and camera: sprint, the target
// cone and its scores, aim assistance and its modes, and the revive calls and panel.
#include <algorithm>
#include <cmath>

#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/match/PlayerSpawner.h"
#include "game/ui/camera/GameCamera.h"
#include "game/ui/framework/ReviveUiManager.h"
#include "game/ui/input/InputManager.h"
#include "platform/engine/input/VirtualInput.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/system/Prefs.h"
#include "tests/game/abilities/AbilityKit.h"
#include "tests/game/ai/AiTest.h"

namespace aitest {
namespace {

// Turns a bot from the shared template into the local player, feeds it a scripted stick, camera
// and buttons, and reads the results from the controller's fields. Most tests call one controller
// method directly instead of running frames, since a frame could move the characters and spoil the
// exact distances and angles. The order is therefore to create the enemies, let Place start and
// position them, call Hold for the player and camera, and then make the call under test. The
// weapon in hand matters throughout, because cone and assistance differ between sword and bow.
constexpr int kRed = 1, kBlue = 2;
constexpr int kSword = 1, kShield = 2, kBow = 6;

class PlayerController : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        Floor();
        camera = GameObject::Create("GameCamera")->AddComponent<GameCamera>();
        revive = GameObject::Create("ReviveUi")->AddComponent<ReviveUiManager>();
        engine::VirtualInput::CreateAxis("h");
        engine::VirtualInput::CreateAxis("v");
        player = Spawn("ActorBot", {0, 0, 0}, 5, kRed);
        // Set before the first frames, so that the actor finds it when it starts and hands control
        // to the player's controller instead of the AI.
        player->actor->playerControlledOnStart = true;
        PlayerSpawner::SetLocalPlayer(player);
        Frames(2);
        pc = player->components->controllerPlayer.Get();
        // The tests work through pc, so they would prove nothing if another controller were in
        // charge.
        ASSERT_EQ(player->actor->GetCurrentController(), pc);
        Weapon(kSword, kShield);
    }
    // Adds a slot and selects the last one instead of replacing what is held: with three slots
    // after the add, index 2 is selected. Repeated calls pile up slots. A secondary of 0 goes with
    // the bow.
    void Weapon(int primary, int secondary) {
        ActorWeaponsManager& w = *player->components->weaponsManager;
        w.AddWeaponSlot(primary, secondary);
        w.SelectWeaponSlot(w.weaponSlotCount() - 1);
    }
    // Everyone back where the test wants them, no frame run since.
    void Hold(const Vector3& cameraAt, const Quaternion& cameraTurn = Quaternion::identity) {
        player->actorTransform->SetPositionAndRotation({0, 0, 0}, Quaternion::identity);
        camera->transform()->SetPositionAndRotation(cameraAt, cameraTurn);
        engine::Physics::SyncTransforms();
    }
    // Spawned 40 m farther along z to keep it away from the player while it starts. The wanted
    // place waits in pending, and the enemy stands there only after Place.
    ActorData* Enemy(const Vector3& at) {
        ActorData* e = Spawn("ActorNpcEnemy", {at.x, 0, at.z + 40}, -2000001, kBlue);
        pending.push_back({e, at});
        return e;
    }
    // Starts the enemies made so far and puts them in place.
    void Place() {
        // The start frames come first, since the characters may move during them. For the same
        // reason Hold belongs after this call. The list is not emptied, so a second call would put
        // earlier enemies back as well.
        Frames(2);
        for (const auto& [e, at] : pending)
            e->actorTransform->SetPositionAndRotation(at, Quaternion::identity);
        engine::Physics::SyncTransforms();
    }
    // Values beyond 1 are meant: they stand for a stick dragged past its radius.
    void Stick(float h, float v) {
        engine::VirtualInput::SetAxis("h", h);
        engine::VirtualInput::SetAxis("v", v);
    }
    GameCamera* camera = nullptr;
    ReviveUiManager* revive = nullptr;
    ActorData* player = nullptr;
    ActorControllerPlayer* pc = nullptr;
    std::vector<std::pair<ActorData*, Vector3>> pending;
};

TEST_F(PlayerController, SprintWantsTheStickDraggedBeyondTwoRadiiStraightAhead) {
    struct Case {
        float h, v;
        bool sprint;
    };
    // The limit itself is not enough, as 2 fails. A drag of (2, 2) is 2.8 long but 45 degrees off,
    // while (0.3, 2.2) is 2.2 long and about 8 degrees off, which still counts as straight.
    for (const Case c : {Case{0, 2.5f, true}, Case{0, 2, false}, Case{2, 2, false}, Case{0.3f, 2.2f, true}}) {
        Stick(c.h, c.v);
        pc->Tick();
        EXPECT_EQ(pc->controlSprintIntention, c.sprint) << c.h << " " << c.v;
    }
    EXPECT_TRUE(pc->sprintRequested);
    // Released stick and no intention: the look stays.
    Stick(1, 0);
    pc->Tick();
    const Vector3 look = pc->lookAngles;
    Stick(0, 0);
    pc->Tick();
    EXPECT_EQ(pc->lookAngles, look);
    EXPECT_EQ(pc->moveDirection, Vector3::zero);
}

TEST_F(PlayerController, AMeleeConeOf30DegreesHoldsBelowSquaredDistance40Only) {
    // 18.4 degrees off the camera's axis: inside the close melee cone, outside the normal one.
    ActorData* e = Enemy({2, 0, 6});
    Place();
    Hold({0, 0.01f, 0});
    pc->FindTarget();
    EXPECT_EQ(pc->targetData, nullptr) << "squared distance exactly 40: 15 degrees";
    // Scaling both coordinates by this root makes the squared distance 39.9 and leaves the angle
    // at 18.4 degrees, so the distance alone changes the outcome.
    const float s = std::sqrt(39.9f / 40.0f);
    e->actorTransform->SetPosition({2 * s, 0, 6 * s});
    engine::Physics::SyncTransforms();
    pc->FindTarget();
    EXPECT_EQ(pc->targetData, e) << "39.9: 30 degrees";
    EXPECT_FALSE(pc->targetFromAim);
}

TEST_F(PlayerController, ACrosshairOnTheCachedColliderStillTakesItsActor) {
    Weapon(kBow, 0);
    ActorData* e = Enemy({0, 0, 8});
    Place();
    Hold({0, 1, -1});
    // The collider is known while targetData is still empty. A search that stopped at an unchanged
    // collider would leave the player without a target.
    pc->targetCollider = engine::Ref<engine::Collider>(e->collider.TryGet());  // cached by an earlier search
    pc->FindTarget();
    EXPECT_EQ(pc->targetData, e);
    EXPECT_TRUE(pc->targetFromAim);
    EXPECT_TRUE(pc->crosshairOnValidTarget);
}

TEST_F(PlayerController, AnAngleScoresFiveTimesWorseBelowPriorityOneAndTheConeEndsAt100Metres) {
    Weapon(kBow, 0);
    ActorData* plain =
        Enemy({8 * std::sin(10 * engine::Mathf::Deg2Rad), 0, 8 * std::cos(10 * engine::Mathf::Deg2Rad)});
    ActorData* low =
        Enemy({-8 * std::sin(4 * engine::Mathf::Deg2Rad), 0, 8 * std::cos(4 * engine::Mathf::Deg2Rad)});
    // Both far enemies stand beyond the floor, which ends 30 m out; they stay up because no frame
    // runs after Place. The second is about 100.001 m away, just past the limit.
    ActorData* edge = Enemy({0, 0, 100});
    ActorData* beyond = Enemy({0.5f, 0, 100});
    Place();
    low->actorTargetPriority = 0.5f;
    Hold({0, 0.01f, 0});
    pc->FindTarget();
    EXPECT_EQ(pc->targetData, plain) << "4 x 5 is worse than 10";
    // Looks at the candidates of the latest search, so it tells who was weighed, not who won.
    auto considered = [&](ActorData* a) {
        return std::find(pc->targetCandidates.begin(), pc->targetCandidates.end(), a) !=
               pc->targetCandidates.end();
    };
    EXPECT_TRUE(considered(edge)) << "exactly 100 m";
    EXPECT_FALSE(considered(beyond));
    low->actorTransform->SetPosition(
        {-8 * std::sin(1.9f * engine::Mathf::Deg2Rad), 0, 8 * std::cos(1.9f * engine::Mathf::Deg2Rad)});
    engine::Physics::SyncTransforms();
    pc->ClearTarget();  // else the kept target skips the search
    pc->FindTarget();
    EXPECT_EQ(pc->targetData, low) << "1.9 x 5 beats 10";
}

TEST_F(PlayerController, AssistanceNudgesFromTheSecondFrameAndSnapsAtCloseMeleeRange) {
    Weapon(kBow, 0);
    ActorData* e = Enemy({1, 0, 5});
    Place();
    // The target lies about 7.1 degrees to the right (1 across, 8 ahead) and the camera is turned
    // by 5, which leaves roughly 2 degrees to correct.
    Hold({0, 1.5f, -3}, Quaternion::Euler(0, 5, 0));
    pc->SetTarget(*e);
    EXPECT_EQ(pc->ComputeAimAssist(), Vector3::zero) << "a new target: no nudge on its first frame";
    EXPECT_FALSE(pc->aimAssistActive);
    const Vector3 nudge = pc->ComputeAimAssist();
    ASSERT_TRUE(pc->aimAssistActive);
    EXPECT_FLOAT_EQ(pc->assistStrength, 0.2f) << "frame time x 10";
    // The nudge runs against the error and takes a fifth of it in this frame.
    EXPECT_EQ(nudge, -pc->assistAngleError * 0.2f);
    EXPECT_EQ(pc->GetTargetActorId(), e->actorId) << "named while the aim is on it";
    // Close with a melee weapon and locked on: the whole error goes in one frame.
    Weapon(kSword, kShield);
    player->actorTransform->SetPosition({0, 0.5f, 0});  // the target's centre within a metre
    e->actorTransform->SetPosition({0.1f, 0, 0});
    engine::Physics::SyncTransforms();
    // Brings assistAimPoint up to date after the move, as the camera is aimed from it next.
    pc->ComputeAimAssist();
    camera->transform()->SetRotation(
        Quaternion::LookRotation(pc->assistAimPoint - camera->transform()->position()) *
        Quaternion::Euler(0, 2, 0));
    pc->ComputeAimAssist();  // within 4 degrees: locks
    // The lock from the call before is what raises the speed. A frame of 0.02 s x 1001 gives about
    // 20, and the strength is capped at 1, so the correction does not overshoot.
    const Vector3 snap = pc->ComputeAimAssist();
    EXPECT_TRUE(pc->assistLocked);
    EXPECT_FLOAT_EQ(pc->assistSpeed, 1001);
    EXPECT_FLOAT_EQ(pc->assistStrength, 1);
    EXPECT_EQ(snap, -pc->assistAngleError);
}

TEST_F(PlayerController, AutoAimModesAndAbilitiesDecideWhetherAssistanceApplies) {
    ActorAbilitiesManager& abilities = *player->components->abilitiesManager;
    abilitytest::AbilityKit kit;
    ItemDataAbilityMelee meleeItem;
    meleeItem.itemId = 902;
    Ability& plain = kit.Give(*player, 901);
    Ability& melee = abilitytest::AbilityKit::Give(*player, meleeItem);
    struct Case {
        int mode;
        bool melee, abilityInUse, abilityMelee, abilityAutoAim, enabled;
    };
    // Mode 2 switches assistance off, and mode 1 leaves it to ranged attacks. An ability in use
    // counts instead of the weapon: in mode 1 a sword with the plain ability is assisted, a bow
    // with the melee one is not. An ability without auto aim refuses it even in mode 0, and the
    // unknown mode 9 acts like 0.
    for (const Case c : {
             Case{0, true, false, false, true, true},
             Case{2, false, false, false, true, false},
             Case{1, true, false, false, true, false},
             Case{1, false, false, false, true, true},
             Case{1, true, true, false, true, true},
             Case{1, false, true, true, true, false},
             Case{0, false, true, false, false, false},
             Case{9, true, false, false, true, true},
         }) {
        engine::Prefs::SetInt("AUTO_AIM_MODE", c.mode);
        Weapon(c.melee ? kSword : kBow, c.melee ? kShield : 0);
        Ability& current = c.abilityMelee ? melee : plain;
        // Written in each round, because the rows share the two abilities and would otherwise
        // inherit the previous setting.
        current.playerAutoAim = c.abilityAutoAim;
        abilities.anyAbilityActive = c.abilityInUse;
        abilities.currentAbility = c.abilityInUse ? &current : nullptr;
        EXPECT_EQ(pc->IsAimAssistEnabled(), c.enabled)
            << c.mode << c.melee << c.abilityInUse << c.abilityMelee;
    }
}

TEST_F(PlayerController, TheRevivePanelShowsOnlyForAKnockedTeammateRightAhead) {
    player->canRevive = true;
    ActorData* mate = Spawn("ActorNpcEnemy", {0, 0, 40}, 5, kRed);
    Frames(2);
    // Moved after the start frames to 1 m ahead of the player, on the camera's axis.
    mate->actorTransform->SetPosition({0, 0, 1});
    Hold({0, 1.5f, -2});
    mate->SetKnocked(true);
    pc->ReviveCheck();
    EXPECT_TRUE(revive->revivePanelShown);
    player->components->abilitiesManager->anyAbilityActive = true;
    pc->ReviveCheck();
    EXPECT_FALSE(revive->revivePanelShown) << "an ability is in use";
    // Each condition is undone before the next is tried, so a hidden panel has a single cause.
    player->components->abilitiesManager->anyAbilityActive = false;
    camera->transform()->SetRotation(Quaternion::Euler(0, 40, 0));
    pc->ReviveCheck();
    EXPECT_FALSE(revive->revivePanelShown) << "not in front of the camera";
    camera->transform()->SetRotation(Quaternion::identity);
    player->SetKnocked(true);
    pc->ReviveCheck();
    EXPECT_FALSE(revive->revivePanelShown) << "never while knocked";
}

TEST_F(PlayerController, AKnockedPlayerCallsABotSimulatedHereNeverAHumanTeammate) {
    // Another player id but the same team, and that is enough to be called.
    ActorData* bot = Spawn("ActorNpcEnemy", {0, 0, 40}, 6, kRed);
    Frames(2);
    bot->canRevive = true;
    bot->actorTransform->SetPosition({3, 0, 0});
    Hold({0, 1.5f, -2});
    player->SetKnocked(true);
    EXPECT_EQ(pc->FindReviver(), bot);
    bot->isHuman = true;
    EXPECT_EQ(pc->FindReviver(), nullptr);
    // Human again set to false, so that the missing ownership alone rules the bot out.
    bot->isHuman = false;
    bot->isMine = false;
    EXPECT_EQ(pc->FindReviver(), nullptr) << "simulated on another client";
}

TEST_F(PlayerController, ButtonsReachTheControllerOnlyWhileItListens) {
    InputManager::ShootButton().Raise(true);
    EXPECT_TRUE(pc->shootingIntentionManual);
    InputManager::BlockButton().Raise(true);
    EXPECT_TRUE(pc->blockingIntentionManual);
    pc->SetInputSubscribed(true);  // a second subscription adds nothing
    // Were the handler added twice, a single press would reach the controller twice.
    EXPECT_EQ(InputManager::ShootButton().count(), 1u);
    pc->SetInputSubscribed(false);
    // The release goes unheard, so the intention keeps the value from the earlier press.
    InputManager::ShootButton().Raise(false);
    EXPECT_TRUE(pc->shootingIntentionManual);
}

}  // namespace
}  // namespace aitest
