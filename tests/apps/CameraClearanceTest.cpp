// A crowded offline match with the local character fighting, drinking and casting under AI
// control and seven bots pressing round it: on every frame the match camera stands clear of its
// own character, so no part of that body comes between the camera and its near plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "apps/valdrune/OfflineMatch.h"
#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/match/PlayerSpawner.h"
#include "game/session/Boot.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/render/Camera.h"
#include "tests/support/OfflineMatchCase.h"

namespace {

using namespace VDR;
using namespace VDR::runner;
using engine::Vector3;

using Case = testsupport::MatchCase;
using testsupport::MatchFromMenu;

class CameraClearanceTest : public MatchFromMenu, public ::testing::WithParamInterface<Case> {};

// The distance from a point to the surface of an upright capsule (its axis from `low` to `high`).
float CapsuleGap(const Vector3& p, const Vector3& low, const Vector3& high, float radius) {
    const float y = std::clamp(p.y, low.y, high.y);
    return Vector3::Distance(p, {low.x, y, low.z}) - radius;
}

TEST_P(CameraClearanceTest, TheLocalCharacterNeverComesInsideTheNearPlane) {
    const Case& c = GetParam();
    engine::Random::InitState(11);
    MatchSetup setup;
    ASSERT_TRUE(ReadyMatch(c, setup));
    OfflineMatch match(setup);
    ASSERT_TRUE(match.Start()) << match.error();

    int followed = 0, crowded = 0;
    std::vector<std::string> inside;
    while (!match.IsGameOver() && match.MatchTime() < 120) {
        match.Step();
        GameCamera* rig = GameCamera::GetOrFindInstance();
        const ActorData* local = PlayerSpawner::LocalPlayer();
        if (!rig || !local || local->actor->isDead() || !rig->target) continue;
        const engine::Camera* camera = rig->viewCamera.TryGet();
        ASSERT_NE(camera, nullptr);
        // The near plane's corners are the farthest of it from the camera.
        const float tanV = std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
        const float reach =
            camera->nearClipPlane * std::sqrt(1 + tanV * tanV * (1 + camera->aspect() * camera->aspect()));
        const Vector3 at = GameCamera::GetCameraTransform()->position();
        const auto* body = local->gameObject()->GetComponent<engine::CapsuleCollider>();
        ASSERT_NE(body, nullptr);
        const Vector3 feet = local->transform()->position();
        // The character's body as its collider gives it, upright.
        const Vector3 centre = local->transform()->TransformPoint(body->center());
        const Vector3 half{0, std::max(0.0f, body->height() * 0.5f - body->radius()), 0};
        const float gap = CapsuleGap(at, centre - half, centre + half, body->radius());
        ++followed;
        int near = 0;
        for (const engine::Ref<ActorData>& r : ActorData::allActors)
            if (const ActorData* a = r.TryGet(); a && a != local && !a->actor->isDead() &&
                                                 Vector3::Distance(a->transform()->position(), feet) < 5)
                ++near;
        crowded += near > 0 ? 1 : 0;
        if (gap < reach && inside.size() < 12)
            inside.push_back(std::to_string(match.MatchTime()) + " s: " + std::to_string(gap) + " m, mode " +
                             std::to_string(static_cast<int>(rig->cameraMode)) + ", distance " +
                             std::to_string(rig->currentDistance) + ", pitch " +
                             std::to_string(rig->LookAngles().x));
        if (HasFatalFailure()) return;
    }
    RecordProperty("followedFrames", followed);
    RecordProperty("crowdedFrames", crowded);
    ASSERT_GT(followed, 60 * 60) << "the camera followed the character for too short a time";
    ASSERT_GT(crowded, 60 * 10) << "the fight never came near the character";
    EXPECT_TRUE(inside.empty()) << ::testing::PrintToString(inside);
}

INSTANTIATE_TEST_SUITE_P(BothArenas, CameraClearanceTest,
                         ::testing::Values(Case{"deathmatch", "colosseum", 1000},
                                           Case{"domination", "frostpeak", 30000}),
                         testsupport::MatchCaseName);

}  // namespace
