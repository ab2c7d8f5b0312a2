#pragma once
// One effect carried by a weapon: what its hits apply and, for effects added while playing, the
// visual shown on the weapon.
#include <cstdint>
#include <optional>

#include "game/core/PoolTemplate.h"
#include "game/data/ActorEffectActivator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace engine {
class CapsuleCollider;
class Transform;
}  // namespace engine

namespace VDR {

// The visual of an item effect; the visual-effects code's item effect component implements it.
class IItemVisualEffect {
public:
    virtual ~IItemVisualEffect() = default;
    // Fits its particle shapes to the weapon's collider.
    virtual void Attach(engine::Transform* parent, engine::CapsuleCollider* collider) = 0;
    virtual void SetPlaying(bool play) = 0;
    virtual void Release() = 0;
};

class ItemEffect {
public:
    std::optional<ActorEffectActivator> actorEffectActivator;
    PoolTemplate vfxTemplate;
    engine::Ref<engine::GameObject> vfx;
    IItemVisualEffect* visualEffectItem = nullptr;  // a component of vfx
    std::int32_t id = 0;

    std::int32_t Id() const { return id; }

    void Setup(const ActorEffectActivator& activator, PoolTemplate vfxTemplate, std::int32_t id);
    // A pre-installed effect's id lies 200000 above its effect data's, an added one's 100000, so
    // removing added effects by id never removes a pre-installed one.
    void Attach(bool preInstalled, engine::Transform* parent, engine::CapsuleCollider* collider);
    void SetPlaying(bool play);
    void Release();

private:
    IItemVisualEffect* LiveVisual() const { return vfx.IsLive() ? visualEffectItem : nullptr; }
};

}  // namespace VDR
