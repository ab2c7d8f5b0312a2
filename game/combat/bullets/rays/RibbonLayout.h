#pragma once
// How the ray visuals lay a particle emitter along a segment and fire it once: the emitter's
// line-segment shape is centred half-way and is half the length wide, so it covers 0 to the length
// along its own x axis; the count follows the length, ribbons capped so their strips stay short.
#include <cstddef>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {
class ParticleSystem;
}

namespace VDR {

struct RibbonLayout {
    static constexpr int kMaxRibbonParticles = 31;
    static constexpr int kNoCap = -1;

    // True for an emitter whose trails are on and in ribbon mode.
    static bool IsRibbon(const engine::ParticleSystem* system);
    // One flag per emitter (kept storage, so a rebuild allocates nothing once sized).
    static void BuildFlags(const std::vector<engine::Ref<engine::ParticleSystem>>& systems,
                           std::vector<bool>& flags);
    // perUnit × length truncated toward zero, at most `cap` (kNoCap: none), at least `minimum`.
    static int Count(float perUnit, float length, int cap, int minimum);
    // Stretches the emitter over the segment and emits `count` particles at once.
    static void EmitAlong(engine::ParticleSystem& system, float length, int count);
    // Every live emitter of the list along the segment: ribbons (flag true, or past the flags' end)
    // capped at 31, each at least `minimum`.
    static void EmitRibbons(const std::vector<engine::Ref<engine::ParticleSystem>>& systems,
                            const std::vector<bool>& flags, float perUnit, float length, int minimum);
    // Room in every emitter of the list for what EmitRibbons over `length` emits (the ray's reach),
    // taken as the shot is made rather than as it first fires.
    static void KeepRoom(const std::vector<engine::Ref<engine::ParticleSystem>>& systems,
                         const std::vector<bool>& flags, float perUnit, float length, int minimum);
};

}  // namespace VDR
