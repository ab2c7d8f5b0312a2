// The weapons manager on real characters: slots from the templates, switching, the aim override,
// ammunition states by slot key, the replicated drawn ids of a remote copy and the AI's choice.
#include <algorithm>

#include "tests/game/actor/ActorTest.h"

#include "game/actor/ActorController.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/BallisticsManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/scene/GroundHitPsEmitter.h"
#include "game/scene/SceneParticleSystemsContainer.h"
#include "game/ui/camera/GameCamera.h"
#include "game/ui/hud/WeaponStateVisualizer.h"
#include "platform/engine/anim/AnimationEvent.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace weapontest {
namespace {

using namespace actortest;

// Fixture for the tests below. Most of them begin with Npc(), which spawns the character, starts
// it and leaves its ActorData in data; data is null until then, and the ActorBot test, which
// spawns its own character, leaves it null.
class WeaponsManager : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // The dropped sword in the death test comes to rest on this floor; without it the model
        // would go on falling past that test's lower bound.
        Floor();
    }
    // An NPC enemy (sword and shield, then a bow), started.
    ActorWeaponsManager& Npc(bool mine = true) {
        ActorData* d = Spawn("ActorNpcEnemy", {0, 0, 0}, -2000000, 1);
        // Ownership has to be set before the first frame, because the character starts in that
        // frame as either the owner's or a remote copy. Npc(false) relies on this, and its test
        // asserts that data->isMine came out false.
        d->GetComponent<ActorNetworkAgent>()->viewIsMine = mine;
        Frames(1);
        data = d;
        return *d->components->weaponsManager;
    }
    // Tells where a weapon's model hangs, by the name of its parent transform. A missing or
    // inactive model gives "hidden" and an active one without a parent gives "none", so a dropped
    // weapon and a hidden one stay distinct. It reads the model's own active flag, not that of its
    // parents.
    static std::string SocketOf(const Weapon* w) {
        const engine::Transform* model = w->weaponModel.TryGet();
        if (!model || !model->gameObject()->activeSelf()) return "hidden";
        return model->parent() ? model->parent()->name() : "none";
    }
    ActorData* data = nullptr;
};

// Slot 0 holds sword 1 with shield 2 and slot 1 holds bow 11. Later tests build on these ids and
// on the next added slot getting index 2.
TEST_F(WeaponsManager, AnNpcDrawsItsFirstPackAndStowsTheRestOnTheirSockets) {
    ActorWeaponsManager& m = Npc();
    ASSERT_EQ(m.weaponSlotCount(), 2);
    EXPECT_TRUE(m.weaponsReady);
    EXPECT_EQ(m.currentPrimaryId(), 1);
    EXPECT_EQ(m.currentSecondaryId(), 2);
    EXPECT_TRUE(m.canBlock) << "the shield's type blocks";
    EXPECT_EQ(SocketOf(m.primaryWeapon()), "RightHand");
    EXPECT_EQ(SocketOf(m.secondaryWeapon()), "LeftHandGrip");
    EXPECT_EQ(SocketOf(m.weaponSlots()[1]->WeaponPrimary()), "BackPrimary");
    EXPECT_EQ(m.GetRangedAmmo(), m.weaponSlots()[1]->WeaponPrimary()->GetAmmo());

    // The counter is read after start-up, so switches made while starting do not matter and the
    // comparison covers the repeated EquipWeapons call alone.
    const int clears = m.attackActionClears();
    m.EquipWeapons(1, 2);
    EXPECT_EQ(m.attackActionClears(), clears) << "the drawn pair does not switch again";
    m.SelectWeaponSlot(1);
    EXPECT_EQ(m.currentPrimaryId(), 11);
    EXPECT_EQ(SocketOf(m.primaryWeapon()), "LeftHand") << "the bow's type holds it in the left hand";
    EXPECT_EQ(SocketOf(m.weaponSlots()[0]->WeaponPrimary()), "BackPrimary");
    // With two slots the valid indices are 0 and 1, so 5 must leave the bow in slot 1 drawn.
    m.SelectWeaponSlot(5);
    EXPECT_EQ(m.currentSlotIndex(), 1) << "an index beyond the slots does nothing";
}

