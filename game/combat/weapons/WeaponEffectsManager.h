#pragma once
// The item effects a weapon carries: on-hit actor effects with a visual along the weapon, fitted
// in the template or added while a weapon buff runs. Each weapon keeps its own copies, so one
// actor's buff ending stops that actor's visual only, and each shot gets its own activators.
#include <list>
#include <vector>

#include "game/data/ActorEffectActivator.h"
#include "game/data/ItemEffect.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {
class CapsuleCollider;
}

namespace VDR {

class WeaponEffectsManager : public engine::Component {
public:
    engine::Ref<engine::Transform> vfxParent;
    std::vector<ItemEffect> itemEffectsPreInstalled;

    void Setup();
    void SetDrawn(bool drawn);
    void OnDropped();
    // Takes its own copy of the effect (the caller's record is shared design data).
    void AddItemEffect(const ItemEffect& effect);
    void RemoveItemEffect(const ItemEffect& effect);
    // A copy of the activators for one shot, each with its power from `damage` when its factor
    // is above 0. The stored activators are never written.
    std::vector<ActorEffectActivator> GetEffectActivators(float damage) const;
    // The same into `shot`, reusing its storage (a volley allocates nothing once warm).
    void GetEffectActivators(float damage, std::vector<ActorEffectActivator>& shot) const;

    const std::list<ItemEffect>& itemEffects() const { return itemEffects_; }
    const std::vector<ActorEffectActivator>& effectActivators() const { return effectActivators_; }
    engine::CapsuleCollider* shapeCapsule() const { return shapeCapsule_.TryGet(); }
    int capsuleLookups() const { return capsuleLookups_; }

private:
    void LookUpCapsule();
    void RebuildActivators();

    std::list<ItemEffect> itemEffects_;  // stable addresses: visuals hold on to their effect
    std::vector<ActorEffectActivator> effectActivators_;
    engine::Ref<engine::CapsuleCollider> shapeCapsule_;
    bool shapeCapsuleReady_ = false;
    int capsuleLookups_ = 0;
};

}  // namespace VDR
