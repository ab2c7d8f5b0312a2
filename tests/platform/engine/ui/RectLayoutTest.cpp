// Rect layout: anchors and offsets against the parent, the screen and the canvas scale.
#include <cmath>

#include "platform/engine/ui/CanvasScaler.h"
#include "tests/platform/engine/ui/UiTest.h"

namespace uitest {
namespace {

// World rect (screen pixels under an overlay canvas) from the corners.
Rect WorldRect(GameObject* go) {
    // Corners come as bottom-left, top-left, top-right, bottom-right, so 0 and 2 are opposite and
    // their difference is the size. This holds only while the rect is not rotated.
    auto c = static_cast<RectTransform*>(go->transform())->GetWorldCorners();
    return Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// Compares within a hundredth of a pixel, since scales such as 2340/1080 don't come out even in
// float. `what` names the case in a failure, as the callers loop over several.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

using RectLayoutTest = UiTest;

// Lays out three rects once, then changes only the screen size, so each pass of the loop checks
// that existing rects follow the new size without being set again.
TEST_F(RectLayoutTest, AnchorsFollowTheScreenAndScaleThroughAResize) {
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 1;  // follow the height

    GameObject* stretched = Ui("Stretched", canvas);
    Rt(stretched)->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the offsets are margins: 10 left, 20 bottom, and the negative maximum
    // pulls the right edge in by 30 and the top by 40. The panel is therefore the parent less 40
    // by 60 units.
    Rt(stretched)->SetOffsetMin({10, 20});
    Rt(stretched)->SetOffsetMax({-30, -40});
    GameObject* right = Ui("Right", canvas);  // pinned 50 units in from the right edge, mid-height
    Rt(right)->SetAnchors({1, 0.5f}, {1, 0.5f});
    Rt(right)->SetPivot({1, 0.5f});
    Rt(right)->SetSizeDelta({100, 100});
    Rt(right)->SetAnchoredPosition({-50, 0});
    GameObject* inner = Ui("Inner", stretched);  // the right half of the stretched panel
    // The anchors are fractions of the direct parent, here the stretched panel and not the canvas.
    // A zero size delta makes the rect exactly as large as the anchor span.
    Rt(inner)->SetAnchors({0.5f, 0}, {1, 1});
    Rt(inner)->SetSizeDelta({0, 0});

    struct Case {
        int w, h;
    };
    // The reference shape, a wider one, a tall one and a doubled one. The scale follows the
    // height, so it is 1, 1, about 2.167 and 2; the second case shows that extra width alone
    // leaves it at 1.
    for (Case c : {Case{1920, 1080}, Case{2340, 1080}, Case{1080, 2340}, Case{3840, 2160}}) {
        engine::Screen::SetResolution(c.w, c.h);
        ui.Frames();
        float w = static_cast<float>(c.w), h = static_cast<float>(c.h), s = h / 1080;
        std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), s, 1e-4f) << at;
        // Margins are canvas units and grow with the scale, while w and h are already pixels. At
        // 3840x2160 the scale is 2, giving x 20, y 40, width 3760 and height 2040.
        Rect panel{10 * s, 20 * s, w - 40 * s, h - 60 * s};
        ExpectRect(WorldRect(stretched), panel, "stretched " + at);
        // The pivot sits on the rect's right edge, so that edge is 50 units in and the left one
        // 150. At 2340x1080 this gives x 2190 and y 490.
        ExpectRect(WorldRect(right), Rect{w - 150 * s, h / 2 - 50 * s, 100 * s, 100 * s}, "right " + at);
        ExpectRect(WorldRect(inner), Rect{panel.x + panel.width / 2, panel.y, panel.width / 2, panel.height},
                   "inner " + at);
        // The anchored position is in canvas units from the anchor, so a resize must move the
        // pixels but leave this value as it was set.
        EXPECT_EQ(Rt(right)->anchoredPosition(), Vector2(-50, 0)) << at;
    }
}

TEST_F(RectLayoutTest, SafeAreaAnchorsCoverExactlyTheSafeArea) {
    struct Case {
        int w, h;
        Rect safe;
        Vector2 anchorMax;
    };
    // The first case leaves out 80 pixels at the top (y counts up from the bottom), the second 80
    // at each side. Both end at 2260 of 2340, which is the fraction 0.965812.
    for (Case c : {Case{1080, 2340, {0, 0, 1080, 2260}, {1, 0.965812f}},
                   Case{2340, 1080, {80, 0, 2180, 1080}, {0.965812f, 1}}}) {
        // Each case starts from a reset world and builds its own root, so nothing carries over
        // from the previous screen. The fixture's `canvas` is not used after this.
        Runtime::Reset();
        engine::Screen::SetResolution(c.w, c.h);
        engine::Screen::SetSafeArea(c.safe);
        GameObject* root = MakeCanvas("Canvas");
        GameObject* panel = Ui("Panel", root);
        Rect area = engine::Screen::safeArea();
        float w = static_cast<float>(engine::Screen::width()),
              h = static_cast<float>(engine::Screen::height());
        // Dividing by the screen size turns pixels into the parent fractions that anchors need.
        // With the size delta at zero the panel then has no margin of its own and must match the
        // safe area.
        Rt(panel)->SetAnchors({area.x / w, area.y / h}, {area.xMax() / w, area.yMax() / h});
        Rt(panel)->SetSizeDelta(Vector2::zero);
        EXPECT_NEAR(Rt(panel)->anchorMax().x, c.anchorMax.x, 1e-5f);
        EXPECT_NEAR(Rt(panel)->anchorMax().y, c.anchorMax.y, 1e-5f);
        ExpectRect(WorldRect(panel), c.safe, std::to_string(c.w) + "x" + std::to_string(c.h));
    }
}

TEST_F(RectLayoutTest, OffsetsAnchoredPositionAndSizeDeltaAgree) {
    GameObject* box = Ui("Box", canvas);
    Rt(box)->SetAnchors({0, 0}, {1, 1});
    Rt(box)->SetOffsetMin({10, 20});
    Rt(box)->SetOffsetMax({-30, -40});
    // The size delta is offsetMax minus offsetMin: -30 - 10 = -40 and -40 - 20 = -60.
    EXPECT_EQ(Rt(box)->sizeDelta(), Vector2(-40, -60));
    // The anchored position is offsetMin plus the size delta times the pivot: 10 - 40 * 0.5 = -10
    // and 20 - 60 * 0.5 = -10.
    EXPECT_EQ(Rt(box)->anchoredPosition(), Vector2(-10, -10));
    EXPECT_EQ(Rt(box)->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(Rt(box)->offsetMax(), Vector2(-30, -40));
    // The local rect is measured from the pivot, so the centred 1880x1020 box starts at minus half
    // its size.
    ExpectRect(Rt(box)->rect(), Rect{-940, -510, 1880, 1020}, "local rect");
    // A new pivot keeps the anchored position, so the rect moves.
    Rt(box)->SetPivot({0, 0});
    EXPECT_EQ(Rt(box)->anchoredPosition(), Vector2(-10, -10));
    // With the pivot at the lower-left, the -10, -10 is now measured from the parent's lower-left
    // corner to the box's own. The size stays, because the size delta is untouched.
    ExpectRect(WorldRect(box), Rect{-10, -10, 1880, 1020}, "after pivot");
}

TEST_F(RectLayoutTest, ReparentingKeepsTheWorldRectOrTheLayoutValues) {
    GameObject* a = Box("A", canvas, {-400, 0}, {300, 300});
    GameObject* b = Box("B", canvas, {400, 200}, {200, 100});
    GameObject* item = Box("Item", a, {20, 30}, {50, 40});
    // Taken before the move, since it is the reference for the first reparenting.
    Rect before = WorldRect(item);

    item->transform()->SetParent(b->transform(), true);
    ExpectRect(WorldRect(item), before, "kept in place");
    // The item's centre is at 580, 570 on screen and B's at 1360, 740, so keeping the place means
    // an offset of -780, -170 from B.
    EXPECT_EQ(Rt(item)->anchoredPosition(), Vector2(-780, -170));

    // With false the numbers stay and the place changes: the offset worked out for B is now
    // applied from A, which puts the item partly beyond the left screen edge at x -245.
    item->transform()->SetParent(a->transform(), false);
    EXPECT_EQ(Rt(item)->anchoredPosition(), Vector2(-780, -170));
    ExpectRect(WorldRect(item), Rect{960 - 400 - 780 - 25, 540 - 170 - 20, 50, 40}, "layout kept");

    // The selection frame of the layout editor: a stretch 3 % past each edge of its target
    // that follows the target's size.
    GameObject* frame = Box("Frame", canvas, {0, 0}, {10, 10});
    frame->transform()->SetParent(b->transform(), true);
    Rt(frame)->SetAnchors({-0.03f, -0.03f}, {1.03f, 1.03f});
    // Zero offsets drop the 10x10 size and the position left by the reparenting, so that the
    // anchors alone shape the frame.
    Rt(frame)->SetOffsetMin(Vector2::zero);
    Rt(frame)->SetOffsetMax(Vector2::zero);
    // Three percent of 200x100 is 6 by 3 on each side, hence 212x106. Anchors outside 0..1 must
    // not be clamped for this to work.
    ExpectRect(WorldRect(frame), Rect{960 + 300 - 6, 540 + 150 - 3, 212, 106}, "frame");
    // Only the target is resized. It grows about its centre, so its left edge moves to 1160, and
    // the frame's margin there becomes 12.
    Rt(b)->SetSizeDelta({400, 100});
    ExpectRect(WorldRect(frame), Rect{960 + 200 - 12, 540 + 150 - 3, 424, 106}, "frame after resize");
}

TEST_F(RectLayoutTest, WorldPositionsAreScreenPixelsAndMoveTheAnchoredPosition) {
    canvas->GetComponent<Canvas>()->SetScaleFactor(2);
    ui.Frames();
    GameObject* copy = Box("Copy", canvas, {100, 0}, {50, 50});
    // At scale 2, 100 units right of the centre are 200 pixels.
    EXPECT_EQ(Vector2(copy->transform()->position()), Vector2(960 + 200, 540));
    // Mirroring on a 1920-wide screen: x 1700 moves to 220.
    copy->transform()->SetPosition({1700, 540, 0});
    // Setting the world position is converted back to units: (1700 - 960) / 2 = 370.
    EXPECT_EQ(Rt(copy)->anchoredPosition(), Vector2(370, 0));
    Vector3 p = copy->transform()->position();
    copy->transform()->SetPosition({1920 - p.x, p.y, 0});
    EXPECT_EQ(Vector2(copy->transform()->position()), Vector2(220, 540));
    EXPECT_EQ(Rt(copy)->anchoredPosition(), Vector2(-370, 0));
}

TEST_F(RectLayoutTest, ContainsScreenPointIsHalfOpenAndFollowsRotationAndScale) {
    GameObject* box = Box("Box", canvas, {0, 0}, {200, 100});
    auto* rt = Rt(box);
    struct Case {
        Vector2 p;
        bool inside;
    };
    // The lower-left corner itself counts as inside, the right edge at x 100 does not, so two
    // boxes side by side never both claim a point on their shared edge.
    for (Case c : {Case{At({-100, -50}), true}, Case{At({99.9f, 49.9f}), true}, Case{At({100, 0}), false},
                   Case{At({0, -50.1f}), false}})
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(rt, c.p), c.inside) << c.p.ToString();
    rt->SetLocalEulerAngles({0, 0, 90});
    rt->SetLocalScale({2, 2, 1});
    // Turned by 90 degrees and doubled, the box reaches 100 pixels sideways and 200 up. Without
    // the turn both answers would be the other way round, as it would reach 200 sideways and 100
    // up.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, At({0, 190})));  // 200 x 400 tall now
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, At({150, 0})));
}

TEST_F(RectLayoutTest, ScalerMatchesWidthHeightOrBlend) {
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {3840, 2160};
    struct Case {
        float match;
        float expected;
    };
    engine::Screen::SetResolution(1920, 540);  // half the width, a quarter of the height
    // Match 0 takes the width ratio 1920/3840, match 1 the height ratio 540/2160. In between the
    // blend is geometric: the square root of 0.5 * 0.25, about 0.354, and not the plain average
    // 0.375.
    for (Case c : {Case{0, 0.5f}, Case{1, 0.25f}, Case{0.5f, std::sqrt(0.125f)}}) {
        scaler->matchWidthOrHeight = c.match;
        // No frame runs between setting the match and reading the scale, so the scale must already
        // reflect the new value here.
        EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), c.expected, 1e-5f) << c.match;
    }
}

}  // namespace
}  // namespace uitest
