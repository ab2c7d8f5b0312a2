/*
 * Dresses a character from an equipment set: each body slot's renderer takes the mesh of its
 * armour record, with bones matched by name, and the colours go into one material shared by the
 * parts. ApplyEquipmentSet builds the slot and bone tables on first use, sets the slots, then the
 * colours, and on refresh starts a merge for the next frame. The combiner reports back through
 * OnMergeFinished, which puts the combined renderer into the finder's list and sets merged. From
 * then on new sets and merges are ignored until SplitMeshes clears the flag.
 */
#include "game/ui/ActorCustomizerPlayer.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/EquipmentSet.h"
#include "game/actor/animation/IKTargeting.h"
#include "game/core/GameUtils.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/match/ScoreCounter.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/scene/BoneChainPhysics.h"
#include "game/ui/ArmourMeshLibrary.h"
#include "game/ui/SkinnedMeshCombiner.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

// Bone references as any list of them; each name (the path's last object) only once.
template <>
struct FieldTraits<VDR::UniqueBoneList> {
    using Base = std::vector<Ref<Transform>>;
    static void Read(const TemplateJson& j, VDR::UniqueBoneList& out, const FieldReader& r) {
        FieldTraits<Base>::Read(j, out, r);
        std::set<std::string, std::less<>> names;
        for (size_t i = 0; i < out.size(); ++i) {
            const TemplateJson& e = detail::ArrayElement(j, i);
            std::string path;
            if (e.is_string())
                path = e.get<std::string>();
            else if (e.is_object() && e.contains("path") && e["path"].is_string())
                path = e["path"].get<std::string>();
            // "Root/Spine/Head" gives "Head". Without a slash find_last_of returns npos, and
            // adding 1 wraps to 0, so the whole string is the name. An entry of another form
            // leaves the path empty, and two such entries count as a repeat.
            const std::string name = path.substr(path.find_last_of('/') + 1);
            if (!names.insert(name).second)
                r.AtIndex(i).Fail("bone name \"" + name + "\" is repeated; parts are bound by bone name");
        }
    }
    static void Remap(VDR::UniqueBoneList& v, const RefRemap& map) { FieldTraits<Base>::Remap(v, map); }
};

template <>
struct FieldTraits<VDR::ColourChannelMaterial> {
    static void Read(const TemplateJson& j, VDR::ColourChannelMaterial& out, const FieldReader& r) {
        FieldTraits<std::shared_ptr<Material>>::Read(j, out, r);
        // The null test comes first, so an absent material fails with this message instead of
        // being dereferenced.
        if (!out || !out->HasProperty("_Color"))
            r.Fail("the material has no \"_Color\" channel to highlight");
    }
};

}  // namespace engine

