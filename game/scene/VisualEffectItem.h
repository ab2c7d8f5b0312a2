#pragma once
// The particles along a weapon: fitted to the weapon's capsule when the effect is installed,
// started and stopped as the weapon is drawn and stowed, and on release stopped and handed back
// to the pool once the last particles have died. Not ticked; only its release routine runs.
#include <vector>

#include "game/data/ItemEffect.h"
#include "game/scene/WeaponVfxElement.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"

namespace engine {
class CapsuleCollider;
}

namespace VDR {

class VisualEffectItem : public engine::Behaviour, public IItemVisualEffect {
public:
    std::vector<WeaponVfxElement> weaponVfxElements;
    bool destroyInstantly = false;

    float maxParticleLifetime = 0;  // only grows, across pool reuse too
    float releaseCountdown = 0;
    bool releasePending = false;

    void FitToCollider(const engine::CapsuleCollider& collider);
    void SetPlaying(bool playing) override;
    // A hidden object (its weapon put away) or one disabled while it waits is recycled at once:
    // left under its anchor it would never be recycled.
    void Release() override;

    // The item effect's set-up: fits to the weapon's capsule (none leaves the shapes as they are).
    void Attach(engine::Transform* parent, engine::CapsuleCollider* collider) override;

    void OnDisable() override;

private:
    engine::Coroutine RecycleAfterCountdown();
    void StopSystems();

    engine::CoroutineHandle releaseRoutine_;
};

}  // namespace VDR
