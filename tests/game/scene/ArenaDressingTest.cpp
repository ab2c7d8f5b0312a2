// Each arena as shipped: its ambient points give off particles from the shared systems at the
// better qualities and are gone below them, its camera follower plays from quality 1, and its border
// zones light up while the local character stands in them, on the arena's real physics.
#include <gtest/gtest.h>

#include "game/core/EventsManager.h"
#include "game/scene/CameraFollower.h"
#include "game/scene/SceneBorders.h"
#include "game/scene/SceneParticlesEmitter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/ParticleSystem.h"
#include "tests/game/scene/ArenaFixture.h"
#include "tests/support/ArenaScene.h"

using namespace VDR;
using engine::GameObject;
using engine::Vector3;

namespace {

// Loads each shipped arena in turn, raises the graphics quality event to switch its effects, then
// moves a body into the north border and out again. The border zones learn which object is the
// local character through a hook that the fixture points at the static local. Every change is
// followed by at least one stepped frame before it is checked, since the scene reacts only as time
// is stepped.
constexpr double kFrame = 1.0 / 60;

class ArenaDressingTest : public arenatest::ArenaFixture {
protected:
    void SetUp() override {
        ArenaFixture::SetUp();
        // The hook is shared beyond this test, so its old value is kept for TearDown.
        saved = SceneActorHooks::LocalCharacter.Get();
        SceneActorHooks::LocalCharacter.Set([] { return local.TryGet(); });
    }
    void TearDown() override {
        SceneActorHooks::LocalCharacter.Set(saved);
        ArenaFixture::TearDown();
    }
    static inline engine::Ref<GameObject> local;
    // Takes whatever type the hook's getter returns, so the two cannot drift apart.
    decltype(SceneActorHooks::LocalCharacter.Get()) saved = nullptr;
};

TEST_F(ArenaDressingTest, AmbientPointsFollowersAndBordersWorkInEveryArena) {
    for (const char* arena : arenatest::kArenas) {
        SCOPED_TRACE(arena);
        engine::Runtime::Reset();
        // Cleared before loading, so that a "Dressing" line found below belongs to this arena.
        logs.clear();
        ASSERT_TRUE(testsupport::LoadArenaWithoutMatch(arena));
        for (const std::string& line : logs) EXPECT_EQ(line.find("Dressing"), std::string::npos) << line;
        auto* manager = engine::FindObjectOfType<SceneParticlesEmitterManager>();
        ASSERT_TRUE(manager);
        ASSERT_FALSE(manager->scenePsParams.empty());
        engine::ParticleSystem* embers = manager->scenePsParams.front().particleSystem.Get();
        auto* follower = engine::FindObjectOfType<CameraFollower>();
        ASSERT_TRUE(follower);

        EventsManager::RaiseGraphicsQualityChanged(3);
        // One second of frames gives the points time to release particles; a single frame might
        // show none yet.
        engine::Runtime::StepFrames(60, kFrame);
        EXPECT_GE(SceneParticlesEmitter::VisibleEmitters().size(), 8u);
        EXPECT_GT(embers->particleCount(), 0);
        EXPECT_TRUE(follower->gameObject()->activeInHierarchy());
        // The two effects have different thresholds: at quality 1 the points are gone while the
        // follower stays, and at 0 the follower goes too.
        EventsManager::RaiseGraphicsQualityChanged(1);
        engine::Runtime::Step(kFrame);
        EXPECT_TRUE(SceneParticlesEmitter::VisibleEmitters().empty()) << "the points go with their tier";
        EXPECT_TRUE(follower->gameObject()->activeInHierarchy());
        EventsManager::RaiseGraphicsQualityChanged(0);
        engine::Runtime::Step(kFrame);
        EXPECT_FALSE(follower->gameObject()->activeInHierarchy());

        // A character-sized body walked from the middle into the north border and back.
        std::vector<BorderVisualiser*> borders = engine::FindObjectsOfType<BorderVisualiser>();
        ASSERT_EQ(borders.size(), 4u);
        BorderVisualiser* north = nullptr;
        // Picked by object name, so the order in which the borders are found does not matter.
        for (BorderVisualiser* b : borders)
            if (b->gameObject()->name() == "BorderNorth") north = b;
        ASSERT_TRUE(north);
        GameObject* body = GameObject::Create("Character");
        body->SetLayer(14);
        body->AddComponent<engine::CapsuleCollider>();
        auto* rb = body->AddComponent<engine::Rigidbody>();
        // A kinematic body is not pulled by gravity or pushed by contacts, so it stays exactly
        // where the test puts it.
        rb->isKinematic = true;
        local = body;
        const Vector3 inside = north->transform()->position();
        // Same x and y as the border but z 0, so the body leaves and enters along one axis.
        body->transform()->SetPosition(Vector3(inside.x, inside.y, 0));
        // A few frames let the physics notice the new position, here and after each later move.
        engine::Runtime::StepFrames(3, kFrame);
        EXPECT_FALSE(north->isShowing);
        body->transform()->SetPosition(inside);
        engine::Runtime::StepFrames(3, kFrame);
        EXPECT_TRUE(north->isShowing);
        EXPECT_TRUE(north->borderParticles->isEmitting());
        body->transform()->SetPosition(Vector3(inside.x, inside.y, 0));
        engine::Runtime::StepFrames(3, kFrame);
        EXPECT_FALSE(north->isShowing);
        // No zone may stay lit once the character is back in the middle.
        for (BorderVisualiser* b : borders) EXPECT_FALSE(b->isShowing) << b->gameObject()->name();
    }
}

}  // namespace
