// Cameras: projections with the engine's conventions, the main camera, renderer visibility.
#include <cmath>
#include <functional>

#include "tests/platform/engine/render/RenderTest.h"

#include "platform/engine/FramesShown.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Renderer.h"

using namespace engine;
using namespace rendertest;

namespace {

Camera* MakeCamera(const Vector3& at, const Vector3& euler, const char* tag = "MainCamera") {
    GameObject* go = GameObject::Create("Camera");
    go->SetTag(tag);
    go->transform()->SetPositionAndRotation(at, Quaternion::Euler(euler));
    return go->AddComponent<Camera>();
}

TEST_F(RenderTest, WorldToScreenFollowsTheEnginesConventions) {
    Camera* cam = MakeCamera({5, 1, 0}, {0, 90, 0});        // looking along world +x
    const float edge = 10 * std::tan(30 * Mathf::Deg2Rad);  // half the view's height at 10 m
    const float aspect = 1920.f / 1080.f;
    struct Case {
        const char* name;
        Vector3 world;
        Vector3 screen;
    };
    const std::vector<Case> cases = {
        {"straight ahead", {15, 1, 0}, {960, 540, 10}},
        {"top edge", {15, 1 + edge, 0}, {960, 1080, 10}},
        {"left edge", {15, 1, edge * aspect}, {0, 540, 10}},  // world +z is the camera's left here
        {"behind: negative depth", {-5, 1, 0}, {960, 540, -10}},
        // Behind the camera the projection mirrors: left-behind lands right of the centre, but the
        // negative depth says it is not on screen.
        {"behind and to the left", {-5, 1, 0.5f * edge * aspect}, {1440, 540, -10}},
    };
    for (const Case& c : cases) {
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2) << c.name;
        EXPECT_NEAR(s.y, c.screen.y, 1e-2) << c.name;
        EXPECT_NEAR(s.z, c.screen.z, 1e-4) << c.name;
        if (c.screen.z > 0) {
            EXPECT_EQ(cam->ScreenToWorldPoint(s), c.world) << c.name;
        }
    }
    Vector3 v = cam->WorldToViewportPoint({15, 1 + edge / 2, 0});
    EXPECT_EQ(v, Vector3(0.5f, 0.75f, 10));
    EXPECT_EQ(cam->ViewportToWorldPoint(v), Vector3(15, 1 + edge / 2, 0));
}

TEST_F(RenderTest, RaysStartOnTheNearPlaneAndPixelRectFollowsTheScreen) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    Ray centre = cam->ScreenPointToRay({960, 540, 0});
    EXPECT_EQ(centre.origin, Vector3(0, 0, 0.3f));
    EXPECT_EQ(centre.direction, Vector3::forward);
    Vector3 corner = cam->ScreenToWorldPoint({1920, 1080, 20});
    Ray toCorner = cam->ScreenPointToRay({1920, 1080, 0});
    EXPECT_EQ(toCorner.GetPoint(Vector3::Distance(toCorner.origin, corner)), corner);

    cam->rect = {0.5f, 0, 0.5f, 1};  // right half of the screen
    EXPECT_EQ(cam->pixelRect(), (Rect{960, 0, 960, 1080}));
    EXPECT_FLOAT_EQ(cam->aspect(), 960.f / 1080.f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 5}).x, 1440, 1e-3);
    Screen::SetResolution(1280, 720);
    EXPECT_EQ(cam->pixelWidth(), 640);
}

TEST_F(RenderTest, MainCameraIsTheFirstEnabledOneTaggedMain) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera({}, {}, "Untagged");
    Camera* first = MakeCamera({}, {});
    Camera* second = MakeCamera({}, {});
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    other->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), other);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

struct Watcher : Component {
    void OnBecameVisible() override { seen.push_back(true); }
    void OnBecameInvisible() override { seen.push_back(false); }
    std::vector<bool> seen;
};

// A renderer is seen while its bounds touch the main camera's frustum; each change calls its
// object's components once.
TEST_F(RenderTest, RenderersBecomeVisibleAndInvisibleWithTheMainCamera) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    GameObject* box = GameObject::Create("Box");
    auto* filter = box->AddComponent<MeshFilter>();
    filter->sharedMesh = std::make_shared<Mesh>("Cube");
    filter->sharedMesh->bounds = Bounds(Vector3::zero, Vector3::one);
    auto* watcher = box->AddComponent<Watcher>();
    auto* renderer = box->AddComponent<MeshRenderer>();
    EXPECT_FALSE(renderer->isVisible());  // until the first pass
    struct Step {
        const char* name;
        std::function<void()> change;
        bool visible;
    };
    const std::vector<Step> steps = {
        {"behind the camera",
         [&] {
             box->transform()->SetPosition({0, 0, -5});
         },
         false},
        {"in front",
         [&] {
             box->transform()->SetPosition({0, 0, 5});
         },
         true},
        {"corner just inside the left edge",
         [&] {
             box->transform()->SetPosition({-5 * 1.7777f * 0.57735f - 0.45f, 0, 5});
         },
         true},
        {"beyond the far plane",
         [&] {
             box->transform()->SetPosition({0, 0, 1001});
         },
         false},
        {"back in front",
         [&] {
             box->transform()->SetPosition({0, 0, 5});
         },
         true},
        {"layer not drawn", [&] { cam->cullingMask = ~(1 << 9), box->SetLayer(9); }, false},
        {"layer drawn", [&] { cam->cullingMask = -1; }, true},
        {"renderer off", [&] { renderer->SetEnabled(false); }, false},
        {"renderer on", [&] { renderer->SetEnabled(true); }, true},
        {"no main camera", [&] { cam->gameObject()->SetTag("Untagged"); }, false},
    };
    std::vector<bool> expected;
    bool was = false;
    for (const Step& s : steps) {
        s.change();
        Runtime::Step(0.02);
        EXPECT_EQ(renderer->isVisible(), s.visible) << s.name;
        if (s.visible != was) expected.push_back(s.visible);
        was = s.visible;
        EXPECT_EQ(watcher->seen, expected) << s.name;
    }
}

// Headless, nothing shows the frames: no visibility pass runs and no renderer hears of one; once
// frames are shown again, the next pass tells each renderer what the camera sees.
TEST_F(RenderTest, WithFramesUnshownNoVisibilityPassRunsUntilTheyAreShownAgain) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    GameObject* box = GameObject::Create("Box");
    auto* watcher = box->AddComponent<Watcher>();
    auto* renderer = box->AddComponent<MeshRenderer>();
    box->transform()->SetPosition({0, 0, 5});
    FramesShown::Set(false);
    Runtime::StepFrames(3, 0.02);
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_TRUE(watcher->seen.empty());
    FramesShown::Set(true);
    Runtime::Step(0.02);
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(watcher->seen, std::vector<bool>{true});
    // Seen and then no longer drawn: it stays as last seen, and the next shown pass goes on from it.
    FramesShown::Set(false);
    box->transform()->SetPosition({0, 0, -5});
    Runtime::Step(0.02);
    EXPECT_TRUE(renderer->isVisible());
    FramesShown::Set(true);
    Runtime::Step(0.02);
    EXPECT_EQ(watcher->seen, (std::vector<bool>{true, false}));
}

}  // namespace
