#pragma once
// The rules every wanted shot of a bot must meet, checked after the frame that decided it.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/actor/ActorControllerAi.h"
#include "game/actor/ActorData.h"
#include "platform/engine/Transform.h"

namespace aitest {

// True when the bot wanted to fire this frame; the cone, reach, range and window are then checked.
// What the bot saw before the frame, where known: the decision fell between it and what is seen
// after (a hit's knock-back moves the target further than a step, and turns its approach).
struct SeenBefore {
    engine::Vector3 targetRoot;
    float approachDot = 0;
    float coneAngle = 180;  // between the aim pivot's forward and the aim point
};

// What a bot sees now, for the rules of the frame after.
inline SeenBefore Seen(VDR::ActorControllerAi& ai) {
    const VDR::ActorData* target = ai.targetData.TryGet();
    const engine::Transform* root = target ? VDR::ActorController::RootOf(*target) : nullptr;
    const engine::Transform* pivot = ai.AimPivotOrRoot();
    return {root ? root->position() : engine::Vector3(), ai.targetApproachDot,
            pivot ? engine::Vector3::Angle(pivot->forward(), ai.aimPoint - pivot->position()) : 180.0f};
}

inline bool CheckFiresOnlyByTheRules(VDR::ActorData& bot, float angleSlack = 1, float rangeSlack = 0.2f,
                                     const SeenBefore* before = nullptr) {
    using engine::Vector3;
    VDR::ActorControllerAi& ai = *bot.components->controllerAi;
    if (!ai.shootingIntentionAuto) return false;
    const VDR::ActorData* target = ai.targetData.TryGet();
    EXPECT_NE(target, nullptr);
    if (!target) return true;
    if (ai.aimingMode == VDR::AimingMode::Enemies)
        EXPECT_NE(target->teamId, bot.teamId) << "fires at an ally";
    const engine::Transform* pivot = ai.AimPivotOrRoot();
    // Measured after the frame: a swing started by the decision may turn the body (a melee swing's
    // first frame, a dozen degrees), so the cone as seen before the frame counts too.
    float cone = Vector3::Angle(pivot->forward(), ai.aimPoint - pivot->position());
    if (before) cone = std::min(cone, before->coneAngle);
    EXPECT_LE(cone, ai.currentFireAngle + angleSlack);
    EXPECT_TRUE(ai.targetInReach);
    EXPECT_FALSE(ai.evadeMoving || ai.parrying);
    if (ai.currentWeaponArch != ai.preferredWeaponArch)
        EXPECT_TRUE(ai.fireWindowOpenLeft > -0.05f || ai.weaponProfileDirty)
            << "fires with its window closed";
    // Measured as the AI measures: from its own place to the root of the target's body.
    const engine::Transform* root = VDR::ActorController::RootOf(*target);
    const Vector3 own = ai.OwnPosition();
    float d = Vector3::Distance(own, root ? root->position() : target->actorTransform->position());
    if (before) d = std::min(d, Vector3::Distance(own, before->targetRoot));
    d -= target->colliderRadius;
    const float dot = before ? std::min(before->approachDot, ai.targetApproachDot) : ai.targetApproachDot;
    const float t = ai.currentWeaponArch == 1 ? 1 - 0.5f * dot : 1.0f;
    EXPECT_LT(d, t * ai.fireRange + rangeSlack);  // the bodies move after the decision
    return true;
}

}  // namespace aitest
