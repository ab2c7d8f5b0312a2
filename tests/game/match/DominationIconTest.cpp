// The capture points' screen icons from the shipped template: placement over the point, the
// clamp onto the inset rectangle, self-removal, and the manager that makes and ticks them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/match/DominationIcon.h"
#include "game/match/DominationIconsManager.h"
#include "game/ui/ObjectFinder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using namespace VDR;

class DominationIconTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The screen size fixes the visible bounds the tests read back: with 1000 x 600 they are
        // 50..950 across and up to 550 in height, a margin of 50 from the screen's edge. The
        // marker layer is given the same size, so a screen point and a layer position use the same
        // numbers.
        engine::Screen::SetResolution(1000, 600);
    }
    // A 1000 x 600 marker layer (centre 500, 300; inset rectangle 100..900 x 100..500), a label
    // layer and a camera at the origin looking along +z, all held by the finder.
    void Scene(bool layer = true, bool camera = true) {
        auto* finder = GameObject::Create("ObjectFinder")->AddComponent<ObjectFinder>();
        auto* markers = GameObject::Create("Markers", std::make_unique<engine::RectTransform>());
        // The cast holds because the object was created with a RectTransform as its transform.
        auto* rect = static_cast<engine::RectTransform*>(markers->transform());
        rect->SetSizeDelta({1000, 600});
        rect->SetPosition({500, 300, 0});
        labels = GameObject::Create("Labels", std::make_unique<engine::RectTransform>())->transform();
        // Without a layer the finder's field stays unset, yet the object and markersRect still
        // exist, so an icon that removes itself does so because of the finder and not for want of
        // a layer in the scene.
        if (layer) finder->markersLayer = rect;
        finder->labelsLayer = labels;
        markersRect = rect;
        if (camera) {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            finder->mainCamera = cam->AddComponent<engine::Camera>();
        }
    }
    // Has to run before CreateIcon, which is static and returns null while the scene holds no
    // manager. The icons are made from the template assigned here.
    DominationIconsManager* Manager() {
        auto* m = GameObject::Create("Icons")->AddComponent<DominationIconsManager>();
        m->iconTemplate = engine::Resources::Load("DominationIcon");
        return m;
    }
    static engine::Transform* Point(const Vector3& at) {
        GameObject* go = GameObject::Create("Point");
        go->transform()->SetPosition(at);
        return go->transform();
    }
    static void Frames(int n) { engine::Runtime::StepFrames(n, 1.0f / 60); }

    engine::RectTransform* markersRect = nullptr;
    engine::Transform* labels = nullptr;
};

void ExpectNear(const Vector3& got, const Vector3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.05f) << what;
    EXPECT_NEAR(got.y, want.y, 0.05f) << what;
    EXPECT_NEAR(got.z, want.z, 0.05f) << what;
}

TEST_F(DominationIconTest, ClampsOntoTheInsetRectangleAlongTheRayFromTheCentre) {
    Scene();
    Manager();
    DominationIcon* icon = DominationIconsManager::CreateIcon(Point({0, 0, 10}), engine::Color::red, "A");
    ASSERT_NE(icon, nullptr);
    struct Case {
        const char* name;
        Vector3 p;     // raw screen point
        Vector3 want;  // clamped
    };
    // The inset rectangle reaches 400 to each side of the centre and 200 up and down. For (1300,
    // 500), d = (800, 200) is scaled by the smaller of 400/800 and 200/200, so 0.5 gives (400,
    // 100) and the point (900, 400). For (300, 700), d = (-200, 400) is scaled by 200/400 to
    // (-100, 200), which lands on (400, 500). A zero d has no direction and takes the top side.
    // The depth of 3 comes back as 0.
    const Case cases[] = {
        {"d = (0, y > 0): middle of the top side", {500, 580, 3}, {500, 500, 0}},
        {"d = (0, y < 0): middle of the bottom side", {500, -40, 3}, {500, 100, 0}},
        {"d = (x > 0, 0): middle of the right side", {1400, 300, 3}, {900, 300, 0}},
        {"d = (x < 0, 0): middle of the left side", {-20, 300, 3}, {100, 300, 0}},
        {"d = (0, 0): middle of the top side", {500, 300, 3}, {500, 500, 0}},
        {"side edge on a diagonal", {1300, 500, 3}, {900, 400, 0}},
        {"top edge on a diagonal", {300, 700, 3}, {400, 500, 0}},
    };
    for (const Case& c : cases) ExpectNear(icon->ClampToEdge(c.p), c.want, c.name);

    // A grown layer moves the centre and the inset rectangle, not the on-screen bounds.
    markersRect->SetSizeDelta({2000, 600});
    // The layer's position is still (500, 300), so the centre has to follow from the new size: at
    // (1000, 300) the point lies straight above it and lands on (1000, 500). With the old centre,
    // d = (500, 600) would be scaled by a third and land near x = 667.
    ExpectNear(icon->ClampToEdge({1000, 900, 0}), {1000, 500, 0}, "after a resize");
    EXPECT_FLOAT_EQ(icon->visibleMaxX, 950);
    EXPECT_FLOAT_EQ(icon->visibleMaxY, 550);
    EXPECT_FLOAT_EQ(icon->visibleMinX, 50);
}

