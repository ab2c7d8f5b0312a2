#pragma once
// Ambient particles at marked points of a scene: many points share a few particle systems, and a
// point gives off particles only while its renderer can be seen. SceneParticlesEmitter marks the
// point; the scene's SceneParticlesEmitterManager emits single particles at every marked point,
// each system at its own rate. PSTrailEmitter throws bursts of particles along a line.
#include <unordered_map>
#include <vector>

#include "game/scene/OwnRandomStream.h"
#include "platform/engine/Component.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

// On the renderer's own object: the engine tells only that object's components what it sees.
class SceneParticlesEmitter : public engine::Behaviour {
public:
    bool visible = false;
    engine::Ref<engine::Renderer> rend;
    engine::Ref<engine::Transform> emissionPoint;

    // The emitters marked visible, in marking order. The list spans scene loads: an emitter leaves
    // it when disabled or lost from view; one destroyed otherwise stays and is skipped.
    static const std::vector<engine::Ref<SceneParticlesEmitter>>& VisibleEmitters() {
        return visibleEmitters_;
    }

    void SetVisible(bool flag);

    // An emitter starting out of sight is marked until its renderer has been seen and lost again.
    void Start() override;
    void OnBecameVisible() override { SetVisible(true); }
    void OnBecameInvisible() override { SetVisible(false); }
    void OnDisable() override { SetVisible(false); }

private:
    static inline std::vector<engine::Ref<SceneParticlesEmitter>> visibleEmitters_;
};

struct ScenePsParams {
    engine::Ref<engine::ParticleSystem> particleSystem;
    // After a pause of more than half a second, a second particle 0.2 higher.
    bool prewarm = false;
};
VDR_STRUCT(ScenePsParams, particleSystem, prewarm);

class SceneParticlesEmitterManager : public engine::Behaviour {
public:
    std::vector<ScenePsParams> scenePsParams;

    // Per system, seconds between two particles at one point; infinite for a rate of 0.
    std::vector<float> emitIntervals;
    engine::EmitParams emitParams;
    double frameTime = 0;

    void Start() override;
    // The emission pass: at most one particle per system and point a frame (two for a prewarm one).
    void Update() override;

private:
    void Emit(size_t system);
    // Per emitter (by instance id), the time of each system's last particle there. Never pruned,
    // so a point back in sight after a long time emits from every system at once.
    std::unordered_map<int, std::vector<double>> lastEmitTimes_;
};

class PSTrailEmitter : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> ps;
    float maxTime = 0.5f;  // seconds between bursts
    float timer = 0;

    PSTrailEmitter();
    void Update() override;

private:
    // 10 to 25 particles along a segment as long as their count.
    void Burst();
    OwnRandomStream randomStream;
};

}  // namespace VDR
