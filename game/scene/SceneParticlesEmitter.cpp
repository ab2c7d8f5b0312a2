#include "game/scene/SceneParticlesEmitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"

namespace VDR {

void SceneParticlesEmitter::SetVisible(bool flag) {
    visible = flag;
    auto& list = visibleEmitters_;
    const auto it = std::find_if(list.begin(), list.end(), [this](const auto& e) { return e == this; });
    if (flag && it == list.end()) {
        // Emitters destroyed while marked are skipped by the pass; dropping them here keeps the
        // list from growing over scene loads.
        std::erase_if(list, [](const auto& e) { return !e; });
        list.emplace_back(this);
    } else if (!flag && it != list.end()) {
        list.erase(it);
    }
}

void SceneParticlesEmitter::Start() {
    const engine::Renderer* r = rend.TryGet();
    // One visible already is marked by its became-visible message.
    if (!r || !r->isVisible()) SetVisible(true);
}

void SceneParticlesEmitterManager::Start() {
    emitIntervals.clear();
    for (const ScenePsParams& p : scenePsParams) {
        const engine::ParticleSystem* ps = p.particleSystem.TryGet();
        const float rate = ps ? ps->emission.rateOverTime.constant() : 0;
        // A rate of 0 (or none that makes sense) gives the first particle at each point only.
        emitIntervals.push_back(std::isfinite(rate) && rate > 0 ? 1 / rate
                                                                : std::numeric_limits<float>::infinity());
    }
    emitParams = {};
    emitParams.position = engine::Vector3::zero;
}

void SceneParticlesEmitterManager::Emit(size_t system) {
    if (engine::ParticleSystem* ps = scenePsParams[system].particleSystem.TryGet()) ps->Emit(emitParams, 1);
}

void SceneParticlesEmitterManager::Update() {
    frameTime = engine::Time::timeAsDouble();
    const auto& emitters = SceneParticlesEmitter::VisibleEmitters();
    const size_t systems = std::min(scenePsParams.size(), emitIntervals.size());
    for (size_t e = 0; e < emitters.size(); ++e) {
        const SceneParticlesEmitter* emitter = emitters[e].TryGet();
        if (!emitter) continue;
        const engine::Transform* point = emitter->emissionPoint.TryGet();
        const engine::Vector3 at = point ? point->position() : emitter->transform()->position();
        emitParams.position = at;
        auto [it, first] = lastEmitTimes_.try_emplace(emitter->GetInstanceID());
        std::vector<double>& last = it->second;
        if (first) {  // every system emits once at a point seen for the first time
            last.assign(systems, frameTime);
            for (size_t i = 0; i < systems; ++i) Emit(i);
            continue;
        }
        for (size_t i = 0; i < systems; ++i) {
            const double sinceLastEmit = frameTime - last[i];
            if (sinceLastEmit < emitIntervals[i]) continue;
            last[i] = frameTime;
            Emit(i);
            if (scenePsParams[i].prewarm && sinceLastEmit > 0.5) {
                // The raised point stays for the systems after this one, at this point, this frame.
                emitParams.position = at + engine::Vector3(0, 0.2f, 0);
                Emit(i);
            }
        }
    }
}

PSTrailEmitter::PSTrailEmitter() : randomStream(0x54726c) {}

void PSTrailEmitter::Update() {
    if (timer > maxTime) {
        Burst();
        timer = 0;
    }
    timer += engine::Time::deltaTime();
}

void PSTrailEmitter::Burst() {
    engine::ParticleSystem* system = ps.TryGet();
    if (!system) return;
    const float length = randomStream.Range(10, 25);
    system->shape.position = engine::Vector3(length / 2, 0, 0);
    system->shape.radius = length / 2;
    system->Emit(static_cast<int>(length));
}

VDR_COMPONENT(SceneParticlesEmitter, rend, emissionPoint);
VDR_REQUIRED_REFS(SceneParticlesEmitter, rend, emissionPoint);
VDR_COMPONENT(SceneParticlesEmitterManager, scenePsParams);
VDR_COMPONENT(PSTrailEmitter, ps);
VDR_REQUIRED_REFS(PSTrailEmitter, ps);

}  // namespace VDR
