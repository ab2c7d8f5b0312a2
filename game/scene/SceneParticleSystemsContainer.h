#pragma once
// Minimal form, to be completed by the visual effects subsystem: the scene's dust and footprint
// emitters per surface, as the footsteps use them.
#include <map>
#include <vector>

#include "game/audio/FootStepData.h"
#include "game/core/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

struct SceneTrailPsElement {
    FootStepData footStepData;
    engine::Ref<engine::ParticleSystem> footStepPs;
    engine::Ref<engine::GameObject> footStepPsGo;
};
VDR_STRUCT(SceneTrailPsElement, footStepData, footStepPs, footStepPsGo);

struct SceneParticlesPack {
    SurfaceType surfaceType{};
    engine::Ref<engine::ParticleSystem> stepEffectPS;
    engine::Ref<engine::GameObject> stepEffectGo;
    std::vector<SceneTrailPsElement> sceneTrailPsElements;

    // The element of that footprint kind, or none.
    const SceneTrailPsElement* GetFootprintElement(const FootStepData& data) const;
};
VDR_STRUCT(SceneParticlesPack, surfaceType, stepEffectPS, stepEffectGo, sceneTrailPsElements);

class GroundHitPsEmitter;

class SceneParticleSystemsContainer : public engine::Behaviour {
public:
    std::vector<SceneParticlesPack> packs;
    engine::Ref<GroundHitPsEmitter> groundHitPsEmitterLine;
    engine::Ref<GroundHitPsEmitter> groundHitPsEmitterPoint;

    // The scene's container, or none.
    static SceneParticleSystemsContainer* Instance();

    // The scene container's pack for a surface; none without a container or pack.
    static const SceneParticlesPack* GetPack(SurfaceType surface);

    void Awake() override;

private:
    std::map<SurfaceType, const SceneParticlesPack*> index_;
};

}  // namespace VDR
