#pragma once
// The rules every wanted shot of a bot must meet, checked after the frame that decided it.
#include <gtest/gtest.h>

#include "game/actor/ActorControllerAi.h"
#include "game/actor/ActorData.h"
#include "platform/engine/Transform.h"

namespace aitest {

// True when the bot wanted to fire this frame; the cone, reach, range and window are then checked.
inline bool CheckFiresOnlyByTheRules(VDR::ActorData& bot, float angleSlack = 1, float rangeSlack = 0.2f) {
    using engine::Vector3;
    VDR::ActorControllerAi& ai = *bot.components->controllerAi;
    if (!ai.shootingIntentionAuto) return false;
    const VDR::ActorData* target = ai.targetData.TryGet();
    EXPECT_NE(target, nullptr);
    if (!target) return true;
    if (ai.aimingMode == VDR::AimingMode::Enemies)
        EXPECT_NE(target->teamId, bot.teamId) << "fires at an ally";
    const engine::Transform* pivot = ai.AimPivotOrRoot();
    // Measured after the frame: a swing started by the decision may turn the body a little.
    EXPECT_LE(Vector3::Angle(pivot->forward(), ai.aimPoint - pivot->position()),
              ai.currentFireAngle + angleSlack);
    EXPECT_TRUE(ai.targetInReach);
    EXPECT_FALSE(ai.evadeMoving || ai.parrying);
    if (ai.currentWeaponArch != ai.preferredWeaponArch)
        EXPECT_TRUE(ai.fireWindowOpenLeft > -0.05f || ai.weaponProfileDirty)
            << "fires with its window closed";
    const float d = Vector3::Distance(bot.actorTransform->position(), target->actorTransform->position()) -
                    target->colliderRadius;
    const float t = ai.currentWeaponArch == 1 ? 1 - 0.5f * ai.targetApproachDot : 1.0f;
    EXPECT_LT(d, t * ai.fireRange + rangeSlack);  // the bodies move after the decision
    return true;
}

}  // namespace aitest
