/*
 * Indexes the scene's particle packs by surface and by kind of foot, and passes ground hits on to
 * the emitters. Awake makes the container the kept instance, checks its packs and fills the
 * surface map; the static GetPack and EmitGroundHit then work through that instance and do nothing
 * useful before it exists. One duplicate check, FirstBadPack, serves both the field check on
 * loading and Awake.
 */
#include "game/scene/SceneParticleSystemsContainer.h"

#include <set>

#include "game/core/Singleton.h"
#include "game/scene/GroundHitPsEmitter.h"
#include "platform/engine/Fields.h"
#include "platform/engine/RequiredFields.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

// The returned pointer leads into sceneTrailPsElements and holds only while that vector is
// unchanged.
const SceneTrailPsElement* SceneParticlesPack::GetTrailElement(const FootStepData& data) const {
    if (sceneTrailPsElementsDict.empty()) {  // a pack made in code and never initialized
        for (const auto& e : sceneTrailPsElements)
            if (e.footStepData == data) return &e;
        return nullptr;
    }
    auto it = sceneTrailPsElementsDict.find(data.name);
    // The size test covers a list that was shortened after Initialize: a stale index gives none
    // instead of reading past the end.
    return it == sceneTrailPsElementsDict.end() || it->second >= sceneTrailPsElements.size()
               ? nullptr
               : &sceneTrailPsElements[it->second];
}

std::string SceneParticlesPack::Initialize() {
    sceneTrailPsElementsDict.clear();
    for (size_t i = 0; i < sceneTrailPsElements.size(); ++i) {
        const SceneTrailPsElement& e = sceneTrailPsElements[i];
        // emplace refuses a name already present, which is how a duplicate shows. The index then
        // holds just the elements before it.
        if (!sceneTrailPsElementsDict.emplace(e.footStepData.name, i).second)
            return "sceneTrailPsElements[" + std::to_string(i) + "].footStepData: a second element for \"" +
                   e.footStepData.name + "\"";
    }
    return {};
}

namespace {
// The index of the first pack at fault and what is wrong with it ("[i].field: ..."); the list's
// size and nothing when every pack is fine.
size_t FirstBadPack(const std::vector<SceneParticlesPack>& packs, std::string& problem) {
    // Surfaces must be unique over the whole list, while feet start afresh for each pack and are
    // checked first. For surfaces 0, 1, 1 the result is 2 and the problem reads "[2].surfaceType:
    // a second pack for surface 1".
    std::set<SurfaceType> surfaces;
    for (size_t i = 0; i < packs.size(); ++i) {
        const SceneParticlesPack& p = packs[i];
        const std::string at = "[" + std::to_string(i) + "].";
        std::set<std::string> feet;
        for (size_t k = 0; k < p.sceneTrailPsElements.size(); ++k)
            if (!feet.insert(p.sceneTrailPsElements[k].footStepData.name).second) {
                problem = at + "sceneTrailPsElements[" + std::to_string(k) +
                          "].footStepData: a second element for \"" +
                          p.sceneTrailPsElements[k].footStepData.name + "\"";
                return i;
            }
        if (!surfaces.insert(p.surfaceType).second) {
            problem = at + "surfaceType: a second pack for surface " +
                      std::to_string(static_cast<int>(p.surfaceType));
            return i;
        }
    }
    return packs.size();
}
}  // namespace

std::string SceneParticleSystemsContainer::CheckPacks(const std::vector<SceneParticlesPack>& packs) {
    std::string problem;
    FirstBadPack(packs, problem);
    return problem;
}

void SceneParticleSystemsContainer::Awake() {
    // The container that woke last is the one Instance returns.
    KeptInstance<SceneParticleSystemsContainer>() = this;
    packsBySurface_.clear();
    // A file's packs were checked as it loaded; packs set in code are checked here.
    std::string problem;
    const size_t bad = FirstBadPack(packs, problem);
    // Every fighter's steps go into a pack's shared systems, as many as are near: they take room
    // for all they may hold, their cap, rather than grow in play.
    const auto keepRoom = [](const engine::Ref<engine::ParticleSystem>& ref) {
        if (engine::ParticleSystem* ps = ref.TryGet()) ps->KeepRoom(ps->main.maxParticles);
    };
    // Stops before the first pack at fault, or covers the whole list when bad equals its size.
    // What Initialize returns needs no look here, since FirstBadPack has already ruled out double
    // feet in these packs.
    for (size_t i = 0; i < bad; ++i) {
        packs[i].Initialize();
        // The map points into packs, so adding or removing packs after this can leave its pointers
        // dangling.
        packsBySurface_.emplace(packs[i].surfaceType, &packs[i]);
        keepRoom(packs[i].stepEffectPS);
        for (const SceneTrailPsElement& e : packs[i].sceneTrailPsElements) keepRoom(e.footStepPs);
    }
    // The problem text begins with the index, so the message names the place as
    // "packs[2].surfaceType", for example.
    if (bad < packs.size())
        engine::Debug::LogAlways(engine::LogType::Error, "SceneParticleSystemsContainer on '" +
                                                             gameObject()->name() + "': packs" + problem +
                                                             "; it and the later packs are left out");
}

void SceneParticleSystemsContainer::OnDisable() {
    // Another scene's container may have woken since: only ours is cleared.
    engine::Ref<SceneParticleSystemsContainer>& kept = KeptInstance<SceneParticleSystemsContainer>();
    if (kept.TryGet() == this) kept.Reset();
}

SceneParticleSystemsContainer* SceneParticleSystemsContainer::Instance() {
    return KeptInstance<SceneParticleSystemsContainer>().TryGet();
}

const SceneParticlesPack* SceneParticleSystemsContainer::GetPack(SurfaceType surface) {
    SceneParticleSystemsContainer* c = Instance();
    if (!c) return nullptr;
    auto it = c->packsBySurface_.find(surface);
    return it == c->packsBySurface_.end() ? nullptr : it->second;
}

void SceneParticleSystemsContainer::EmitGroundHit(const engine::Vector3& position,
                                                  const engine::Quaternion& rotation, float length) {
    const SceneParticleSystemsContainer* c = Instance();
    if (!c) return;
    // A length of 0 or less, or a missing line emitter, falls through to the point emitter, which
    // gets a fixed length of 1.
    if (length > 0)
        if (GroundHitPsEmitter* line = c->groundHitPsEmitterLine.TryGet())
            return line->EmitAt(position, rotation, length);
    if (GroundHitPsEmitter* point = c->groundHitPsEmitterPoint.TryGet()) point->EmitAt(position, rotation, 1);
}

VDR_COMPONENT(SceneParticleSystemsContainer, packs, groundHitPsEmitterLine, groundHitPsEmitterPoint);
VDR_FIELD_RANGE(SceneParticlesPack, surfaceType, 0, 10);
VDR_FIELD_CHECK(SceneParticleSystemsContainer, packs, SceneParticleSystemsContainer::CheckPacks);

}  // namespace VDR
