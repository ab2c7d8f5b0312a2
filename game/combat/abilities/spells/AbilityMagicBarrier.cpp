/*
 * Switches a barrier that is already part of the spell between up and down, by changing its
 * object's layer and starting or stopping its particles. Initialize remembers the layer and lowers
 * the barrier, Fire raises it and Reset lowers it again. The layer is also the only record of the
 * state, which BarrierUp reads back.
 */
#include "game/combat/abilities/spells/AbilityMagicBarrier.h"

#include "game/combat/bullets/Barrier.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

void AbilityMagicBarrier::Initialize(int id, ComponentFinder& finder, const ItemDataAbility* item) {
    AbilityMagic::Initialize(id, finder, item);
    // The layer has to be read before the lowering below overwrites it, or raising would have
    // nothing to restore.
    if (const engine::Collider* c = barrierCollider.TryGet()) barrierLayer = c->gameObject()->layer();
    SetBarrierActive(false);
}

void AbilityMagicBarrier::BeginAction() {
    AbilityMagic::BeginAction();
    EnterCastAnimation(CastPose::AimedUpperBody);
}

void AbilityMagicBarrier::Fire() {
    AbilityMagic::Fire();
    SetBarrierActive(true);
}

void AbilityMagicBarrier::Reset() {
    AbilityMagic::Reset();
    SetBarrierActive(false);
}

// The collider and the particles are handled separately, so a missing one does not stop the other.
void AbilityMagicBarrier::SetBarrierActive(bool up) {
    if (engine::Collider* c = barrierCollider.TryGet())
        c->gameObject()->SetLayer(up ? barrierLayer : GameConstants::DISABLED_LAYER);
    if (engine::ParticleSystem* ps = barrierParticleSystem.TryGet()) {
        if (up)
            ps->Play();
        else
            ps->Stop();
    }
}

bool AbilityMagicBarrier::BarrierUp() const {
    const engine::Collider* c = barrierCollider.TryGet();
    // Without a collider the barrier counts as down.
    return c && c->gameObject()->layer() != GameConstants::DISABLED_LAYER;
}

std::string AbilityMagicBarrier::ConfigProblem() const {
    if (std::string p = AbilityMagic::ConfigProblem(); !p.empty()) return p;
    const engine::Collider* c = barrierCollider.TryGet();
    if (!c) return "barrierCollider: not set";
    if (!barrierParticleSystem.TryGet()) return "barrierParticleSystem: not set";
    // The team's own shots pass a barrier through its Barrier; without one it stops them too.
    if (!c->GetComponent<Barrier>()) return "barrierCollider: its object carries no Barrier";
    return {};
}

VDR_DERIVED_COMPONENT(AbilityMagicBarrier, AbilityMagic, barrierCollider, barrierParticleSystem);

}  // namespace VDR