TEST_F(DominationIconTest, PlacesOverThePointOnBoundsAndClampsBehindTheCamera) {
    Scene();
    Manager();
    engine::Transform* point = Point({2, 1, 10});
    DominationIcon* icon = DominationIconsManager::CreateIcon(point, {0.2f, 0.4f, 0.9f, 1}, "B");
    ASSERT_NE(icon, nullptr);
    auto* text = icon->nameText.TryGet();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "B");
    EXPECT_EQ(text->transform()->parent(), labels) << "the label moves to the label layer";
    EXPECT_EQ(icon->transform()->parent(), markersRect);
    EXPECT_EQ(icon->transform()->GetSiblingIndex(), 0);
    EXPECT_FLOAT_EQ(icon->transform()->localPosition().x, -100000) << "hidden until its first tick";
    EXPECT_EQ(icon->frontImage->color(), engine::Color(0.2f, 0.4f, 0.9f, 1));
    EXPECT_EQ(icon->offScreenImage->color(), engine::Color(0.2f, 0.4f, 0.9f, 1));
    icon->SetFill(0.35f);
    EXPECT_FLOAT_EQ(icon->frontImage->fillAmount(), 0.35f);
    engine::GameObject* arrow = icon->offScreenTargetIndicator->gameObject();

    // The bound is later set to this very float, so the comparison at the edge is exact and shows
    // that the bound itself still counts as on screen.
    const Vector3 p = icon->viewCamera->WorldToScreenPoint(point->position());
    struct Case {
        const char* name;
        float maxX;  // the right bound, set about the projected point
        bool clamped;
    };
    // The point is right of the camera's axis, so p.x is positive and the next float towards zero
    // is the closest bound below it. The overshoot is then one float step, the least that can turn
    // the arrow on.
    const Case cases[] = {
        {"inside the bounds", 950, false},
        {"exactly on the right bound", p.x, false},
        {"just past the right bound", std::nextafter(p.x, 0.0f), true},
    };
    for (const Case& c : cases) {
        // Tick has to use the bound as it stands: if it worked the bounds out again from the
        // screen, the last row would not clamp.
        icon->visibleMaxX = c.maxX;
        icon->Tick();
        EXPECT_EQ(arrow->activeSelf(), c.clamped) << c.name;
        if (!c.clamped) ExpectNear(icon->transform()->position(), {p.x, p.y, 0}, c.name);
        ExpectNear(text->transform()->position(), icon->transform()->position(), "the label follows");
    }
    icon->visibleMaxX = 950;

    // Behind the camera the raw screen point is mirrored (before centring), then clamped: the
    // icon lands on the inset rectangle on the ray from the centre through the mirrored point.
    const Vector3 behind[] = {{0, 0, -10}, {5, 0, -10}, {-4, 3, -6}};
    // A point straight behind projects to (500, 300) with negative depth. Mirrored it is (-500,
    // -300), so d = (-1000, -600); scaled by 200/600 that is about (-333, -200), and the icon
    // lands near (167, 100) on the bottom side.
    for (const Vector3& at : behind) {
        point->SetPosition(at);
        const Vector3 raw = icon->viewCamera->WorldToScreenPoint(at);
        ASSERT_LT(raw.z, 0);
        const float dx = -raw.x - 500, dy = -raw.y - 300;
        icon->Tick();
        EXPECT_TRUE(arrow->activeSelf());
        const Vector3 q = icon->transform()->position();
        const float qx = q.x - 500, qy = q.y - 300;
        // Each offset is divided by the half size on its axis, so the larger quotient is 1 exactly
        // on the border, below 1 inside it and above 1 outside.
        EXPECT_NEAR(std::max(std::abs(qx) / 400, std::abs(qy) / 200), 1, 1e-4f) << "on the inset rectangle";
        // The cross product is zero for both directions along the line through the centre, so the
        // dot product below is needed to rule out the opposite side.
        EXPECT_NEAR(qx * dy - qy * dx, 0, 0.5f) << "on the ray through the mirrored point";
        EXPECT_GT(qx * dx + qy * dy, 0);
        // The angle is counted anticlockwise from straight up, as a z rotation is: an icon right
        // of the centre gives -90 and one to the left gives 90.
        const float up = std::atan2(-qx, qy) * 180 / 3.14159265f;
        EXPECT_NEAR(icon->IndicatorAngles(q).z, up, 0.01f) << "the arrow's up side points at the icon";
    }
    point->SetPosition({0, 0, 10});
    icon->Tick();
    EXPECT_FALSE(arrow->activeSelf()) << "back on screen: the arrow hides";
}

