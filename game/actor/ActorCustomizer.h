#pragma once
// A character's look at run time: the body renderers its component finder holds, the material
// they normally show, the highlight (the frozen look: a tinted copy of that material) and whether
// the body and its held weapons are shown. Players and NPCs derive their own forms.
#include <memory>

#include "game/core/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Color.h"

namespace engine {
class Material;
}  // namespace engine

namespace VDR {

class ComponentFinder;
class EquipmentSet;

class ActorCustomizer : public engine::Behaviour {
public:
    engine::Ref<ComponentFinder> finder;
    std::shared_ptr<engine::Material> bodyMaterial;       // set by the subclasses
    std::shared_ptr<engine::Material> highlightMaterial;  // made at the first highlight, kept
    engine::Color highlightColour{0, 0.5f, 1, 1};
    int highlightColourPropertyId = -1;
    bool highlighted = false;
    bool visible = true;  // what the last SetVisible showed

    virtual void OnActorStart() {}
    virtual void SetTeam(int /*teamId*/) {}
    virtual void Initialize(ComponentFinder& componentFinder);
    virtual void StopRoutines();
    // A player's items and colours; other characters keep their model's look.
    virtual void ApplyEquipmentSet(const EquipmentSet& /*set*/, bool /*refresh*/) {}
    // An item of the slot's type on the body; true when a mesh now shows in the slot.
    virtual bool SetSlotItem(ItemSlot /*slot*/, int /*itemId*/) { return false; }

    // Freeze and slow-down effects and death share this one switch; a repeated value does nothing.
    void SetHighlight(bool on);
    bool IsHighlighted() const { return highlighted; }
    void ApplyMaterial(const std::shared_ptr<engine::Material>& material);
    // The body renderers and the objects of the weapon sockets.
    void SetVisible(bool on);
    void SetVisibleNextFrame(bool on);

    void OnDestroy() override;

private:
    engine::Coroutine ShowNextFrame(bool on);
};

}  // namespace VDR