namespace VDR {

using engine::SkinnedMeshRenderer;

namespace {

// The order must match Channel below, because colourPropertyIds is filled from this array and then
// indexed by Channel. Channel ends at kCloth3, index 14; the gem and feather names at 15 to 20 get
// ids, but SetColour does not write them.
constexpr std::array<const char*, ActorCustomizerPlayer::kColourChannels> kColourNames = {
    "_SKINCOLOR",     "_EYESCOLOR",     "_HAIRCOLOR",   "_SCLERACOLOR",    "_LIPSCOLOR",
    "_SCARSCOLOR",    "_METAL1COLOR",   "_METAL2COLOR", "_METAL3COLOR",    "_LEATHER1COLOR",
    "_LEATHER2COLOR", "_LEATHER3COLOR", "_CLOTH1COLOR", "_CLOTH2COLOR",    "_CLOTH3COLOR",
    "_GEMS1COLOR",    "_GEMS2COLOR",    "_GEMS3COLOR",  "_FEATHERS1COLOR", "_FEATHERS2COLOR",
    "_FEATHERS3COLOR"};

// Indices into kColourNames.
enum Channel : int {
    kSkin,
    kEyes,
    kHair,
    kSclera,
    kLips,
    kScars,
    kMetal1,
    kMetal2,
    kMetal3,
    kLeather1,
    kLeather2,
    kLeather3,
    kCloth1,
    kCloth2,
    kCloth3
};

// Null both when the lookup finds nothing and when the item is not armour, so callers need a
// single test.
const ItemDataArmor* ArmourRecord(ItemSlot slot, int itemId) {
    return dynamic_cast<const ItemDataArmor*>(
        ItemsStatsContainer::GetItem(GameUtils::SlotToItemType(slot), itemId));
}

// The mesh is dropped as well as the object deactivated, because CollectMeshesToMerge and
// SplitMeshes pick parts by their mesh: an emptied slot stays out of the merge and is not switched
// back on by a split.
void Hide(SkinnedMeshRenderer& r) {
    r.gameObject()->SetActive(false);
    r.sharedMesh.reset();
}

engine::Color Packed(std::int32_t value) {
    return GameUtils::IntToColor32(value);
}

}  // namespace

const std::array<const char*, ActorCustomizerPlayer::kColourChannels>&
ActorCustomizerPlayer::ColourPropertyNames() {
    return kColourNames;
}

// Resolves the names once, so that colour writes go by integer id.
ActorCustomizerPlayer::ActorCustomizerPlayer() {
    for (int i = 0; i < kColourChannels; ++i)
        colourPropertyIds[i] = engine::Shader::PropertyToID(kColourNames[i]);
}

void ActorCustomizerPlayer::StopRoutines() {
    ActorCustomizer::StopRoutines();
    StopAllCoroutines();
}

void ActorCustomizerPlayer::TakeOwnFinder() {
    if (!finder) finder = GetComponent<ComponentFinder>();
}

// With a finder the combiner is stored there and found again on later calls; without one it is
// looked up on the character each time.
SkinnedMeshCombiner* ActorCustomizerPlayer::Combiner() {
    ComponentFinder* f = finder.TryGet();
    if (!f) return GetComponent<SkinnedMeshCombiner>();
    // The character's own combiner when the finder names none.
    if (!f->meshCombiner) f->meshCombiner = GetComponent<SkinnedMeshCombiner>();
    return f->meshCombiner.TryGet();
}

void ActorCustomizerPlayer::BuildRendererMap() {
    renderersBySlot[static_cast<int>(ItemSlot::Body)] = bodyRenderer;
    renderersBySlot[static_cast<int>(ItemSlot::Boots)] = bootsRenderer;
    renderersBySlot[static_cast<int>(ItemSlot::Cloak)] = capeRenderer;
    renderersBySlot[static_cast<int>(ItemSlot::Gloves)] = glovesRenderer;
    renderersBySlot[static_cast<int>(ItemSlot::HeadCovering)] = helmetRenderer;
    renderersBySlot[static_cast<int>(ItemSlot::Legs)] = legsRenderer;
    // Facial hair is the one part that may be absent, as the required references at the end of the
    // file show. Its entry then stays empty and SetSlotItem returns false for the slot.
    if (facialHairRenderer) renderersBySlot[static_cast<int>(ItemSlot::FacialHair)] = facialHairRenderer;
    renderersBySlot[static_cast<int>(ItemSlot::Hair)] = hairRenderer;
    renderersBySlot[static_cast<int>(ItemSlot::Head)] = headRenderer;
    rendererMapBuilt = true;
    TakeOwnFinder();
    // The merged bones are the skeleton's that the parts use; parts may bind theirs only later.
    size_t partBones = bones.size();
    // With 60 listed bones and a part that already binds 72, room is reserved for 72.
    for (const auto& r : renderersBySlot)
        if (const SkinnedMeshRenderer* renderer = r.TryGet())
            partBones = std::max(partBones, renderer->bones.size());
    meshesToMerge.reserve(renderersBySlot.size());
    if (SkinnedMeshCombiner* combiner = Combiner()) combiner->Reserve(renderersBySlot.size(), partBones);
    // Keyed by object name, the same key RemapBones uses to look up a source mesh's bones.
    for (const auto& bone : bones)
        if (engine::Transform* t = bone.TryGet()) bonesByName.try_emplace(t->gameObject()->name(), bone);
}

SkinnedMeshRenderer* ActorCustomizerPlayer::RendererFor(ItemSlot slot) const {
    const int i = static_cast<int>(slot);
    // Index 0 and values above 9, such as colour slots, would miss the body parts or run past the
    // array, so they give null.
    if (i < 1 || i > kBodySlots) return nullptr;
    return renderersBySlot[static_cast<size_t>(i)].TryGet();
}

void ActorCustomizerPlayer::ApplyEquipmentSet(const EquipmentSet& set, bool refresh) {
    if (merged) return;
    if (!rendererMapBuilt) BuildRendererMap();
    TakeOwnFinder();
    // The helmet goes before facial hair and hair. Setting those slots reactivates their objects,
    // but SetSlotItem leaves the enabled flag alone, so the flag written by ApplyHeadCovering
    // still decides whether they are drawn and merged.
    SetSlotItem(ItemSlot::Body, set.b);
    SetSlotItem(ItemSlot::Boots, set.bt);
    SetSlotItem(ItemSlot::Cloak, set.c);
    SetSlotItem(ItemSlot::Gloves, set.g);
    SetSlotItem(ItemSlot::HeadCovering, set.hc);
    SetSlotItem(ItemSlot::Legs, set.l);
    SetSlotItem(ItemSlot::FacialHair, set.fh);
    SetSlotItem(ItemSlot::Hair, set.ha);
    SetSlotItem(ItemSlot::Head, set.h);
    ApplyColours(set);
    // Without refresh the parts stay separate and the score counter keeps its look, which suits a
    // dummy that is still being edited.
    if (refresh) {
        SyncScoreCounterLook(set);
        StartCoroutine(MergeNextFrame());
    }
}

void ActorCustomizerPlayer::SetCapePhysics(bool on) {
    const ComponentFinder* f = finder.TryGet();
    BoneChainPhysics* physics = f ? f->cloakBoneChain.TryGet() : nullptr;
    if (!physics) return;
    physics->on = on;
    physics->SetEnabled(on);
}

bool ActorCustomizerPlayer::SetSlotItem(ItemSlot slot, int itemId) {
    SkinnedMeshRenderer* renderer = RendererFor(slot);
    if (!renderer) return false;
    const ItemDataArmor* record = ArmourRecord(slot, itemId);
    // Done before the record check, so that taking the cloak off (id 0) stops its bone chain even
    // though the method then returns early.
    if (slot == ItemSlot::Cloak) SetCapePhysics(itemId > 0);
    if (!record) {
        Hide(*renderer);
        return false;
    }
    const SkinnedMeshRenderer* source = ArmourMeshLibrary::Find(male ? record->smrMale : record->smrFemale);
    if (!source || !source->sharedMesh) {
        Hide(*renderer);
        // A head covering without a mesh still has a record, and its type still decides what
        // happens to the hair parts.
        if (slot == ItemSlot::HeadCovering) ApplyHeadCovering(itemId);
        return false;
    }
    renderer->sharedMesh = source->sharedMesh;
    renderer->gameObject()->SetActive(true);
    // Must follow the mesh assignment's choice of source: the bone array has to match the mesh's
    // bone indices, entry by entry.
    RemapBones(*renderer, *source, slot);
    if (slot == ItemSlot::Cloak) SetCapePhysics(itemId > 0);
    if (slot == ItemSlot::HeadCovering) ApplyHeadCovering(itemId);
    if (slot == ItemSlot::Body) ApplyBodyContactOffset(itemId);
    return true;
}

void ActorCustomizerPlayer::RemapBones(SkinnedMeshRenderer& renderer, const SkinnedMeshRenderer& source,
                                       ItemSlot slot) {
    // An equal bone count is taken to mean the same layout, and the present bindings are kept.
    // Gloves are rebound regardless of the count.
    if (slot != ItemSlot::Gloves && source.bones.size() == renderer.bones.size()) return;
    // Written in place: a renderer keeps its array's room across items.
    renderer.bones.resize(source.bones.size());
    for (size_t i = 0; i < source.bones.size(); ++i) {
        // Cleared first, so a bone the skeleton lacks leaves an empty entry and not the bone of
        // the previous item at that index.
        renderer.bones[i].Reset();
        if (const engine::Transform* bone = source.bones[i].TryGet()) {
            auto it = bonesByName.find(bone->gameObject()->name());
            if (it != bonesByName.end()) renderer.bones[i] = it->second;
        }
    }
}

void ActorCustomizerPlayer::ApplyHeadCovering(int itemId) {
    const auto* helmet = dynamic_cast<const ItemDataArmorHelmet*>(
        ItemsStatsContainer::GetItem(ItemType::HeadCovering, itemId));
    // An id that is no helmet leaves both hair parts as they are.
    if (!helmet) return;
    const int type = static_cast<int>(helmet->headCoveringType);
    // Types 0 and 2 keep facial hair; type 1 and any higher value hide it.
    const bool facialHair = type == 0 || type == 2;
    const bool hair = type == 0 || type == 1;
    if (SkinnedMeshRenderer* r = facialHairRenderer.TryGet()) {
        r->gameObject()->SetActive(facialHair);
        r->SetEnabled(facialHair);
    }
    if (SkinnedMeshRenderer* r = hairRenderer.TryGet()) {
        r->gameObject()->SetActive(facialHair);
        r->SetEnabled(hair);
    }
}

void ActorCustomizerPlayer::ApplyBodyContactOffset(int itemId) {
    const ComponentFinder* f = finder.TryGet();
    IKTargeting* ik = f ? f->ikTargeting.TryGet() : nullptr;
    const auto* body =
        dynamic_cast<const ItemDataArmorBody*>(ItemsStatsContainer::GetItem(ItemType::Body, itemId));
    // Without an IK component, or for an item that is not body armour, the offset set earlier
    // remains.
    if (ik && body) ik->SetHeavyWeaponContactOffset(body->heavyWeaponContactPointVerticalOffset);
}

void ActorCustomizerPlayer::SetColour(ItemSlot slot, const engine::Color& colour, bool apply) {
    // In this mode the source material itself goes on the parts and the colour is ignored, since
    // writing it would tint everything else that uses the source.
    if (keepSourceMaterial) {
        bodyMaterial = sourceMaterial;
        if (apply) ApplyPartMaterial();
        return;
    }
    if (!bodyMaterial) {
        if (!sourceMaterial) return;  // nothing to copy; the look stays as the parts show it
        // Copied at the first colour and reused afterwards, so later colours add to the earlier
        // ones and the source stays unchanged.
        bodyMaterial = std::make_shared<engine::Material>(*sourceMaterial);
    }
    engine::Material& m = *bodyMaterial;
    auto write = [&](int channel, const engine::Color& c) { m.SetColor(colourPropertyIds[channel], c); };
    switch (slot) {
        case ItemSlot::SkinColor:
            write(kSkin, colour);
            break;
        case ItemSlot::EyesColor:
            write(kEyes, colour);
            break;
        case ItemSlot::HairColor:
            write(kHair, colour);
            break;
        case ItemSlot::LipsColor:
            write(kLips, colour);
            break;
        case ItemSlot::ScarsColor:
            write(kScars, colour);
            break;
        case ItemSlot::Metal1Color:
            write(kMetal1, colour);
            break;
        case ItemSlot::Metal2Color:
            write(kMetal2, colour);
            // One slot drives two channels here, as with leather 1 and cloth 2 below; this is why
            // the metal 3 slot needs no case of its own.
            write(kMetal3, colour);
            break;
        case ItemSlot::Leather1Color:
            write(kLeather1, colour);
            write(kLeather2, colour);
            break;
        case ItemSlot::Leather3Color:
            write(kLeather3, colour);
            break;
        case ItemSlot::Cloth1Color:
            write(kCloth1, colour);
            break;
        case ItemSlot::Cloth2Color:
            write(kCloth2, colour);
            // The third cloth channel is a darker shade of the second: a red of 0.8 is written as
            // 0.6.
            write(kCloth3, colour * 0.75f);
            break;
        default:
            break;  // sclera, metal 3, leather 2, cloth 3 and non-colour slots drive no channel
    }
    if (apply) ApplyPartMaterial();
}

void ActorCustomizerPlayer::ApplyColours(const EquipmentSet& set) {
    const std::pair<ItemSlot, std::int32_t> colours[] = {
        {ItemSlot::SkinColor, set.c_s},      {ItemSlot::EyesColor, set.c_e},
        {ItemSlot::HairColor, set.c_h},      {ItemSlot::LipsColor, set.c_l},
        {ItemSlot::ScarsColor, set.c_sc},    {ItemSlot::Metal1Color, set.c_m0},
        {ItemSlot::Metal2Color, set.c_m1},   {ItemSlot::Metal3Color, set.c_m1},
        {ItemSlot::Leather1Color, set.c_l0}, {ItemSlot::Leather2Color, set.c_l1},
        {ItemSlot::Leather3Color, set.c_l1}, {ItemSlot::Cloth1Color, set.c_c0},
        {ItemSlot::Cloth2Color, set.c_c1},   {ItemSlot::Cloth3Color, set.c_c1}};
    // Passing false holds back the assignment to the renderers, so it happens once after the loop
    // and not for each of the fourteen entries. The metal 3, leather 2 and cloth 3 entries fall to
    // the default case and write nothing.
    for (const auto& [slot, value] : colours) SetColour(slot, Packed(value), false);
    ApplyPartMaterial();
}

void ActorCustomizerPlayer::ApplyPartMaterial() {
    // Hidden parts get the material too, so a slot filled later already shows the current colours.
    for (const auto& r : renderersBySlot)
        if (SkinnedMeshRenderer* renderer = r.TryGet()) renderer->SetSharedMaterial(bodyMaterial);
}

void ActorCustomizerPlayer::RevertSlotItem(ItemSlot slot) {
    const EquipmentSet& saved =
        EquipmentSetsContainer::GetSetByIndex(EquipmentSetsContainer::GetSelectedIndex());
    // Only this slot is reset; other unsaved changes on the character stay.
    SetSlotItem(slot, saved.GetItemId(slot));
}

void ActorCustomizerPlayer::RevertSlotColour(ItemSlot slot) {
    const EquipmentSet& saved =
        EquipmentSetsContainer::GetSetByIndex(EquipmentSetsContainer::GetSelectedIndex());
    // For a colour slot the saved set's item id is the packed colour, so it is unpacked before
    // use. It is applied at once because no batch follows.
    SetColour(slot, Packed(saved.GetItemId(slot)), true);
}

void ActorCustomizerPlayer::SyncScoreCounterLook(const EquipmentSet& set) {
    const ComponentFinder* f = finder.TryGet();
    const ActorData* data = f ? f->actorData.TryGet() : nullptr;
    if (!data) return;
    ScoreCounter* counter = ScoreCounter::FindByPlayerId(data->playerId);
    // Copies only into a counter that already has an appearance, and only on a real difference, so
    // applying the same set again changes nothing.
    if (counter && counter->appearance && counter->AppearanceDiffers(set)) counter->CopyAppearance(set);
}

engine::Coroutine ActorCustomizerPlayer::MergeNextFrame() {
    // The parts are collected after the wait, so changes made in between are merged as well.
    // StopRoutines before the next frame cancels the merge.
    co_await engine::NextFrame{};
    MergeMeshes(false);
}

void ActorCustomizerPlayer::CollectMeshesToMerge() {
    meshesToMerge.clear();
    for (const auto& r : renderersBySlot)
        if (SkinnedMeshRenderer* renderer = r.TryGet();
            renderer && renderer->sharedMesh && renderer->enabled())
            meshesToMerge.push_back(r);
}

void ActorCustomizerPlayer::MergeMeshes(bool flag) {
    if (merged) return;
    TakeOwnFinder();
    CollectMeshesToMerge();
    SkinnedMeshCombiner* combiner = Combiner();
    if (!combiner) return;
    combiner->SetMeshesToMerge(meshesToMerge);
    // Starting does not set merged; that happens in OnMergeFinished, so the parts count as
    // separate until the combiner reports back.
    combiner->StartMerging(this, flag);
}

void ActorCustomizerPlayer::OnMergeFinished() {
    ComponentFinder* f = finder.TryGet();
    SkinnedMeshCombiner* combiner = Combiner();
    SkinnedMeshRenderer* combined = combiner ? combiner->CombinedRenderer() : nullptr;
    // Leaving here, before the sources are hidden, keeps the parts visible and merged false, so
    // another merge can be tried.
    if (!f || !combined) return;
    combiner->SetSourcesVisible(false);
    // Headless renderers cast and receive no shadows; the layer is the one that matters here.
    if (const int layer = engine::LayerMask::NameToLayer("Actor"); layer >= 0)
        combined->gameObject()->SetLayer(layer);
    if (engine::Transform* root = f->bodyRoot.TryGet()) combined->transform()->SetParent(root, true);
    if (f->skinnedRenderers.empty()) f->skinnedRenderers.resize(1);
    // The first entry is what the base class walks in SetVisible and SetFrozen, so from now on
    // both act on the combined body.
    f->skinnedRenderers[0] = combined;
    // Needed for a second merge, because SplitMeshes disabled this renderer.
    combined->SetEnabled(true);
    merged = true;
}

void ActorCustomizerPlayer::SplitMeshes() {
    if (!merged) return;
    TakeOwnFinder();
    // Only parts that still hold a mesh come back, so slots emptied by Hide stay off.
    for (const auto& r : renderersBySlot)
        if (SkinnedMeshRenderer* renderer = r.TryGet(); renderer && renderer->sharedMesh)
            renderer->gameObject()->SetActive(true);
    // Disabled and not destroyed, so the body is not drawn twice beside its parts.
    if (SkinnedMeshCombiner* combiner = Combiner())
        if (SkinnedMeshRenderer* combined = combiner->CombinedRenderer()) combined->SetEnabled(false);
    merged = false;
}

VDR_DERIVED_COMPONENT(ActorCustomizerPlayer, ActorCustomizer, male, sourceMaterial, keepSourceMaterial,
                      bodyRenderer, bootsRenderer, capeRenderer, glovesRenderer, helmetRenderer, legsRenderer,
                      facialHairRenderer, hairRenderer, headRenderer, bones);
VDR_REQUIRED_REFS(ActorCustomizerPlayer, bodyRenderer, bootsRenderer, capeRenderer, glovesRenderer,
                  helmetRenderer, legsRenderer, hairRenderer, headRenderer);

}  // namespace VDR
