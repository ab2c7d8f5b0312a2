#include "game/scene/SceneParticleSystemsContainer.h"

#include "game/core/Singleton.h"
#include "game/scene/GroundHitPsEmitter.h"
#include "platform/engine/Fields.h"

namespace VDR {

const SceneTrailPsElement* SceneParticlesPack::GetFootprintElement(const FootStepData& data) const {
    for (const auto& e : sceneTrailPsElements)
        if (e.footStepData == data) return &e;
    return nullptr;
}

void SceneParticleSystemsContainer::Awake() {
    index_.clear();
    for (const auto& p : packs) index_.emplace(p.surfaceType, &p);
}

SceneParticleSystemsContainer* SceneParticleSystemsContainer::Instance() {
    return FindSingleton(KeptInstance<SceneParticleSystemsContainer>());
}

const SceneParticlesPack* SceneParticleSystemsContainer::GetPack(SurfaceType surface) {
    SceneParticleSystemsContainer* c = Instance();
    if (!c) return nullptr;
    auto it = c->index_.find(surface);
    return it == c->index_.end() ? nullptr : it->second;
}

VDR_COMPONENT(SceneParticleSystemsContainer, packs, groundHitPsEmitterLine, groundHitPsEmitterPoint);

}  // namespace VDR
