#pragma once
// Minimal form, to be completed by the visual effects subsystem: floating damage numbers and the
// kill indicator as the actor core shows them. A shown hit joins a floating number of the same
// actor and damage type still near where a new one would start, else gets a new number from the
// pool; the numbers themselves belong to the HUD, which answers through `numberHooks`.
#include "game/actor/ActorEnums.h"
#include "game/core/Singleton.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

// Where a number for a hit would start and end on the screen.
struct DamageNumberPlacement {
    engine::Vector3 startOffset, endOffset, screenPoint;
};

// The HUD's floating numbers as the join walk reads them, by their index in the live list.
struct DamageNumberHooks {
    DamageNumberPlacement (*computePlacement)(const engine::Vector3& point, DamageType type) = nullptr;
    int (*liveCount)() = nullptr;
    int (*ownerId)(int index) = nullptr;
    DamageType (*damageType)(int index) = nullptr;
    float (*startTime)(int index) = nullptr;
    engine::Vector3 (*screenPosition)(int index) = nullptr;
    void (*addValue)(int index, float amount, float sizeFactor) = nullptr;
    bool (*isNear)(const engine::Vector3& a, const engine::Vector3& b) = nullptr;
    // Starts the number on a copy from the pool; false when the copy carries none.
    bool (*show)(engine::GameObject* copy, int ownerId, const engine::Vector3& point, float amount,
                 float sizeFactor, DamageType type, const DamageNumberPlacement& placement) = nullptr;
};

class DamageVisualizer : public engine::Behaviour {
public:
    static constexpr float kOffScreenX = 100000;

    engine::TemplateRef damageNumberTemplate;
    int numbersShown = 0;
    float lastAmount = 0;
    float lastDisplayFactor = 0;
    DamageType lastDamageType = DamageType::Physical;
    int lastActorId = 0;
    int killIndicators = 0;
    bool lastKillIndicatorKnocked = false;

    static inline DamageNumberHooks numberHooks;

    static DamageVisualizer* Instance() { return FindSingleton(KeptInstance<DamageVisualizer>()); }

    static void ShowDamage(bool attackerIsLocal, int actorId, const engine::Vector3& position, bool visible,
                           float amount, float displayFactor, DamageType type);
    static void ShowKillIndicator(bool knocked) {
        if (DamageVisualizer* v = Instance()) {
            ++v->killIndicators;
            v->lastKillIndicatorKnocked = knocked;
        }
    }
    // The hit joins a live number or starts a new one; amount is positive for damage, negative
    // for healing.
    void ShowNumber(const engine::Vector3& point, int actorId, float amount, float sizeFactor,
                    DamageType type);
};

}  // namespace VDR
