#pragma once
// The scene's ground-dependent particles: per surface a pack with the puff of a step and the
// footprints per kind of foot, and the two ground-hit emitters of weapon strikes.
#include <map>
#include <string>
#include <vector>

#include "game/audio/FootStepData.h"
#include "game/core/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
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

    // The element of that kind of foot, or none.
    const SceneTrailPsElement* GetTrailElement(const FootStepData& data) const;
    // Indexes the elements by kind of foot; empty when they are fine, else what is wrong.
    std::string Initialize();

    // Element index by kind of foot, built by Initialize; indexes survive a copy of the pack.
    std::map<std::string, size_t> sceneTrailPsElementsDict;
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
    // A blow on the ground: along its length with the line emitter, else at a point with the
    // point emitter; nothing without a container or the emitter needed.
    static void EmitGroundHit(const engine::Vector3& position, const engine::Quaternion& rotation,
                              float length);

    // What is wrong with a list of packs: a pack for a surface already packed, or two elements of
    // one pack for one kind of foot (as "[i].field: ..."); empty when nothing. A file's packs are
    // checked as it loads, naming the file that holds them.
    static std::string CheckPacks(const std::vector<SceneParticlesPack>& packs);
    // Packs set in code are checked too: the first at fault is said on stderr, and it and the
    // later packs stay out.
    void Awake() override;
    void OnDisable() override;

private:
    std::map<SurfaceType, const SceneParticlesPack*> packsBySurface_;
};

}  // namespace VDR
