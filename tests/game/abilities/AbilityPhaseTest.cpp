// The phase machine of one use at fixed frames on a real character: preparation, action, fire,
// recovery and cooldown, the ring and camera of the local player, fire events and resets.
#include <vector>

#include "game/actor/ActorController.h"
#include "game/combat/abilities/AbilityProgressVisualizer.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/match/PlayerSpawner.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/Runtime.h"
#include "tests/game/abilities/AbilityTest.h"

namespace abilitytest {
namespace {

constexpr float kDt = 0.0625f;  // exact in binary, so timer frames are exact too

struct Timeline {
    const char* name;
    float preparation, actionDelay, recovery, attackSpeed;
    int eventAfter = -1;  // "OnAbilityFire" raised after this frame
    int resetAfter = -1;  // all active abilities reset after this frame
    // Expected: first frame in Action, of the fire, of the return to Idle, of readiness again (-1:
    // never), the ring during preparation, and the camera and aiming modes right after the start.
    int action, fire, idle, ready;
    bool ring;
    int camera, aiming;
};

class AbilityPhases : public AbilityTest {
protected:
    void SetUp() override {
        AbilityTest::SetUp();
        Floor();
        camera = GameObject::Create("Camera")->AddComponent<GameCamera>();
        GameObject* hud = GameObject::Create("Ring");
        ring = GameObject::Create("Fill");
        ring->transform()->SetParent(hud->transform(), false);
        ring->SetActive(false);
        hud->AddComponent<AbilityProgressVisualizer>()->vizualizerGo = ring;
        actor = Spawn("ActorNpcEnemy", {0, 0, 0}, 5, 1);
        Frames(1);
        PlayerSpawner::SetLocalPlayer(actor);
    }
    GameCamera* camera = nullptr;
    GameObject* ring = nullptr;
    ActorData* actor = nullptr;
};

TEST_F(AbilityPhases, OneUseRunsItsPhasesAtTheFramesItsTimersGive) {
    // Frames count from the start of the use (frame 0); the ability's own tick runs once a frame.
    const Timeline rows[] = {
        // attackSpeed 30: 32 frames (2 s) of cooldown after the fire; 0.5 s of preparation shows no ring.
        {"0.5 s preparation, 2 s cooldown", 0.5f, 0.25f, 0, 30, -1, -1, 9, 14, 14, 47, false, 2, 1},
        // 1 s of preparation shows the ring; attackSpeed 0 keeps the template's 3 s cooldown.
        {"1 s preparation, recovery", 1.0f, 0.25f, 0.125f, 0, -1, -1, 17, 22, 24, 73, true, 2, 1},
        // No preparation: the action begins at the first tick, without aim or camera modes.
        {"no preparation", 0, 0.25f, 0, 60, -1, -1, 1, 6, 6, 23, false, 0, 0},
        // actionDelay 0: the action waits for the animation's fire event.
        {"fire by event", 0.5f, 0, 0, 30, 20, -1, 9, 20, 21, 54, false, 2, 1},
        // No event comes: the watchdog resets the use after 1 s in the action; nothing spent.
        {"watchdog", 0.5f, 0, 0, 30, -1, -1, 9, -1, 26, 27, false, 2, 1},
        // The event right after the timer's fire spends nothing more.
        {"timer and event", 0, 0.25f, 0.5f, 60, 6, -1, 1, 6, 14, 31, false, 0, 0},
        // A reset while preparing: idle at once and ready the next frame (it never fired).
        {"reset in preparation", 1.0f, 0.25f, 0, 30, -1, 3, -1, -1, 3, 4, true, 2, 1},
    };
    int nextId = 100;
    for (const Timeline& row : rows) {
        SCOPED_TRACE(row.name);
        ItemDataAbility item = Item(nextId++, 10, row.attackSpeed);
        Ability* ability = MakeAbility<Ability>(*actor, item, [&](Ability& a) {
            a.preparationTime = row.preparation;
            a.actionDelay = row.actionDelay;
            a.recoveryTime = row.recovery;
            a.maxActionTime = 1;
            a.aimingMode = AimingMode::Allies;
        });
        ability->SetCharges(5);
        engine::Runtime::Step(kDt);  // the first tick makes it ready
        ASSERT_TRUE(ability->isReady);
        ASSERT_TRUE(ability->CanUse());

        ActorController* controller = actor->actor->GetCurrentController();
        ASSERT_NE(controller, nullptr);
        ability->Activate();
        EXPECT_EQ(int(camera->cameraMode), row.camera);
        EXPECT_EQ(controller->aimingMode, row.aiming);

        int action = -1, fire = -1, idle = -1, ready = -1, fires = 0;
        bool ringSeen = false;
        for (int frame = 1; frame <= 120 && ready < 0; ++frame) {
            engine::Runtime::Step(kDt);
            if (frame == row.eventAfter) ability->OnAbilityFire();
            if (frame == row.resetAfter) actor->components->abilitiesManager->ResetActiveAbilities();
            if (action < 0 && ability->phase == AbilityPhase::Action) action = frame;
            if (ability->phase == AbilityPhase::Preparation) ringSeen = ringSeen || ring->activeInHierarchy();
            if (fire < 0 && ability->charges < 5) fire = frame;
            fires = 5 - ability->charges;
            if (idle < 0 && !ability->isActive) idle = frame;
            if (idle >= 0 && ready < 0 && ability->isReady) ready = frame;
        }
        EXPECT_EQ(action, row.action);
        EXPECT_EQ(fire, row.fire);
        EXPECT_EQ(fires, row.fire < 0 ? 0 : 1);
        EXPECT_EQ(idle, row.idle);
        EXPECT_EQ(ready, row.ready);
        EXPECT_EQ(ringSeen, row.ring);
        EXPECT_FALSE(ring->activeInHierarchy()) << "hidden once the use ended";
        EXPECT_EQ(camera->cameraMode, CameraMode::Regular) << "the camera is back to Regular";
        EXPECT_EQ(controller->aimingMode, controller->aimingModeDefault);
        // A second event after the use ended spends nothing either.
        EXPECT_FALSE(ability->OnAbilityFire());
        EXPECT_EQ(5 - ability->charges, fires);
    }
}

}  // namespace
}  // namespace abilitytest