TEST_F(WeaponsManager, TheAimOverrideRefusesSwitchesAndFire) {
    ActorWeaponsManager& m = Npc();
    // The range of 30 and the speed of 40 come back from GetAimRange and GetProjectileSpeed while
    // the override is on; GetWeaponRange still answers from the drawn weapon.
    m.SetAiming(true, true, 30, 40, {0, -9.81f, 0});
    EXPECT_FALSE(m.SelectSlotByPrimaryId(11)) << "refused: the drawn primary is still the sword";
    EXPECT_EQ(m.currentPrimaryId(), 1);
    EXPECT_EQ(m.GetAimRange(), 30);
    EXPECT_EQ(m.GetProjectileSpeed(), 40);
    EXPECT_EQ(m.GetWeaponRange(), m.primaryWeapon()->fireRange) << "the override leaves the weapon range";
    m.attackInput = true;
    Frames(20);
    EXPECT_FALSE(m.primaryWeapon()->isTriggerHeld());
    EXPECT_FALSE(m.firing());
    // Ending the override and repeating the same call shows that the refusal above came from the
    // override and not from a missing slot. Id 99 then covers the other reason for false.
    m.SetAiming(false, false, 0, 0, {});
    EXPECT_TRUE(m.SelectSlotByPrimaryId(11));
    EXPECT_FALSE(m.SelectSlotByPrimaryId(99)) << "no slot holds it";
}

TEST_F(WeaponsManager, NoAttackWhileARollSuppressesIt) {
    ActorWeaponsManager& m = Npc();
    // The wish is set on the controller, not on attackInput, since the controller passes it on
    // anew in each frame. It stays set throughout, so the suppression flag is the one thing that
    // changes between the two checks.
    data->components->controllerAi->shootingIntentionAuto = true;  // the bot's wish, handed on each frame
    m.attackSuppressed = true;  // as the animation manager sets it when a roll starts
    Frames(20);
    EXPECT_FALSE(m.primaryWeapon()->isTriggerHeld());
    EXPECT_FALSE(m.firing());
    m.attackSuppressed = false;  // the roll's root motion ended
    Frames(1);
    EXPECT_TRUE(m.primaryWeapon()->isTriggerHeld()) << "the held attack input fires again";
}

TEST_F(WeaponsManager, AmmunitionStatesBySlotKey) {
    ActorWeaponsManager& m = Npc();
    m.AddWeaponSlot(12, 13);  // crossbow and throwing daggers, both counting
    Weapon* crossbow = m.weaponSlots()[2]->WeaponPrimary();
    Weapon* daggers = m.weaponSlots()[2]->WeaponSecondary();
    ASSERT_TRUE(crossbow && daggers);
    // A key is the slot index times ten plus the hand, 0 for primary and 1 for secondary: 20 is
    // slot 2's primary and 21 its secondary. There are three slots here, so 35 and 90 would point
    // at slots 3 and 9, which do not exist.
    m.SetPendingWeaponStates({{20, 3}, {21, 5}, {35, 9}, {90, 1}});
    EXPECT_EQ(crossbow->GetAmmo(), 3);
    EXPECT_EQ(daggers->GetAmmo(), 5) << "key 21 is slot 2's secondary";
    EXPECT_TRUE(m.PendingWeaponStates().empty()) << "key 35 and a slot beyond the list are dropped";
    // Taking one from an empty weapon must stop at 0. A count of -1 squeezed into an unsigned byte
    // would read as 255, a nearly full weapon on the receiving side.
    daggers->SetAmmo(0);
    daggers->AddAmmo(-1);
    // The sword, shield and bow in slots 0 and 1 must add no entries, so the result holds just the
    // two keys of slot 2.
    const auto states = m.CollectWeaponStates();
    const ActorWeaponsManager::WeaponStates expected{{20, 3}, {21, 0}};
    EXPECT_EQ(states, expected) << "only counting weapons; an empty one sends 0, never 255";
}

TEST_F(WeaponsManager, ARemoteCopyFollowsTheReplicatedIdsWithoutGrowingItsSlots) {
    ActorWeaponsManager& m = Npc(false);
    auto* agent = data->GetComponent<ActorNetworkAgent>();
    ASSERT_FALSE(data->isMine);
    agent->SetDrawnWeapons(0, 0);
    Frames(2);
    EXPECT_EQ(m.currentPrimaryId(), 1) << "ids (0, 0) never switch a copy";
    // Bow 11 is already in slot 1, so the copy switches to that slot and the count stays at 2.
    agent->SetDrawnWeapons(11, 0);
    Frames(1);
    EXPECT_EQ(m.currentPrimaryId(), 11);
    EXPECT_EQ(m.weaponSlotCount(), 2);
    agent->SetDrawnWeapons(999, 0);
    // The unknown id stays offered for five frames, so a message logged per frame would be counted
    // five times below.
    Frames(5);
    EXPECT_EQ(m.currentPrimaryId(), 11) << "an id naming no weapon item is ignored";
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.find("999/0 name no weapon") != l.npos; }),
              1)
        << "said once, not every frame it stays offered";
    // None of these ids is a primary in the copy's two own slots. The first one adds a third slot
    // and the later ones refill it; going back to 3 and 4 at the end shows that an earlier id is
    // drawn again without a further slot.
    for (int id : {3, 4, 5, 14, 3, 4}) {
        agent->SetDrawnWeapons(id, 0);
        Frames(1);
        EXPECT_EQ(m.currentPrimaryId(), id);
        ASSERT_NE(m.primaryWeapon(), nullptr);
        EXPECT_EQ(m.primaryWeapon()->id(), id);
    }
    EXPECT_EQ(m.weaponSlotCount(), 3) << "unknown pairs share one remote slot";
    agent->attack = true;
    Frames(1);
    EXPECT_TRUE(m.primaryWeapon()->isTriggerHeld()) << "the copy's trigger is the replicated attack flag";
}

