#pragma once
// A player character's or armory dummy's look from an equipment set: one armour mesh in each of
// nine body slots, male or female, and fifteen colour slots written into one body material that
// all part renderers share. The parts can be merged into one renderer by the character's mesh
// combiner and split again for editing.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/actor/ActorCustomizer.h"
#include "game/core/GameEnums.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Color.h"

namespace engine {
class SkinnedMeshRenderer;
}  // namespace engine

namespace VDR {

class SkinnedMeshCombiner;

// The skeleton's bones; at load their names must differ, since parts are rebound by name.
struct UniqueBoneList : std::vector<engine::Ref<engine::Transform>> {};
// The material the body copies; at load it must carry the "_Color" channel the highlight tints.
struct ColourChannelMaterial : std::shared_ptr<engine::Material> {};

class ActorCustomizerPlayer : public ActorCustomizer {
public:
    static constexpr int kBodySlots = 9;  // ItemSlot 1 to 9
    static constexpr int kColourChannels = 21;

    bool male = true;
    ColourChannelMaterial sourceMaterial;
    bool keepSourceMaterial = false;
    engine::Ref<engine::SkinnedMeshRenderer> bodyRenderer, bootsRenderer, capeRenderer, glovesRenderer,
        helmetRenderer, legsRenderer, facialHairRenderer, hairRenderer, headRenderer;
    UniqueBoneList bones;

    // Index = ItemSlot value; 0 and absent slots hold none. Filled by the first set, once.
    std::array<engine::Ref<engine::SkinnedMeshRenderer>, kBodySlots + 1> renderersBySlot;
    bool rendererMapBuilt = false;
    std::unordered_map<std::string, engine::Ref<engine::Transform>> bonesByName;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> meshesToMerge;
    bool merged = false;
    std::array<int, kColourChannels> colourPropertyIds{};

    ActorCustomizerPlayer();

    void OnActorStart() override {}
    void StopRoutines() override;
    void ApplyEquipmentSet(const EquipmentSet& set, bool refresh) override;
    // True when a mesh is now shown in the slot.
    bool SetSlotItem(ItemSlot slot, int itemId) override;
    void SetColour(ItemSlot slot, const engine::Color& colour, bool apply);
    void ApplyColours(const EquipmentSet& set);
    // Back to what the selected saved set holds for the slot.
    void RevertSlotItem(ItemSlot slot);
    void RevertSlotColour(ItemSlot slot);
    void MergeMeshes(bool flag);
    void SplitMeshes();
    // The combiner's call when a merge this customizer asked for is complete.
    void OnMergeFinished();

    // The colour property names, in the order of colourPropertyIds.
    static const std::array<const char*, kColourChannels>& ColourPropertyNames();

private:
    void BuildRendererMap();
    void RemapBones(engine::SkinnedMeshRenderer& renderer, const engine::SkinnedMeshRenderer& source,
                    ItemSlot slot);
    void ApplyHeadCovering(int itemId);
    void ApplyBodyContactOffset(int itemId);
    void ApplyPartMaterial();
    void SyncScoreCounterLook(const EquipmentSet& set);
    void CollectMeshesToMerge();
    void SetCapePhysics(bool on);
    void TakeOwnFinder();
    SkinnedMeshCombiner* Combiner();
    engine::SkinnedMeshRenderer* RendererFor(ItemSlot slot) const;
    engine::Coroutine MergeNextFrame();
};

}  // namespace VDR
