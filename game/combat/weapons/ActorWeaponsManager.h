#pragma once
// Minimal form, to be completed by the weapons subsystem: a character's weapons manager as the
// actor core and the animation drive it. It holds at most one weapon in hand, remembers what it
// was told, and fires that weapon from the clips' "OnWeaponFire" events.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class ComponentFinder;
class Weapon;

class ActorWeaponsManager : public engine::Component {
public:
    bool weaponsVisible = true;
    bool weaponsDropped = false;
    engine::Vector3 dropForce;

    // While set the manager starts no attack (a roll runs).
    bool attackSuppressed = false;
    bool bowDrawn = false;
    // The weapon in hand; may be empty.
    engine::Ref<Weapon> activeWeapon;

    void Initialize(ComponentFinder& /*finder*/) {}
    void OnActorStart() {}
    void Tick() {}
    void SetWeaponsVisible(bool visible) { weaponsVisible = visible; }
    void DropWeapons(const engine::Vector3& force) {
        weaponsDropped = true;
        dropForce = force;
    }

    // Seconds one attack of the weapon in hand takes; 0 without one.
    float GetActiveWeaponStat() const;
    // Bow draw event: a state above 0 draws, anything else releases and resets the draw.
    void BowAnimationEvent(int state);
    // Fires the weapon in hand with the event's hit record, when it carries one.
    void OnWeaponFire(const engine::AnimationEvent& event);

    void OnAnimationEvent(const engine::AnimationEvent& event) override;
};

}  // namespace VDR