TEST_F(DominationIconTest, AnIconWithoutFinderLayerOrCameraRemovesItselfAtOnce) {
    struct Case {
        const char* name;
        bool finder, layer, camera;
    };
    const Case cases[] = {
        {"no finder", false, true, true},
        {"no marker layer", true, false, true},
        {"no camera", true, true, false},
    };
    for (const Case& c : cases) {
        engine::Runtime::Reset();
        engine::Screen::SetResolution(1000, 600);
        // The first row skips the scene altogether, so its true values for layer and camera have
        // no effect there.
        if (c.finder) Scene(c.layer, c.camera);
        DominationIconsManager* manager = Manager();
        DominationIcon* icon = DominationIconsManager::CreateIcon(Point({0, 0, 10}), engine::Color::red, "C");
        // The pointer is read before the frames run and not after them, since removal may have
        // destroyed the icon by then. The list is what is checked from there on.
        ASSERT_NE(icon, nullptr) << c.name << ": the manager still returns it";
        EXPECT_TRUE(icon->removed()) << c.name;
        icon->SetColour(engine::Color::blue);  // a removed icon ignores calls
        icon->SetFill(0.5f);
        Frames(2);
        EXPECT_TRUE(manager->iconsList.empty()) << c.name << ": the removed icon left the list";
    }
}

TEST_F(DominationIconTest, ManagerTicksEveryLiveIconAndDropsRemovedOnes) {
    EXPECT_EQ(DominationIconsManager::CreateIcon(Point({0, 0, 10}), engine::Color::red, "A"), nullptr)
        << "no manager: no icon";
    Scene();
    DominationIconsManager* manager = Manager();
    engine::Transform* points[] = {Point({-3, 0, 10}), Point({0, 0, 10}), Point({3, 0, 10})};
    DominationIcon* icons[3];
    const char* letters[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        icons[i] = DominationIconsManager::CreateIcon(points[i], engine::Color::white, letters[i]);
        ASSERT_NE(icons[i], nullptr);
    }
    Frames(1);
    for (DominationIcon* icon : icons) {
        const Vector3 p = icon->viewCamera->WorldToScreenPoint(icon->target->position());
        ExpectNear(icon->transform()->position(), {p.x, p.y, 0}, "ticked over its point");
    }
    // The camera looks along +z with x to the right, so the order of the points in the world is
    // also their order on the screen.
    EXPECT_LT(icons[0]->screenPosition.x, icons[1]->screenPosition.x);

    // icons[1] is not touched after this, because its icon goes with the point. The two that stay
    // keep their order in the list, which is why index 1 then holds the third icon.
    engine::DestroyImmediate(points[1]->gameObject());
    Frames(2);
    ASSERT_EQ(manager->iconsList.size(), 2u) << "its point gone, the icon removed itself and left the list";
    EXPECT_EQ(manager->iconsList[0].TryGet(), icons[0]);
    EXPECT_EQ(manager->iconsList[1].TryGet(), icons[2]);

    // Disabled: icons stay put, and the static reference is empty until the scene search.
    manager->SetEnabled(false);
    // The move goes from x = -3 to -1, towards the screen's centre, so a tick would raise
    // screenPosition.x. That makes the equality while disabled and the increase afterwards both
    // meaningful.
    points[0]->SetPosition({-1, 0, 10});
    const float before = icons[0]->screenPosition.x;
    Frames(1);
    EXPECT_FLOAT_EQ(icons[0]->screenPosition.x, before);
    manager->SetEnabled(true);
    Frames(1);
    EXPECT_GT(icons[0]->screenPosition.x, before) << "ticking resumes";
    EXPECT_EQ(DominationIconsManager::Instance(), manager) << "found again in the scene";
    // This point already has the icon made for "C". A second one is accepted for the same point,
    // which takes the list from 2 to 3.
    EXPECT_NE(DominationIconsManager::CreateIcon(points[2], engine::Color::white, "D"), nullptr);
    EXPECT_EQ(manager->iconsList.size(), 3u);
}

}  // namespace
