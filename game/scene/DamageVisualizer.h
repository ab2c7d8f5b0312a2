#pragma once
// Minimal form, to be completed by the visual effects subsystem: floating damage numbers and the
// kill indicator as the actor core shows them. Only the last request is kept.
#include "game/actor/ActorEnums.h"
#include "game/core/Singleton.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class DamageVisualizer : public engine::Behaviour {
public:
    int numbersShown = 0;
    float lastAmount = 0;
    float lastDisplayFactor = 0;
    DamageType lastDamageType = DamageType::Physical;
    int lastActorId = 0;
    int killIndicators = 0;
    bool lastKillIndicatorKnocked = false;

    static DamageVisualizer* Instance() { return FindSingleton(KeptInstance<DamageVisualizer>()); }

    static void ShowDamage(bool /*attackerIsLocal*/, int actorId, const engine::Vector3& /*position*/,
                           bool visible, float amount, float displayFactor, DamageType type) {
        DamageVisualizer* v = Instance();
        if (!v || !visible) return;
        ++v->numbersShown;
        v->lastActorId = actorId;
        v->lastAmount = amount;
        v->lastDisplayFactor = displayFactor;
        v->lastDamageType = type;
    }
    static void ShowKillIndicator(bool knocked) {
        if (DamageVisualizer* v = Instance()) {
            ++v->killIndicators;
            v->lastKillIndicatorKnocked = knocked;
        }
    }
};

}  // namespace VDR
