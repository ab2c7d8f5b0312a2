// What the front end reads off the engine before it draws: the camera's projection agrees with
// the camera's own screen mapping and frustum, filled images cut their rects as their fill says,
// and the UI frame carries canvas-group alpha and the scaler's scale.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/frontend/SceneView.h"
#include "platform/frontend/UiView.h"
#include "tests/platform/engine/ui/UiTest.h"

namespace {

using namespace engine;

// Compares what the front end gathers from the engine with numbers worked out apart from it,
// without drawing a picture. A camera's matrices are checked against that camera's own viewport
// mapping, FillFan's outlines are measured by area and centroid, and a small canvas is read back
// as a list of UI items. Both measuring helpers split a fan into triangles that share its first
// vertex, so a check holds however many vertices the cut adds. The UI test sets its widgets up
// first, runs a frame, and only then builds the UI frame.
float Area(const std::vector<frontend::UiVertex>& fan) {
    float a = 0;
    // Written as i + 1 < size, not i < size - 1, because the unsigned size of an empty fan would
    // wrap round. Fewer than three vertices give an area of 0.
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        const Vector2 u = fan[i].position - fan[0].position, v = fan[i + 1].position - fan[0].position;
        // Half the cross product of two edges is the triangle's area. The absolute value makes the
        // winding irrelevant, so clockwise and anticlockwise fills measure alike.
        a += std::fabs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

// The centre of the fan's area (its triangles weighted by their size).
Vector2 Centroid(const std::vector<frontend::UiVertex>& fan) {
    Vector2 c{0, 0};
    float total = 0;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        const Vector2 a = fan[0].position, b = fan[i].position, d = fan[i + 1].position;
        const Vector2 u = b - a, v = d - a;
        const float area = std::fabs(u.x * v.y - u.y * v.x) * 0.5f;
        // A triangle's centroid is a third of the sum of its corners; that third is folded into
        // the weight here.
        c += (a + b + d) * (area / 3.f);
        total += area;
    }
    // A fan without area returns (0, 0) instead of dividing by zero.
    return total > 0 ? c * (1.f / total) : c;
}

class FrameTest : public uitest::UiTest {};

TEST_F(FrameTest, TheDrawnProjectionPutsPointsWhereTheCameraSaysAndClipsAtItsPlanes) {
    GameObject* go = GameObject::Create("Camera");
    go->SetTag("MainCamera");
    // Off the origin and turned about two axes, so a swapped axis or a wrong sign in the view
    // matrix moves the points.
    go->transform()->SetPositionAndRotation({3, 10, -20}, Quaternion::Euler(25, 15, 0));
    Camera* cam = go->AddComponent<Camera>();
    cam->fieldOfView = 55;
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 300;
    frontend::SceneFrame frame;
    frontend::BuildSceneFrame(frame);
    ASSERT_TRUE(frame.hasCamera);
    // The view applies first, then the projection: the vectors stand on the right of the matrices.
    const Matrix4x4 clip = frame.projection * frame.view;
    const Vector3 fwd = go->transform()->forward(), right = go->transform()->right(),
                  up = go->transform()->up();
    const Vector3 eye = go->transform()->position();
    const struct {
        const char* name;
        Vector3 world;
    } cases[] = {
        {"ahead", eye + fwd * 30},
        {"up and right", eye + fwd * 12 + right * 4 + up * 3},
        {"down and left", eye + fwd * 80 - right * 30 - up * 20},
        {"the arena's floor", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector4 p = clip * Vector4{c.world.x, c.world.y, c.world.z, 1};
        const Vector3 viewport = cam->WorldToViewportPoint(c.world);
        // Dividing by w gives -1 to 1 across the view; halving and adding 0.5 turns that into the
        // viewport's 0 to 1. The point straight ahead has x = 0 and so lands at 0.5.
        EXPECT_NEAR(p.x / p.w * 0.5f + 0.5f, viewport.x, 1e-4f);
        EXPECT_NEAR(p.y / p.w * 0.5f + 0.5f, viewport.y, 1e-4f);
        // For the point 30 units ahead both sides are 30.
        EXPECT_NEAR(p.w, viewport.z, 1e-3f);  // depth along the view axis
    }
    // The near plane maps to -1 and the far one to 1.
    for (const auto& [distance, depth] : {std::pair{0.5f, -1.f}, std::pair{300.f, 1.f}}) {
        const Vector3 w = eye + fwd * distance;
        const Vector4 p = clip * Vector4{w.x, w.y, w.z, 1};
        EXPECT_NEAR(p.z / p.w, depth, 1e-3f) << distance;
    }
}

TEST_F(FrameTest, AFilledImageCutsItsRectAsItsMethodOriginAndAmountSay) {
    // Corners run bottom-left, top-left, top-right, bottom-right, with y growing upwards.
    const std::array<Vector2, 4> rect{{{100, 50}, {100, 150}, {500, 150}, {500, 50}}};  // 400 x 100
    const float whole = 400 * 100;
    // Unscoped, so the names convert to the plain int that FillFan takes as its method.
    enum { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // What an origin means depends on the method: 1 is the right edge for Horizontal and the top
    // for Vertical. A quarter from the left is a strip 100 wide, from x = 100 to 200, so its
    // centre is x = 150; from the right it is 450.
    const struct {
        const char* name;
        int method, origin;
        bool clockwise;
        float amount;
        float area;      // fraction of the rect
        Vector2 centre;  // where the filled part's centroid lies, within 40 px; (0, 0): anywhere
    } cases[] = {
        {"a quarter from the left", Horizontal, 0, true, 0.25f, 0.25f, {150, 100}},
        {"a quarter from the right", Horizontal, 1, true, 0.25f, 0.25f, {450, 100}},
        {"the top half", Vertical, 1, true, 0.5f, 0.5f, {300, 125}},
        {"empty", Horizontal, 0, true, 0, 0, {0, 0}},
        {"radial, all", Radial360, 0, true, 1, 1, {0, 0}},
        {"radial, half clockwise from the bottom", Radial360, 0, true, 0.5f, 0.5f, {200, 100}},
        {"radial, half anticlockwise from the bottom", Radial360, 0, false, 0.5f, 0.5f, {400, 100}},
        {"half a half circle", Radial180, 0, true, 0.5f, 0.5f, {200, 100}},
        {"a corner's full sweep", Radial90, 0, true, 1, 1, {0, 0}},
        {"over 1 reads as 1", Vertical, 0, true, 3, 1, {300, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fan = frontend::FillFan(rect, c.method, c.origin, c.clockwise, c.amount);
        if (c.area == 0) {
            // Under three vertices there is no triangle to draw, and no centroid to compare.
            EXPECT_LT(fan.size(), 3u);
            continue;
        }
        EXPECT_NEAR(Area(fan) / whole, c.area, 0.02f);
        for (const auto& v : fan) {
            // The cut may add vertices but must not leave the rect; the slack is for rounding.
            EXPECT_TRUE(v.position.x >= 100 - 1e-3f && v.position.x <= 500 + 1e-3f);
            EXPECT_TRUE(v.position.y >= 50 - 1e-3f && v.position.y <= 150 + 1e-3f);
        }
        // Area alone cannot tell which side was filled. The halves' centres lie 200 px apart, at x
        // = 200 and 400, so 40 px of slack still separates them.
        if (c.centre.x != 0) {
            const Vector2 at = Centroid(fan);
            EXPECT_NEAR(at.x, c.centre.x, 40);
            EXPECT_NEAR(at.y, c.centre.y, 40);
        }
    }
}

TEST_F(FrameTest, TheUiFrameCarriesGroupAlphaTheScalersScaleAndLeavesHiddenWidgetsOut) {
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 2;
    GameObject* panel = Box("Panel", canvas, {0, 0}, {200, 100});
    panel->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    panel->GetComponent<Image>()->SetColor({1, 0, 0, 0.8f});
    // A child of the panel, so the panel's group alpha must reach it as well.
    GameObject* label = Ui("Label", panel);
    label->AddComponent<Text>()->SetText("Ready\n<b>Go</b>");
    label->GetComponent<Text>()->SetFontSize(20);
    GameObject* hidden = Box("Hidden", canvas, {300, 0}, {50, 50});
    hidden->SetActive(false);
    // Still active, unlike the hidden box: it is its group's alpha of 0 that must keep it out.
    GameObject* faded = Box("Faded", canvas, {-300, 0}, {50, 50});
    faded->AddComponent<CanvasGroup>()->SetAlpha(0);
    ui.Frames(1);

    frontend::UiFrame frame;
    frontend::BuildUiFrame(frame);
    ASSERT_EQ(frame.items.size(), 2u) << "the hidden and the faded boxes are drawn";
    // The panel comes before its child, so the text is listed after the box it lies on.
    const auto& shape = frame.items[0];
    ASSERT_EQ(shape.kind, frontend::UiItem::Kind::Shape);
    EXPECT_NEAR(shape.shape.color.a, 0.4f, 1e-5f);  // its own 0.8 times the group's 0.5
    // At scale 2 the 200x100 box covers 400x200 pixels about the screen's centre.
    EXPECT_NEAR(Area(shape.shape.fan), 400 * 200, 1);
    EXPECT_NEAR(Centroid(shape.shape.fan).x, 960, 1e-3f);
    const auto& text = frame.items[1];
    ASSERT_EQ(text.kind, frontend::UiItem::Kind::Text);
    ASSERT_EQ(text.text.lines.size(), 2u);
    ASSERT_EQ(text.text.lines[0].runs.size(), 1u);
    EXPECT_EQ(text.text.lines[0].runs[0].text, "Ready");
    // Font size 20 times the scale of 2.
    EXPECT_FLOAT_EQ(text.text.lines[0].runs[0].pixelSize, 40);
    EXPECT_FALSE(text.text.lines[0].runs[0].bold);
    ASSERT_EQ(text.text.lines[1].runs.size(), 1u);
    // The tags are gone from the text and survive only as the run's bold flag.
    EXPECT_EQ(text.text.lines[1].runs[0].text, "Go");
    EXPECT_TRUE(text.text.lines[1].runs[0].bold);
    EXPECT_NEAR(text.text.lines[1].runs[0].color.a, 0.5f, 1e-5f);
}

}  // namespace
