#pragma once
// Characters from their templates on a floor with real physics, armed with the close-combat
// weapons of the content, a camera that sees the arena, and helpers for walls, barriers, hit
// counts and bare melee bullets built in code.
#include "tests/game/actor/ActorTest.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/actor/ActorController.h"
#include "game/actor/ActorStatsManager.h"
#include "game/combat/bullets/Barrier.h"
#include "game/combat/bullets/melee/BulletMelee.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/WeaponSlot.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/combat/weapons/melee/WeaponMelee.h"
#include "game/data/ItemDataWeapon.h"
#include "game/scene/ParticleSystemsContainer.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/Records.h"
#include "platform/engine/render/Camera.h"

namespace meleetest {

using namespace actortest;
using engine::Transform;

inline constexpr int kAttacker = 21, kEnemy = 22, kOther = 23, kOther2 = 24;
inline constexpr int kTeamA = 0, kTeamB = 1;

// An AI controller that keeps the warnings it gets.
class SpyAi : public ActorControllerAi {
public:
    struct Warning {
        bool parry;
        int team;
        Vector3 origin, center;
        float radius, damage, duration;
    };
    std::vector<Warning> warnings;
    bool TryEvadeIncomingAttack(bool parry, int team, const Vector3& origin, const Vector3& center,
                                float radius, float damage, float duration) override {
        warnings.push_back({parry, team, origin, center, radius, damage, duration});
        return false;
    }
};

class MeleeTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
        WeaponTypesContainer::EnsureContentLoaded();
    }

    static ActorData* Fighter(const Vector3& at, int player, int team, float yaw = 0) {
        return Spawn("ActorBot", at, player, team, Quaternion::Euler(0, yaw, 0));
    }

    // Draws a new weapon from `templateName` in the fighter's first slot.
    template <class W>
    W& Arm(ActorData& a, const std::string& templateName, int damage, float attackSpeed = 60) {
        items.push_back(std::make_unique<ItemDataWeapon>());
        ItemDataWeapon& item = *items.back();
        item.itemId = 90 + static_cast<int>(items.size());
        item.itemName = templateName;
        item.template_ = templateName;
        item.damage = damage;
        item.attackSpeed = attackSpeed;
        ActorWeaponsManager& m = *a.components->weaponsManager;
        // The other slot each time, so the manager draws it anew.
        const int slot = m.currentSlotIndex() == 0 ? 1 : 0;
        WeaponSlot& s = *m.weaponSlots()[static_cast<size_t>(slot)];
        s.SetWeaponPrimary(m.CreateWeapon(&item, WeaponHand::Primary));
        s.SetWeaponPrimaryId(item.itemId);
        m.SelectWeaponSlot(slot);
        auto* w = dynamic_cast<W*>(m.primaryWeapon());
        if (!w) {
            std::string log = "slots " + std::to_string(m.weaponSlotCount()) + " primary " +
                              (m.primaryWeapon() ? m.primaryWeapon()->gameObject()->name() : "none") + "\n";
            for (const std::string& l : logs) log += l + "\n";
            throw std::runtime_error("no " + templateName + " drawn:\n" + log);
        }
        return *w;
    }

    // A game camera high behind the origin that sees everything near it.
    static engine::GameObject* Camera(const Vector3& at = {0, 12, -12}, const Vector3& lookAt = {0, 0, 2}) {
        GameObject* go = GameObject::Create("GameCamera");
        go->SetTag("MainCamera");
        go->AddComponent<engine::Camera>();
        go->AddComponent<GameCamera>();
        go->transform()->SetPosition(at);
        go->transform()->LookAt(lookAt);
        return go;
    }

    // A wall (layer 0) of that size centred at `at`.
    static engine::BoxCollider* Wall(const Vector3& at, const Vector3& size = {4, 4, 0.2f}) {
        return Ground(at, size);
    }
    // A barrier of the team, registered after the frames that follow.
    static Barrier* MakeBarrier(const Vector3& at, int team, const Vector3& size = {4, 4, 0.2f}) {
        GameObject* go = GameObject::Create("Barrier");
        go->SetLayer(17);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        auto* b = go->AddComponent<Barrier>();
        b->barrierCollider = box;
        b->teamId = team;
        return b;
    }
    static bool AllBarriersOn() {
        for (const auto& b : Barrier::AllBarriers())
            if (const Barrier* barrier = b.TryGet())
                if (const engine::Collider* c = barrier->barrierCollider.TryGet(); c && !c->enabled())
                    return false;
        return true;
    }

    // Damaging hits the actor took so far.
    static int Hits(ActorData& a) {
        const ActorStatsManager* stats = a.statsManager.TryGet();
        return stats ? stats->GetDamagingHits() : -1;
    }
    static bool HitCollidersOn(ActorData& a) {
        for (const auto& r : a.components->damageReceivers)
            if (const DamageReciever* d = r.TryGet())
                if (const engine::Collider* c = d->GetCollider(); c && !c->enabled()) return false;
        return true;
    }
    // Gives the melee bullet the values of a shot of the fighter.
    static void SetUpShot(BulletMelee& b, const ActorData& owner, float damage, float range = 3) {
        b.Setup(13, 1, 1, owner.actorId, owner.playerId, owner.teamId, damage, 0, 0, 5, range, -1,
                DamageType::Physical, nullptr, nullptr);
    }

    std::vector<std::unique_ptr<ItemDataWeapon>> items;
};

}  // namespace meleetest