// The two slots hold weapons with the same ids, so an id cannot tell them apart. The test
// therefore asks each slot's own weapon object whether it is drawn.
TEST_F(WeaponsManager, APlayerWithTheSamePairInBothSetsDrawsOnlyTheChosenSlot) {
    ActorData* d = Spawn("ActorBot", {0, 0, 0}, -1000000, 1);
    Frames(1);
    ActorWeaponsManager& m = *d->components->weaponsManager;
    ASSERT_EQ(m.weaponSlotCount(), 2);
    EXPECT_EQ(m.currentSlotIndex(), 0);
    EXPECT_TRUE(m.weaponSlots()[0]->WeaponPrimary()->isDrawn());
    EXPECT_FALSE(m.weaponSlots()[1]->WeaponPrimary()->isDrawn());
}

TEST_F(WeaponsManager, ChooseBestWeaponSlotRatings) {
    ActorWeaponsManager& m = Npc();
    const Weapon& sword = *m.weaponSlots()[0]->WeaponPrimary();
    const Weapon& bow = *m.weaponSlots()[1]->WeaponPrimary();
    // One call of RateWeapon with the rating expected from it; what names the row when it fails.
    struct Case {
        const char* what;
        const Weapon* weapon;
        float distance, pathLength;
        WeaponArchType preferred;
        bool band, state;
        float rating;
    };
    const float swordReach = sword.fireRange * 0.9f;
    // A rating of 1 is a good fit, 0.2 a poor one and 0.1 a target out of range. With melee
    // preferred, a target at 10 m over a path of 5 favours the bow, while a path of 1 favours the
    // sword. With the band on, the bow fits at 0.4 of its range but not at 0.6. The fall-off row
    // takes its expected value from the curve at 0.9, the distance divided by the range.
    const Case cases[] = {
        {"melee in reach", &sword, swordReach - 0.1f, 1, WeaponArchType::Melee, false, true, 1},
        {"melee out of reach, long path", &sword, 10, 5, WeaponArchType::Melee, false, true, 0.2f},
        {"ranged, long path", &bow, 10, 5, WeaponArchType::Melee, false, true, 1},
        {"melee, short path, no band", &sword, 10, 1, WeaponArchType::Melee, false, true, 1},
        {"ranged, short path, no band", &bow, 10, 1, WeaponArchType::Melee, false, true, 0.2f},
        {"ranged inside its band", &bow, bow.fireRange * 0.4f, 1, WeaponArchType::Melee, true, true, 1},
        {"ranged outside its band", &bow, bow.fireRange * 0.6f, 1, WeaponArchType::Melee, true, true, 0.2f},
        {"beyond range", &bow, bow.fireRange * 2, 1, WeaponArchType::Ranged, false, true, 0.1f},
        {"within range", &bow, 10, 1, WeaponArchType::Ranged, false, true, 1},
        {"closer than the longest melee reach", &bow, 1, 1, WeaponArchType::Ranged, false, true, 0.2f},
        {"the bow's fall-off near its range", &bow, bow.fireRange * 0.9f, 1, WeaponArchType::Ranged, false,
         true, BallisticsManager::GetInstance()->GetBallisticsCurve(1).Evaluate(0.9f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(m.RateWeapon(c.distance, c.pathLength, c.preferred, c.band, c.state, *c.weapon), c.rating,
                    1e-5)
            << c.what;
    // The player's form: a target at 20 m picks the bow; a second call changes nothing.
    EXPECT_TRUE(m.ChooseBestWeaponSlot(20, 1, WeaponArchType::Ranged, false, true));
    EXPECT_EQ(m.currentPrimaryId(), 11);
    // The result says whether a switch took place, so the same target gives false once the bow is
    // drawn.
    EXPECT_FALSE(m.ChooseBestWeaponSlot(20, 1, WeaponArchType::Ranged, false, true));
    // The path of 1 is short, so the sword rates 1 here whether or not 1 m lies within its reach,
    // and the bow loses.
    EXPECT_TRUE(m.ChooseBestWeaponSlot(1, 1, WeaponArchType::Melee, false, true));
    EXPECT_EQ(m.currentPrimaryId(), 1);
}

TEST_F(WeaponsManager, AFireEventSpendsTheShotWithOrWithoutShotData) {
    ActorWeaponsManager& m = Npc();
    m.AddWeaponSlot(12, 0);
    // The new slot comes after the NPC's own two, hence index 2.
    m.SelectWeaponSlot(2);
    Weapon& crossbow = *m.primaryWeapon();
    ASSERT_EQ(crossbow.GetAmmo(), 10);
    engine::AnimationEvent plain;
    plain.functionName = "OnWeaponFire";
    m.OnWeaponFire(plain);
    EXPECT_EQ(crossbow.GetAmmo(), 9);
    engine::AnimationEvent withData = plain;
    withData.stringParameter = R"({"s":1,"d":1.5,"f":2})";
    m.OnWeaponFire(withData);
    EXPECT_EQ(crossbow.GetAmmo(), 8);
    EXPECT_NE(crossbow.LastFireClip(), nullptr) << "its sound set's fire clip played";
    // The field s is a number in the valid data above and a string here, so reading it fails. The
    // count must still go from 8 to 7, because the shot is spent whatever becomes of its data.
    withData.stringParameter = R"({"s":"x"})";
    m.OnWeaponFire(withData);
    EXPECT_EQ(crossbow.GetAmmo(), 7) << "bad shot data is logged; the shot is still spent";
}

TEST_F(WeaponsManager, OnDeathTheDrawnModelDropsOntoTheFloorOnLayer16) {
    ActorWeaponsManager& m = Npc();
    // The model is fetched before the drop so that the checks below follow the same object after
    // it has left the hand.
    engine::Transform* model = m.primaryWeapon()->weaponModel.TryGet();
    ASSERT_NE(model, nullptr);
    m.DropWeapons({0, 0, 1});
    EXPECT_EQ(model->parent(), nullptr);
    EXPECT_EQ(model->gameObject()->layer(), 16);
    // The height is taken after the drop and before any frame runs. Ending below it shows that the
    // model fell, and staying above -0.2 shows that the floor stopped it.
    const float startY = model->position().y;
    Frames(100);
    ASSERT_TRUE(model);
    EXPECT_LT(model->position().y, startY);
    EXPECT_GT(model->position().y, -0.2f) << "it lies on the floor";
    EXPECT_EQ(SocketOf(m.secondaryWeapon()), "none") << "a one-handed primary's shield drops too";
}

TEST_F(WeaponsManager, ATwoHandedPrimaryHidesItsSecondaryWhichStaysOnDeath) {
    ActorWeaponsManager& m = Npc();
    m.AddWeaponSlot(4, 2);  // greatsword and shield
    m.SelectWeaponSlot(2);
    ASSERT_TRUE(m.weaponSlots()[2]->HideSecondaryWeapon());
    EXPECT_EQ(SocketOf(m.primaryWeapon()), "RightHand");
    EXPECT_EQ(SocketOf(m.secondaryWeapon()), "hidden");
    m.DropWeapons({0, 0, 1});
    EXPECT_EQ(m.primaryWeapon()->weaponModel->gameObject()->layer(), 16);
    // The hidden shield must not take the drop layer, which would mean it had been let go along
    // with the greatsword.
    EXPECT_NE(m.secondaryWeapon()->weaponModel->gameObject()->layer(), 16);
    EXPECT_EQ(SocketOf(m.secondaryWeapon()), "hidden");
    // A one-handed primary set afterwards clears the flag; none keeps it.
    WeaponSlot& slot = *m.weaponSlots()[2];
    // Emptying the primary hand leaves the flag as the greatsword set it; sword 1, which needs one
    // hand, is what resets it.
    slot.SetWeaponPrimary(nullptr);
    EXPECT_TRUE(slot.HideSecondaryWeapon());
    slot.SetWeaponPrimary(m.CreateWeaponById(1, WeaponHand::Primary));
    EXPECT_FALSE(slot.HideSecondaryWeapon());
}

}  // namespace
}  // namespace weapontest

namespace weapontest {
namespace {

// The local player's HUD: the camera's ranged offset and the ammunition counter follow the drawn
// weapon; a counting weapon's shots and pick-ups update it in the empty colour at 0.
TEST_F(WeaponsManager, TheLocalPlayersHudFollowsTheDrawnWeaponAndItsAmmunition) {
    auto* hud = GameObject::Create("Hud");
    auto* text = GameObject::Create("Count")->AddComponent<engine::Text>();
    auto* icon = GameObject::Create("Icon")->AddComponent<engine::Image>();
    auto* counter = hud->AddComponent<WeaponStateVisualizer>();
    counter->ammoText = text;
    counter->ammoTypeIcon = icon;
    counter->colorRegular = engine::Color::white;
    counter->colorEmpty = engine::Color::red;
    auto* camera = GameObject::Create("Camera")->AddComponent<GameCamera>();
    // The two offsets differ in value, so comparing against them tells which kind of weapon the
    // camera last followed.
    camera->cameraOffsetDefaultRanged = {1, 2, -4};
    camera->cameraOffsetDefaultMelee = {0, 2, -3};
    ActorWeaponsManager& m = Npc();
    // The character becomes the local player after it has started, so the switch to slot 2 is the
    // first one it makes in that role.
    PlayerSpawner::SetLocalPlayer(data);
    m.AddWeaponSlot(12, 0);
    m.SelectWeaponSlot(2);
    EXPECT_EQ(camera->cameraOffsetRegular, camera->cameraOffsetDefaultRanged);
    // No frame has run since the switch, so the current offset must jump to the new value at once
    // and not ease towards it.
    EXPECT_EQ(camera->currentOffset, camera->cameraOffsetDefaultRanged);
    EXPECT_TRUE(text->enabled() && icon->enabled());
    EXPECT_EQ(text->text(), "10");
    Weapon& crossbow = *m.primaryWeapon();
    crossbow.SetAmmo(1);
    crossbow.AddAmmo(-1);
    EXPECT_EQ(text->text(), "0");
    EXPECT_EQ(text->color(), engine::Color::red);
    EXPECT_EQ(icon->color(), engine::Color::red);
    // Starting from 0, adding 3 must both show the new count and take the icon back from the empty
    // colour to the regular one.
    crossbow.AddAmmo(3);
    EXPECT_EQ(text->text(), "3");
    EXPECT_EQ(icon->color(), engine::Color::white);
    m.SelectWeaponSlot(0);
    EXPECT_EQ(camera->currentOffset, camera->cameraOffsetDefaultMelee);
    EXPECT_FALSE(text->enabled()) << "the sword counts no ammunition";
    EXPECT_EQ(text->text(), "3") << "the hidden counter keeps its count";
}

}  // namespace
}  // namespace weapontest

namespace weapontest {
namespace {

// A ground hit shows the scene's dust ahead of the actor by the type's offset: along the type's
// length with the line emitter, at a point without one.
TEST_F(WeaponsManager, AGroundHitShowsTheScenesDustAheadOfTheActor) {
    auto* scene = GameObject::Create("SceneParticles");
    auto* line = GameObject::Create("Line")->AddComponent<GroundHitPsEmitter>();
    auto* point = GameObject::Create("Point")->AddComponent<GroundHitPsEmitter>();
    auto* container = scene->AddComponent<SceneParticleSystemsContainer>();
    container->groundHitPsEmitterLine = line;
    container->groundHitPsEmitterPoint = point;
    ActorWeaponsManager& m = Npc();
    // The expected length and offset are read from the drawn weapon's own type, so the test holds
    // no copies of those numbers.
    const WeaponTypeData& type = *m.primaryWeapon()->type();
    const engine::Transform& body = *data->transform();
    m.OnGroundHit();
    EXPECT_EQ(line->emits, 1);
    EXPECT_FLOAT_EQ(line->lastLength, type.groundHitEffectLength);
    // No frame runs between the hit and this check, so the body still stands where it did when the
    // emitter was placed.
    EXPECT_LT(
        (line->transform()->position() - (body.position() + body.forward() * type.groundHitEffectOffset))
            .magnitude(),
        1e-4);
    // With the line emitter gone the same hit must fall back to the point emitter, which gets a
    // length of 1 in place of the type's length.
    container->groundHitPsEmitterLine = nullptr;
    m.OnGroundHit();
    EXPECT_EQ(point->emits, 1);
    EXPECT_FLOAT_EQ(point->lastLength, 1);
}

}  // namespace
}  // namespace weapontest
