#include "game/scene/SceneParticleSystemsContainer.h"

#include "game/core/Singleton.h"
#include "game/scene/GroundHitPsEmitter.h"
#include "platform/engine/Fields.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

const SceneTrailPsElement* SceneParticlesPack::GetTrailElement(const FootStepData& data) const {
    if (sceneTrailPsElementsDict.empty()) {  // a pack made in code and never initialized
        for (const auto& e : sceneTrailPsElements)
            if (e.footStepData == data) return &e;
        return nullptr;
    }
    auto it = sceneTrailPsElementsDict.find(data.name);
    return it == sceneTrailPsElementsDict.end() || it->second >= sceneTrailPsElements.size()
               ? nullptr
               : &sceneTrailPsElements[it->second];
}

std::string SceneParticlesPack::Initialize() {
    sceneTrailPsElementsDict.clear();
    for (size_t i = 0; i < sceneTrailPsElements.size(); ++i) {
        const SceneTrailPsElement& e = sceneTrailPsElements[i];
        if (!sceneTrailPsElementsDict.emplace(e.footStepData.name, i).second)
            return "sceneTrailPsElements[" + std::to_string(i) + "].footStepData: a second element for \"" +
                   e.footStepData.name + "\"";
    }
    return {};
}

void SceneParticleSystemsContainer::Awake() {
    KeptInstance<SceneParticleSystemsContainer>() = this;
    packsBySurface_.clear();
    for (size_t i = 0; i < packs.size(); ++i) {
        SceneParticlesPack& p = packs[i];
        std::string problem = p.Initialize();
        if (problem.empty() && packsBySurface_.contains(p.surfaceType))
            problem =
                "surfaceType: a second pack for surface " + std::to_string(static_cast<int>(p.surfaceType));
        if (!problem.empty()) {
            engine::Debug::LogAlways(engine::LogType::Error,
                                     "scenes/" + engine::Scene(gameObject()->scene()).name() +
                                         ".json: SceneParticleSystemsContainer.packs[" + std::to_string(i) +
                                         "]." + problem + "; it and the later packs are left out");
            return;
        }
        packsBySurface_.emplace(p.surfaceType, &p);
    }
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
    if (length > 0)
        if (GroundHitPsEmitter* line = c->groundHitPsEmitterLine.TryGet())
            return line->EmitAt(position, rotation, length);
    if (GroundHitPsEmitter* point = c->groundHitPsEmitterPoint.TryGet()) point->EmitAt(position, rotation, 1);
}

VDR_COMPONENT(SceneParticleSystemsContainer, packs, groundHitPsEmitterLine, groundHitPsEmitterPoint);
VDR_FIELD_RANGE(SceneParticlesPack, surfaceType, 0, 10);

}  // namespace VDR
