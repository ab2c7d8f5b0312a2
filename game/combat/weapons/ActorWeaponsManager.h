#pragma once
// Minimal form, to be completed by the weapons subsystem: a character's weapons manager as the
// actor core drives it. It carries no weapons yet; it remembers what it was told.
#include "platform/engine/Component.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class ComponentFinder;

class ActorWeaponsManager : public engine::Component {
public:
    bool weaponsVisible = true;
    bool weaponsDropped = false;
    engine::Vector3 dropForce;

    void Initialize(ComponentFinder& /*finder*/) {}
    void OnActorStart() {}
    void Tick() {}
    void SetWeaponsVisible(bool visible) { weaponsVisible = visible; }
    void DropWeapons(const engine::Vector3& force) {
        weaponsDropped = true;
        dropForce = force;
    }
};

}  // namespace VDR
