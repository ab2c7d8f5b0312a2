#pragma once
// Spells on real characters over a floor: a caster from the bot template with its AI held still,
// a spell from its shipped template or made here, set up from its item as the manager does, and
// the match camera's rig posed by hand.
#include <string>

#include "game/actor/ActorControllerAi.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/abilities/spells/AbilityMagic.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/match/PlayerSpawner.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/Resources.h"
#include "platform/engine/physics/Physics.h"
#include "tests/game/abilities/AbilityTest.h"

namespace spelltest {

using namespace VDR;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

constexpr float kDt = 1.0f / 60;

class SpellTest : public abilitytest::AbilityTest {
protected:
    void SetUp() override {
        AbilityTest::SetUp();
        floor = Ground({0, -0.5f, 0}, {200, 1, 200});
    }
    void RemoveFloor() {
        engine::DestroyImmediate(floor->gameObject());
        floor = nullptr;
        engine::Physics::SyncTransforms();
    }
    engine::BoxCollider* floor = nullptr;
    // A caster standing still, started, with its AI off.
    static ActorData& Caster(const Vector3& at, int playerId = 5, int team = 1, float yaw = 0) {
        ActorData* a = Spawn("ActorBot", at, playerId, team, Quaternion::Euler(0, yaw, 0));
        Frames(2);
        a->components->controllerAi->aiEnabled = false;
        return *a;
    }
    static const ItemDataAbility& ItemOf(int id) {
        return dynamic_cast<const ItemDataAbility&>(*ItemsStatsContainer::GetItem(ItemType::Ability, id));
    }
    // The item's template under the caster's abilities root, adopted by its manager.
    template <class A>
    static A& Cast(ActorData& caster, int itemId) {
        const ItemDataAbility& item = ItemOf(itemId);
        ActorAbilitiesManager& m = *caster.components->abilitiesManager;
        if (Ability* had = m.GetAbility(itemId, false)) return dynamic_cast<A&>(*had);
        GameObject* go = engine::Instantiate(*engine::Resources::LoadOrThrow(item.template_),
                                             caster.components->equipmentRoot.TryGet());
        auto* spell = dynamic_cast<A*>(go->GetComponent<Ability>());
        EXPECT_NE(spell, nullptr) << item.template_;
        m.AdoptAbility(*spell, item, 1, true);
        return *spell;
    }
    // The match camera at `at`, its rig turned to `yaw` and its view pitched by `pitch` degrees.
    static GameCamera& Camera(const Vector3& at, float yaw, float pitch) {
        GameObject* go = engine::Instantiate(*engine::Resources::LoadOrThrow("GameCameraRig"));
        auto* camera = go->GetComponent<GameCamera>();
        Pose(*camera, at, yaw, pitch);
        GameCamera::GetOrFindInstance();
        return *camera;
    }
    static void Pose(GameCamera& camera, const Vector3& at, float yaw, float pitch) {
        camera.transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
        camera.pivotTransform->SetLocalPosition(Vector3::zero);
        camera.pivotTransform->SetLocalRotation(Quaternion::Euler(pitch, 0, 0));
        camera.cameraTransform->SetLocalPosition(Vector3::zero);
        camera.cameraTransform->SetLocalRotation(Quaternion::identity);
    }
    // Steps until the use reaches its action (or `limit` frames).
    static void ToPhase(Ability& a, AbilityPhase p, int limit = 240) {
        for (int i = 0; i < limit && a.phase != p; ++i) engine::Runtime::Step(kDt);
        ASSERT_EQ(a.phase, p);
    }
    static engine::BoxCollider* Wall(const Vector3& center, const Vector3& size,
                                     const Quaternion& r = Quaternion::identity) {
        return Ground(center, size, r);
    }
};

}  // namespace spelltest
