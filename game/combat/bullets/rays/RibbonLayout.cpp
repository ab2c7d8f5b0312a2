/*
 * Works out how many particles each emitter fires along a segment and fires them. BuildFlags marks
 * the ribbon emitters once, and the caller keeps those flags and passes them back by the same
 * index. EmitRibbons and KeepRoom both walk the list through ForEachEmitter, so the room kept and
 * the particles fired come from the same count when their arguments match.
 */
#include "game/combat/bullets/rays/RibbonLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

namespace {
// Far above what a 100-unit ray at any sane density asks; keeps a float from wrapping the int.
constexpr float kMaxCount = 100000;
}  // namespace

bool RibbonLayout::IsRibbon(const engine::ParticleSystem* system) {
    return system && system->trails.enabled && system->trails.mode == engine::ParticleSystemTrailMode::Ribbon;
}

void RibbonLayout::BuildFlags(const std::vector<engine::Ref<engine::ParticleSystem>>& systems,
                              std::vector<bool>& flags) {
    flags.assign(systems.size(), false);
    for (std::size_t i = 0; i < systems.size(); ++i) flags[i] = IsRibbon(systems[i].TryGet());
}

// The minimum is applied after the cap and so wins over it. With 5 per unit, cap 31 and minimum 3,
// a length of 10 gives 50, cut to 31; a length of 2 gives 10; a length of 0.3 gives 1, raised to
// 3.
int RibbonLayout::Count(float perUnit, float length, int cap, int minimum) {
    const float raw = perUnit * length;
    int count = raw > 0 ? static_cast<int>(std::min(raw, kMaxCount)) : 0;  // NaN gives none
    if (cap != kNoCap) count = std::min(count, cap);
    return std::max(count, minimum);
}

void RibbonLayout::EmitAlong(engine::ParticleSystem& system, float length, int count) {
    // The shape must be set before Emit, which places the particles by it. A length of 8 gives
    // centre 4 and radius 4, so 0 to 8.
    system.shape.position = engine::Vector3(length * 0.5f, 0, 0);
    system.shape.radius = length * 0.5f;
    system.Emit(count);
}

namespace {
// Each live emitter of the list with its count over `length`.
template <class F>
void ForEachEmitter(const std::vector<engine::Ref<engine::ParticleSystem>>& systems,
                    const std::vector<bool>& flags, float perUnit, float length, int minimum, F&& f) {
    for (std::size_t i = 0; i < systems.size(); ++i) {
        engine::ParticleSystem* system = systems[i].TryGet();
        if (!system) continue;
        const bool ribbon = i >= flags.size() || flags[i];
        f(*system,
          RibbonLayout::Count(perUnit, length,
                              ribbon ? RibbonLayout::kMaxRibbonParticles : RibbonLayout::kNoCap, minimum));
    }
}
}  // namespace

void RibbonLayout::EmitRibbons(const std::vector<engine::Ref<engine::ParticleSystem>>& systems,
                               const std::vector<bool>& flags, float perUnit, float length, int minimum) {
    ForEachEmitter(systems, flags, perUnit, length, minimum,
                   [&](engine::ParticleSystem& system, int count) { EmitAlong(system, length, count); });
}

void RibbonLayout::KeepRoom(const std::vector<engine::Ref<engine::ParticleSystem>>& systems,
                            const std::vector<bool>& flags, float perUnit, float length, int minimum) {
    ForEachEmitter(systems, flags, perUnit, length, minimum,
                   [](engine::ParticleSystem& system, int count) { system.KeepRoom(count); });
}

}  // namespace VDR
