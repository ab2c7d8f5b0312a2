#pragma once
// Minimal form, to be completed by the customization subsystem: a character's appearance as the
// actor core sets it up, colours it by team and highlights it, and as the animation hides the body
// until a spawn animation shows it, and its frozen look (a blue copy of the body material).
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace VDR {

class ComponentFinder;
class EquipmentSet;

class ActorCustomizer : public engine::Component {
public:
    int teamId = 0;
    bool highlighted = false;
    bool visible = true;

    virtual void Initialize(ComponentFinder& finder);
    virtual void OnActorStart() {}
    virtual void StopRoutines() {}
    virtual void SetTeam(int team) { teamId = team; }
    void SetHighlight(bool on) { highlighted = on; }
    // A player character's items and colours (the player customizer draws them).
    virtual void ApplyEquipmentSet(const EquipmentSet& /*set*/, bool /*refresh*/) { ++equipmentSetsApplied; }
    int equipmentSetsApplied = 0;
    // Switches the body's renderers on or off.
    void SetVisible(bool on);
    // The same, one frame later.
    void SetVisibleNextFrame(bool on);
    // The frozen look on every body renderer, or the body's own materials back. One flag, shared by
    // every effect that freezes and by death; a request for the current state does nothing.
    void SetFrozen(bool on);
    bool IsFrozen() const { return frozen_; }
    const std::shared_ptr<engine::Material>& frozenMaterial() const { return frozenMaterial_; }

    void Update() override;

private:
    engine::Ref<ComponentFinder> finder_;
    std::vector<engine::Renderer*> BodyRenderers() const;

    bool frozen_ = false;
    std::shared_ptr<engine::Material> frozenMaterial_;  // made on the first freeze, kept
    std::vector<std::pair<engine::Ref<engine::Renderer>, std::shared_ptr<engine::Material>>> bodyMaterials_;
    bool pendingVisible_ = false;
    long long pendingFrame_ = -1;
};

}  // namespace VDR
