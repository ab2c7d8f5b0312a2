// Ambient particles that follow the game camera: the offsets on the level view axes, the look
// ahead, and the gate box that starts and stops them.
#include <gtest/gtest.h>

#include "game/core/MatchCamera.h"
#include "game/scene/CameraFollower.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "tests/support/EngineTest.h"

using namespace VDR;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Replaces the game's camera getter with a plain transform, so a test moves the view directly and
// needs no match scene.
class CameraFollowerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Saved before it is replaced; TearDown puts it back, or later tests in the process would
        // get this test's camera.
        saved = MatchCamera::GetCameraTransform.Get();
        camera = GameObject::Create("GameCamera")->transform();
        // The lambda captures nothing and reads the static member, so it keeps giving the current
        // camera.
        MatchCamera::GetCameraTransform.Set([] { return camera; });
    }
    void TearDown() override {
        MatchCamera::GetCameraTransform.Set(saved);
        EngineTest::TearDown();
    }
    static CameraFollower* Follower(const Vector3& absolute, const Vector3& relative,
                                    engine::BoxCollider* gate = nullptr) {
        GameObject* go = GameObject::Create("Snow");
        // Inactive while it is put together, so the follower starts only after its offsets,
        // particles and gate are set.
        go->SetActive(false);
        // The height of 3 is what the look target is later expected to keep.
        go->transform()->SetPosition({0, 3, 0});
        GameObject* fx = GameObject::Create("Flakes");
        fx->transform()->SetParent(go->transform(), false);
        auto* ps = fx->AddComponent<engine::ParticleSystem>();
        // With this off, particles that play were started by the follower.
        ps->main.playOnAwake = false;
        auto* f = go->AddComponent<CameraFollower>();
        f->offsetAbsolute = absolute;
        f->offsetRelative = relative;
        f->particleSystem = ps;
        f->worksInsideBounds = gate;
        go->SetActive(true);
        return f;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Runtime::Step(0.02);
    }
    decltype(MatchCamera::GetCameraTransform.Get()) saved = nullptr;
    static inline engine::Transform* camera = nullptr;
};

TEST_F(CameraFollowerTest, ItSitsAtItsOffsetsAlongTheLevelViewAndLooksAhead) {
    CameraFollower* f = Follower({0, 10, 0}, {2, 7, 5});
    // Facing +x, right is -z, and the pitch is ignored: (1, 2, 3) + (0, 10, 0) + 5 ahead on x + 2
    // right on z gives (6, 12, 1).
    camera->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(30, 90, 0));  // pitched down, facing +x
    Frames(1);
    EXPECT_LT(Vector3::Distance(f->transform()->position(), Vector3(6, 12, 1)), 1e-4f)
        << "5 ahead and 2 right on the level, y of the relative offset unused";
    EXPECT_FLOAT_EQ(f->lookTarget.y, 3) << "at the follower's starting height";
    const Vector3 toTarget = (f->lookTarget - f->transform()->position()).normalized();
    EXPECT_LT(Vector3::Distance(f->transform()->forward(), toTarget), 1e-3f) << "it looks at the point ahead";
    // Looking straight down the level forward axis has no length: only the side offset moves it.
    camera->SetPositionAndRotation({0, 0, 0}, Quaternion::Euler(90, 0, 0));
    Frames(1);
    EXPECT_LT(Vector3::Distance(f->transform()->position(), Vector3(2, 10, 0)), 1e-4f);
}

TEST_F(CameraFollowerTest, TheGateBoxStartsAndStopsTheParticlesAndFreezesTheFollowerOutside) {
    GameObject* zone = GameObject::Create("Zone");
    zone->transform()->SetPosition({0, 0, 0});
    zone->transform()->SetLocalScale({3, 3, 3});  // neither scale nor centre shape the gate
    auto* box = zone->AddComponent<engine::BoxCollider>();
    // The gate is 10 wide around the transform, from -5 to 5. Scaled by 3 it would reach 15 and
    // still hold x = 6; with its centre counted it would lie around x = 50 or beyond and miss x =
    // 1.
    box->SetSize({10, 10, 10});
    box->SetCenter({50, 0, 0});
    camera->SetPosition({1, 1, 1});
    CameraFollower* f = Follower({0, 5, 0}, {}, box);
    Frames(1);
    engine::ParticleSystem* ps = f->particleSystem.Get();
    // The box serves as a shape only, and the follower has switched its collider off.
    EXPECT_FALSE(box->enabled());
    EXPECT_TRUE(ps->isPlaying());
    camera->SetPosition({6, 1, 1});  // outside the unscaled box at the transform
    Frames(1);
    EXPECT_FALSE(ps->isPlaying());
    // Taken after the frame that stopped the particles; the camera then moves on outside, and the
    // follower must not go with it.
    const Vector3 frozen = f->transform()->position();
    camera->SetPosition({20, 1, 1});
    Frames(1);
    EXPECT_EQ(f->transform()->position(), frozen);
    camera->SetPosition({-4, 1, 1});
    Frames(1);
    EXPECT_TRUE(ps->isPlaying());
    // Back inside, it follows again at once: (-4, 1, 1) plus the offset (0, 5, 0).
    EXPECT_LT(Vector3::Distance(f->transform()->position(), Vector3(-4, 6, 1)), 1e-4f);
}

}  // namespace
