#pragma once
// A weapon drawn into an actor's hand through its weapons manager's own slots, recording what the
// manager hands it: the hit values of each fired shot, the shots paid and the bow draw state.
#include <cstdint>
#include <deque>
#include <string>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponSlot.h"
#include "game/data/ItemDataWeapon.h"
#include "platform/engine/GameObject.h"

namespace animtest {

class RecordingWeapon : public VDR::Weapon {
public:
    struct Hit {
        int slot = 0;
        int fireMode = 0;
        int forceDirectionMode = 0;
        float damageCoefficient = 0;
        float blockPierceCoefficient = 0;
        float forceCoefficient = 0;
        float slashArcAngle = 0;
        float slashRoll = 0;
        float slashTime = 0;
    };
    Hit hit;
    int hits = 0;   // hit records handed over
    int shots = 0;  // shots paid
    int bowState = 0;

    void ReleaseShot(int slot, int fireMode, int forceDirectionMode, float damageCoefficient,
                     float blockPierceCoefficient, float forceCoefficient, float slashArcAngle,
                     float slashRoll, float slashTime) override {
        hit = {slot,
               fireMode,
               forceDirectionMode,
               damageCoefficient,
               blockPierceCoefficient,
               forceCoefficient,
               slashArcAngle,
               slashRoll,
               slashTime};
        ++hits;
        Weapon::ReleaseShot(slot, fireMode, forceDirectionMode, damageCoefficient, blockPierceCoefficient,
                            forceCoefficient, slashArcAngle, slashRoll, slashTime);
    }
    void ConsumeShot() override {
        ++shots;
        Weapon::ConsumeShot();
    }
    void OnBowAnimationEvent(int state) override { bowState = state; }
};

// Each drawn weapon gets an item and a slot of its own, so drawing one always switches.
class HandWeapons {
public:
    // Draws a new weapon whose item makes `attacksPerMinute` attacks a minute.
    RecordingWeapon* Draw(VDR::ActorData& actor, float attacksPerMinute) {
        VDR::ComponentFinder& finder = *actor.components;
        VDR::ItemDataWeapon& item = items_.emplace_back();
        item.itemId = 9000 + static_cast<std::int32_t>(items_.size());
        item.itemName = "Hand weapon " + std::to_string(item.itemId);
        item.attackSpeed = attacksPerMinute;
        auto* w = engine::GameObject::Create(item.itemName)->AddComponent<RecordingWeapon>();
        w->Setup(finder, &item, VDR::WeaponHand::Primary);
        VDR::ActorWeaponsManager& m = *finder.weaponsManager;
        VDR::WeaponSlot& slot = m.AddWeaponSlot(0, 0);
        slot.SetWeaponPrimaryId(item.itemId);
        slot.SetWeaponPrimary(w);
        m.SelectWeaponSlot(m.weaponSlotCount() - 1);
        return w;
    }
    // Draws a slot that holds no weapon.
    void Empty(VDR::ActorData& actor) {
        VDR::ActorWeaponsManager& m = *actor.components->weaponsManager;
        m.AddWeaponSlot(0, 0);
        m.SelectWeaponSlot(m.weaponSlotCount() - 1);
    }

private:
    std::deque<VDR::ItemDataWeapon> items_;
};

}  // namespace animtest
