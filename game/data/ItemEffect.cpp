/*
 * Carries one weapon effect from setup to release. Setup stores the data, Attach settles the id
 * and spawns the visual from the pool, and SetPlaying and Release are passed on to that visual
 * while it is live.
 */
#include "game/data/ItemEffect.h"

#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/Transform.h"

namespace VDR {

void ItemEffect::Setup(const ActorEffectActivator& activator, PoolTemplate vfxTemplate_, std::int32_t id_) {
    actorEffectActivator = activator;
    vfxTemplate = std::move(vfxTemplate_);
    id = id_;
}

void ItemEffect::Attach(bool preInstalled, engine::Transform* parent, engine::CapsuleCollider* collider) {
    // Replaces the id given to Setup: effect data 7 becomes 200007 when pre-installed and 100007
    // when added. Without effect data the Setup id stays.
    if (actorEffectActivator && actorEffectActivator->hasEffectData())
        id = actorEffectActivator->actorEffectData + (preInstalled ? 200000 : 100000);
    // The id is settled before this exit, so an effect without a visual has it too.
    if (vfxTemplate.empty() || !parent) return;
    engine::GameObject* spawned =
        ObjectPoolExtensions::Spawn(vfxTemplate, parent->position(), parent->rotation());
    if (!spawned) return;
    vfx = spawned;
    spawned->transform()->SetParent(parent, true);
    spawned->transform()->SetLocalScale(engine::Vector3::one);
    visualEffectItem = spawned->GetComponent<IItemVisualEffect>();
    if (visualEffectItem) visualEffectItem->Attach(parent, collider);
}

void ItemEffect::SetPlaying(bool play) {
    // visualEffectItem is a raw pointer into vfx, so it is reached only through the liveness
    // check.
    if (auto* v = LiveVisual()) v->SetPlaying(play);
}

void ItemEffect::Release() {
    if (auto* v = LiveVisual()) v->Release();
}

}  // namespace VDR
