// The radar, the score bars, the screen damage indicator, the screen scaler and the floating
// damage numbers, each made from its shipped template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/ObjectPool.h"
#include "game/core/Session.h"
#include "game/match/PlayerSpawner.h"
#include "game/scene/DamageVisualizer.h"
#include "game/scene/VisualEffectsContainer.h"
#include "game/ui/hud/FloatingDamageNumber.h"
#include "game/ui/hud/Radar.h"
#include "game/ui/hud/ScoreBar.h"
#include "game/ui/hud/ScoreBarManager.h"
#include "game/ui/hud/ScoreBarTwoKings.h"
#include "game/ui/hud/ScoreBarTwoTeams.h"
#include "game/ui/hud/ScreenDamageIndicator.h"
#include "game/ui/hud/ScreenScaler.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "tests/game/actor/ActorTest.h"
#include "tests/game/ui/hud/HudFixture.h"

namespace VDR::hudtest {
namespace {

using actortest::ActorTest;
using actortest::kFrame;
using engine::GameObject;
using engine::Vector3;
using testsupport::FramesFor;

// The base of the widget tests: a 1920 by 1080 screen, local player 1 on team 0, and a floor. The
// pixel values expected below hold for this resolution.
class Widgets : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        engine::Screen::SetResolution(1920, 1080);
        Session::SetLocalPlayerId(kLocal);
        Session::SetLocalTeamId(0);
        Floor();
    }
    // Resolution and DPI are global to the process and the scaler test changes both, so they are
    // reset here before the next test runs.
    void TearDown() override {
        engine::Screen::Reset();
        ActorTest::TearDown();
    }
    static constexpr int kLocal = 1;
};

// At 4 pixels a unit, the rim at 90 pixels stands for 22.5 units. The actor at 10 units lands at
// 40 pixels, the one at 40 units would land at 160 and is held at 90, and the one at 22.5 units
// falls on 90 by itself.
TEST_F(Widgets, RadarIconsSitAtTheirOffsetPinnedToTheRimAndStayUpright) {
    auto* radar = testsupport::FromTemplate("HudRadar")->GetComponent<Radar>();
    ASSERT_NE(radar, nullptr);
    EXPECT_FLOAT_EQ(radar->pixelsPerUnit, 4);
    EXPECT_FLOAT_EQ(radar->edgeRadius, 90);
    ActorData* me = Spawn("ActorPlayer", {0, 0, 0}, kLocal, 0);
    PlayerSpawner::SetLocalPlayer(me);
    ActorData* near = Spawn("ActorNpcEnemy", {0, 0, 10}, -2000000, 5);
    ActorData* far = Spawn("ActorNpcEnemy", {0, 0, 40}, -2000000, 5);
    ActorData* rim = Spawn("ActorNpcEnemy", {22.5f, 0, 0}, -2000000, 5);
    ActorData* boss = Spawn("ActorWaveBoss", {-5, 0, 0}, -2000000, 5);
    // The other icons must exist before the king spawns, so that sibling index 0 shows the king's
    // icon was put beneath them and was not simply the first one made.
    Frames(1);
    ActorData* king = Spawn("KingRed", {5, 0, 0}, -2000000, 5);
    Frames(1);
    // Asserted before the lambdas run, because they dereference ArrowOf, which gives null for an
    // actor without an icon.
    ASSERT_EQ(radar->arrowCount(), 6u);
    auto icon = [&](ActorData* a) { return radar->ArrowOf(*a)->arrowTransform.Get(); };
    auto at = [&](ActorData* a) { return icon(a)->localPosition(); };
    // The actors stand still for these frames; the map picture lies under the player.
    EXPECT_NEAR(at(me).magnitude(), 0, 0.01f);
    EXPECT_EQ(radar->ArrowOf(*me)->arrowImage->color(), radar->colorSamePlayerId);
    EXPECT_NEAR(at(near).x, 0, 0.05f);
    EXPECT_NEAR(at(near).y, 40, 0.05f);
    EXPECT_NEAR(at(far).y, 90, 0.05f);
    EXPECT_NEAR(at(rim).x, 90, 0.05f) << "exactly 0.9 of the range is on the rim, not moved";
    EXPECT_EQ(radar->ArrowOf(*near)->arrowImage->color(), radar->colorEnemy);
    // Bosses and kings are drawn twice as large, beneath the icons made before them.
    EXPECT_FLOAT_EQ(icon(boss)->localScale().x, 2);
    EXPECT_FLOAT_EQ(icon(king)->localScale().x, 2);
    EXPECT_EQ(icon(king)->GetSiblingIndex(), 0);
    EXPECT_FLOAT_EQ(icon(near)->localScale().x, 1);

    // Without a game camera the last heading stays; at 90 the icons turn back to stay upright.
    radar->cameraYaw = 90;
    Frames(1);
    EXPECT_NEAR(radar->radarTransform->localEulerAngles().z, 90, 0.01f);
    const float upright = icon(near)->localEulerAngles().z;
    // The angle may be read as 270 or as -90. Adding 90 gives 360 or 0, and the remainder by 360
    // is 0 for both.
    EXPECT_NEAR(std::remainder(upright + 90, 360.0f), 0, 0.01f);
    // The rim actor's icon keeps its local place at (90, 0). The quarter turn of the radar carries
    // that to (0, 90), so the check compares positions after the rotation, not local ones.
    EXPECT_NEAR(icon(rim)->position().y - radar->radarTransform->position().y, 90, 0.1f)
        << "an actor along the camera's heading is drawn straight above the centre";

    // A team change recolours; a second add keeps one icon, and a removal leaves none.
    near->SetTeam(0);
    // No frame runs after SetTeam, so the recolouring has to happen within the call.
    EXPECT_EQ(radar->ArrowOf(*near)->arrowImage->color(), radar->colorSameTeamId);
    Radar::AddActor(*near);
    EXPECT_EQ(radar->arrowCount(), 6u);
    Radar::RemoveActor(*near);
    EXPECT_EQ(radar->ArrowOf(*near), nullptr);
    EXPECT_EQ(radar->arrowCount(), 5u);
    Radar::RemoveActor(*near);  // nothing left to remove
    EXPECT_EQ(radar->arrowCount(), 5u);
}

// The radar's map is the arena's own: its walls and floor seen from above over the world square the
// map's picture covers, what stands higher drawn brighter, turned boxes in their own footprint.
TEST_F(Widgets, TheRadarsMapIsTheArenaSeenFromAbove) {
    auto* radar = testsupport::FromTemplate("HudRadar")->GetComponent<Radar>();
    ASSERT_NE(radar, nullptr);
    Ground({5, 1, 0}, {2, 2, 2});                                        // a block
    Ground({-6, 1, 6}, {8, 2, 1}, engine::Quaternion::Euler(0, 45, 0));  // a turned wall
    Frames(1);
    const auto* image = radar->minimapMoveTransform->gameObject()->GetComponent<engine::Image>();
    ASSERT_TRUE(image->sprite() && image->sprite()->texture) << "the radar draws no map of the arena";
    const engine::Texture2D& map = *image->sprite()->texture;
    const auto* rect = dynamic_cast<const engine::RectTransform*>(radar->minimapMoveTransform.Get());
    // The width in world units that the picture covers: its drawn width in pixels, with its scale,
    // divided by the pixels for one unit.
    const float side = rect->rect().width * rect->localScale().x / radar->pixelsPerUnit;
    // Reads the map at a world point. The world's origin is the middle of the picture: x = 0 gives
    // 0.5 of the width, and x = -side / 2 gives column 0. Points must lie within half a side of
    // the origin.
    const auto alpha = [&](float x, float z) {
        return map
            .GetPixel(static_cast<int>((x / side + 0.5f) * static_cast<float>(map.width())),
                      static_cast<int>((z / side + 0.5f) * static_cast<float>(map.height())))
            .a;
    };
    // The floor's own alpha is the reference for the checks below, so its sample point has to be
    // clear of both the block and the wall.
    const float floor = alpha(-5, -5);
    EXPECT_GT(floor, 0.2f) << "the floor is not drawn";
    EXPECT_GT(alpha(5, 0), floor + 0.3f) << "the block does not stand out";
    EXPECT_GT(alpha(-6, 6), floor + 0.3f) << "the turned wall's middle";
    // This point is 3 units from the wall's middle. It lies inside the turned wall's axis-aligned
    // bounds, which reach about 3.18 units along x (4 * 0.707 + 0.5 * 0.707), but about 2.1 units
    // off the wall's centre line, where the wall is only half a unit deep. A map drawn from bounds
    // would brighten it.
    EXPECT_NEAR(alpha(-9, 6), floor, 0.01f) << "past the turned wall's end along x";
    // About 2.8 units from the middle along the wall, within its half length of 4. A turn in the
    // opposite direction would leave this point on the floor.
    EXPECT_GT(alpha(-6 + 2, 6 - 2), floor + 0.3f) << "along the turned wall";
}

TEST_F(Widgets, ScoreBarsFillByTheirKindAndAWinningScoreOfZeroShowsEmpty) {
    GameObject::Create("ScoreBars")->AddComponent<ScoreBarManager>();
    ScoreBarManager::SpawnScoreBar("ScoreBarsIndividual");
    auto* one = dynamic_cast<ScoreBarOneTeam*>(ScoreBarManager::Instance()->currentBar.TryGet());
    ASSERT_NE(one, nullptr);
    struct Case {
        int score, max;
        float fill;
    };
    // 7 of 20 fills 0.35, and 25 of 20 would be 1.25 but stops at a full bar. A maximum of zero or
    // below gives an empty bar instead of a division, while the text still shows the score as
    // given.
    for (const Case& c : {Case{7, 20, 0.35f}, Case{25, 20, 1}, Case{3, 0, 0}, Case{3, -4, 0}}) {
        ScoreBarManager::UpdateScores(c.score, 0, c.max);
        EXPECT_FLOAT_EQ(one->scoreBarPrimary->fillAmount(), c.fill) << c.score << "/" << c.max;
        EXPECT_EQ(one->scoreTextPrimary->text(), std::to_string(c.score));
    }
    // The overload with a float takes a team and a health fraction. The bar for one team ignores
    // it, so the text keeps the 3 of the last case above.
    ScoreBarManager::UpdateScores(0, 0.5f);  // a king's health: not this bar's
    ScoreBarManager::UpdatePrimaryTeamId(1);
    EXPECT_EQ(one->scoreTextPrimary->text(), "3");

    ScoreBarManager::SpawnScoreBar("ScoreBarsTeams");
    auto* teams = dynamic_cast<ScoreBarTwoTeams*>(ScoreBarManager::Instance()->currentBar.TryGet());
    ASSERT_NE(teams, nullptr);
    ScoreBarManager::UpdateScores(5, 2, 10);
    EXPECT_FLOAT_EQ(teams->scoreBarPrimary->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(teams->scoreBarSecondary->fillAmount(), 0.2f);
    // The first bar is still there after the second is spawned and keeps the empty fill of its
    // last case. The manager passes values to currentBar alone.
    EXPECT_FLOAT_EQ(one->scoreBarPrimary->fillAmount(), 0) << "only the latest bar takes values";

    ScoreBarManager::SpawnScoreBar("ScoreBarsKings");
    auto* kings = dynamic_cast<ScoreBarTwoKings*>(ScoreBarManager::Instance()->currentBar.TryGet());
    ASSERT_NE(kings, nullptr);
    // Makes team 0 the primary side, so the health sent for team 0 goes to the primary king's bar
    // and that of team 1 to the secondary one.
    ScoreBarManager::UpdatePrimaryTeamId(0);
    ScoreBarManager::UpdateScores(0, 0.25f);
    ScoreBarManager::UpdateScores(1, 0.75f);
    EXPECT_FLOAT_EQ(kings->healthBarKingPrimary->fillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(kings->healthBarKingSecondary->fillAmount(), 0.75f);
}

TEST_F(Widgets, TheDamageMarkIsMoreOpaqueTheHarderTheHitAndStaysFiniteAtThePivot) {
    GameObject* hud = testsupport::FromTemplate("HudDamageIndicator");
    auto* indicator = hud->GetComponent<ScreenDamageIndicator>();
    ASSERT_NE(indicator, nullptr);
    GameObject* pivot = GameObject::Create("Pivot");
    GameObject* view = GameObject::Create("View");
    view->transform()->SetParent(pivot->transform(), false);
    indicator->pivot = pivot->transform();
    indicator->cameraTransform = view->transform();
    Frames(1);
    // With both distances zero the quotient would be 0 / 0 and the angle not a number, which would
    // then spread into the rotation of the marks.
    EXPECT_EQ(indicator->angleOffset, 0) << "the camera at the pivot: no offset";
    view->transform()->SetLocalPosition({0, 0, -4});
    pivot->transform()->SetLocalPosition({1, 0, 0});
    Frames(1);
    // The offset is the arc tangent of the pivot's x over the camera's z, in degrees: atan(1 / -4)
    // is about -14.04.
    EXPECT_NEAR(indicator->angleOffset, std::atan(1.0f / -4) * 57.29578f, 1e-3);

    engine::ParticleSystem& marks = *indicator->damageIndicatorPS;
    // The strength passed on is the damage over 100, and the alpha is that strength kept between
    // 0.5 and 1: 30 gives 0.3 and is raised to 0.5, 75 gives 0.75, 250 gives 2.5 and is cut to 1.
    // The sign is dropped here, so -80 gives 0.8.
    for (float damage : {30.0f, 75.0f, 250.0f, -80.0f})
        ScreenDamageIndicator::ShowDamage(0, std::fabs(damage) / 100);
    std::vector<engine::Particle> emitted(static_cast<std::size_t>(marks.particleCount()));
    // Read in the same frame as the hits, before any mark can age. The loop below indexes four
    // particles, so the count has to be asserted first.
    ASSERT_EQ(marks.GetParticles(emitted), 4);
    const float alphas[] = {0.5f, 0.75f, 1, 0.8f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(emitted[static_cast<std::size_t>(i)].startColor.a, alphas[i] * 255, 1) << i;
        EXPECT_NEAR(emitted[static_cast<std::size_t>(i)].rotation3D.z, indicator->angleOffset, 1e-3);
    }
}

TEST_F(Widgets, TheScalerGrowsTheSecondScalerOnLargeScreensOnly) {
    struct Case {
        int width, height;
        float dpi;
        engine::Vector2 resolution;
    };
    const engine::Vector2 unchanged{800, 600};
    // At 100 DPI the first two screens measure 5.2 by 3.9 and 8 by 6 inches, diagonals of 6.5 and
    // 10, and only the larger one is scaled. A DPI of 0 gives no size in inches, so the third
    // stays unchanged despite its 4000 pixels.
    for (const Case& c : {Case{520, 390, 100, unchanged}, Case{800, 600, 100, {4992, 2808}},
                          Case{4000, 3000, 0, unchanged}}) {
        engine::Screen::SetResolution(c.width, c.height);
        engine::Screen::SetDpi(c.dpi);
        GameObject* go = GameObject::Create("Scaler");
        // The scaler applies itself on waking, so it is added to an inactive object and gets its
        // list before the object is switched on.
        go->SetActive(false);
        auto* first = GameObject::Create("First")->AddComponent<engine::CanvasScaler>();
        auto* second = GameObject::Create("Second")->AddComponent<engine::CanvasScaler>();
        auto* scaler = go->AddComponent<ScreenScaler>();
        scaler->canvasScalersToResize = {first, second};
        go->SetActive(true);
        EXPECT_NEAR(second->referenceResolution.x, c.resolution.x, 0.5f) << c.width;
        EXPECT_NEAR(second->referenceResolution.y, c.resolution.y, 0.5f) << c.width;
        EXPECT_EQ(first->referenceResolution, unchanged);
        // Put back by hand, so that a second scaling would show up as a change.
        second->referenceResolution = unchanged;
        scaler->ApplyScale();  // once per scaler
        EXPECT_EQ(second->referenceResolution, unchanged);
    }
    // Fewer than two scalers on a large screen: logged and skipped.
    engine::Screen::SetResolution(800, 600);
    engine::Screen::SetDpi(100);
    logs.clear();
    // Added to an active object, the scaler wakes at once with an empty list.
    GameObject::Create("Lone")->AddComponent<ScreenScaler>();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("second canvas scaler"), std::string::npos);
}

// Adds a main camera ten units behind the origin and a DamageVisualizer whose pool hands out the
// shipped number template.
class Numbers : public Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        camera = testsupport::MainCamera({0, 1, -10});
        testsupport::HudObjectFinder();
        GameObject* hud = GameObject::Create("Visualizer");
        hud->SetActive(false);  // the pool is made on waking, from the template
        hud->AddComponent<DamageVisualizer>()->floatingDamageNumberPrefab =
            engine::TemplateRef(engine::Resources::LoadOrThrow("FloatingDamageNumber"));
        hud->SetActive(true);
    }
    // liveNumbers holds references that may have gone null and numbers of other kinds; the cast
    // drops both.
    static std::vector<FloatingDamageNumber*> Live() {
        std::vector<FloatingDamageNumber*> out;
        for (const auto& n : FloatingDamageNumberBase::liveNumbers)
            if (auto* f = dynamic_cast<FloatingDamageNumber*>(n.TryGet())) out.push_back(f);
        return out;
    }
    // Returns the copy that the hit was shown on. Comparing it with an earlier result tells
    // whether the hit joined that number or started a new one.
    static FloatingDamageNumber* Hit(int actorId, const Vector3& at, float amount, DamageType type) {
        DamageVisualizer::ShowDamage(false, actorId, at, true, amount, 1, type);
        return dynamic_cast<FloatingDamageNumber*>(DamageVisualizer::Instance()->currentNumber.TryGet());
    }
    // Gives the screen point at which a number for this place begins, with the offset of its type
    // already added. IsNear compares a risen number with it.
    static Vector3 StartOf(const Vector3& at, DamageType type) {
        Vector3 start, end, screenPoint;
        FloatingDamageNumberBase::ComputePlacement(at, type, start, end, screenPoint);
        return screenPoint;
    }
    engine::Camera* camera = nullptr;
};

TEST_F(Numbers, PlacementLifetimeAndTheSevenDigitCut) {
    Vector3 start, end, screenPoint;
    FloatingDamageNumberBase::ComputePlacement({0, 1, 0}, DamageType::Physical, start, end, screenPoint);
    EXPECT_FLOAT_EQ(FloatingDamageNumberBase::LayoutUnit(), 72);
    // The offset is 72 / 1.75 = 41.14 pixels sideways and one layout unit of 72 up, and the end
    // lies three units up at 216. Fire goes to the other side, at -41.14.
    EXPECT_NEAR(start.x, 41.14f, 0.01f);
    EXPECT_FLOAT_EQ(start.y, 72);
    EXPECT_FLOAT_EQ(end.y, 216);
    const Vector3 seen = camera->WorldToScreenPoint({0, 1, 0});
    EXPECT_NEAR(screenPoint.x, seen.x + 72 / 1.75f, 1e-2);
    EXPECT_NEAR(screenPoint.y, seen.y + 72, 1e-2);
    FloatingDamageNumberBase::ComputePlacement({0, 1, 0}, DamageType::Fire, start, end, screenPoint);
    EXPECT_NEAR(start.x, -41.14f, 0.01f);

    FloatingDamageNumber* n = Hit(7, {0, 1, 0}, 123.9f, DamageType::Physical);
    ASSERT_NE(n, nullptr);
    // The fraction is cut off, not rounded: 123.9 shows as 123.
    EXPECT_EQ(n->label->text(), "123");
    n->lifetime = 10;
    engine::CanvasGroup& group = *n->gameObject()->GetComponent<engine::CanvasGroup>();
    Frames(FramesFor(6.6, kFrame));
    EXPECT_FLOAT_EQ(group.alpha(), 1);
    // Both times are turned into frames from the start and then subtracted, so rounding does not
    // add up over the steps. The fade takes the last third of the lifetime: at 8.33 of 10 s, 1.67
    // of 3.33 s are left, an alpha of 0.5.
    Frames(FramesFor(8.33, kFrame) - FramesFor(6.6, kFrame));
    EXPECT_NEAR(group.alpha(), 0.5f, 0.02f);
    Frames(FramesFor(10, kFrame) - FramesFor(8.33, kFrame) - 1);
    EXPECT_TRUE(n->gameObject()->activeSelf()) << "still there a frame before 10 s";
    Frames(2);
    EXPECT_FALSE(n->gameObject()->activeSelf()) << "pooled the frame after";
    const PoolTemplate pool(DamageVisualizer::Instance()->floatingDamageNumberPrefab);
    // The counts are kept by template. One pooled and none spawned means the copy went back
    // instead of being destroyed, which is also why n may still be read.
    EXPECT_EQ(ObjectPool::CountPooled(pool), 1);
    EXPECT_EQ(ObjectPool::CountSpawned(pool), 0);

    // A huge total is clamped before it is cut; healing shows a plus.
    FloatingDamageNumber* huge = Hit(8, {0, 1, 0}, 1e12f, DamageType::Physical);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge, n) << "the pooled copy is reused";
    EXPECT_EQ(huge->label->text(), "2147483647");
    // Same actor, place and frame as the hit before, so only the type keeps the two apart. The
    // amount is negative for healing and its minus is not shown.
    FloatingDamageNumber* heal = Hit(8, {0, 1, 0}, -45, DamageType::Healing);
    ASSERT_NE(heal, huge) << "healing and damage never mix";
    EXPECT_EQ(heal->label->text(), "+45");
}

TEST_F(Numbers, HitsJoinWhileTheNumberIsNearItsStartAndHideBehindTheCamera) {
    FloatingDamageNumber* n = Hit(7, {0, 1, 0}, 10, DamageType::Physical);
    ASSERT_NE(n, nullptr);
    // The joined number shows the sum, 10 + 5 = 15, and no second copy becomes live.
    EXPECT_EQ(Hit(7, {0, 1, 0}, 5, DamageType::Physical), n) << "same frame: joined";
    EXPECT_EQ(n->label->text(), "15");
    EXPECT_EQ(Live().size(), 1u);

    // Lifetime 10: the rise passes half a screen unit at about 6.30 s.
    n->lifetime = 10;
    Frames(FramesFor(6.2, kFrame));
    const Vector3 start = StartOf({0, 1, 0}, DamageType::Physical);
    EXPECT_TRUE(FloatingDamageNumberBase::IsNear(n->GetScreenPosition(), start));
    // 6.4 s in total, just past the point where the rise leaves the range for joining. The number
    // itself lives on until 10 s, which is why two are live after the next hit.
    Frames(FramesFor(0.2, kFrame));
    EXPECT_FALSE(FloatingDamageNumberBase::IsNear(n->GetScreenPosition(), start));
    EXPECT_NE(Hit(7, {0, 1, 0}, 5, DamageType::Physical), n) << "too far risen: a new number";
    EXPECT_EQ(Live().size(), 2u);

    // An anchor behind the camera hides its number.
    FloatingDamageNumber* behind = Hit(9, {0, 1, -20}, 10, DamageType::Physical);
    ASSERT_NE(behind, nullptr);
    // The label is switched by the number's own update, so a frame has to run after the hit and
    // again after the camera moves. The copy is hidden, not released: from z = -30 the anchor is
    // ten units ahead and the same label returns.
    Frames(1);
    EXPECT_FALSE(behind->label->enabled());
    camera->transform()->SetPosition({0, 1, -30});
    Frames(1);
    EXPECT_TRUE(behind->label->enabled());
}

TEST_F(Numbers, EachCopyShowsItsTypesColourFromItsFirstHitOnAndKeepsItAcrossReuse) {
    // The scene's own colours, none of them the label's white as the shipped physical one is.
    GameObject* holder = GameObject::Create("SceneColours");
    // Inactive while the colours are set, so the container becomes the current instance only once
    // they are in place.
    holder->SetActive(false);
    auto* colours = holder->AddComponent<VisualEffectsContainer>();
    colours->damageNumberColorPhysical = {1, 0.5f, 0, 1};
    colours->damageNumberColorFire = {0.25f, 0, 1, 1};
    colours->damageNumberColorHealing = {0, 0.75f, 0.5f, 1};
    holder->SetActive(true);
    ASSERT_EQ(VisualEffectsContainer::GetInstance(), colours);
    struct Case {
        int actor;
        DamageType type;
        float amount;
        engine::Color shown;
    };
    // The actors differ so that no hit can join another's number; three separate copies are
    // needed.
    const Case cases[] = {
        {1, DamageType::Physical, 10, colours->damageNumberColorPhysical},
        {2, DamageType::Fire, 10, colours->damageNumberColorFire},
        {3, DamageType::Healing, -10, colours->damageNumberColorHealing},
    };
    std::vector<FloatingDamageNumber*> copies;
    for (const Case& c : cases) {
        FloatingDamageNumber* n = Hit(c.actor, {0, 1, 0}, c.amount, c.type);
        ASSERT_NE(n, nullptr);
        // Checked before any frame runs, so the colour has to be set by the hit itself and not by
        // a later update.
        EXPECT_EQ(n->label->color(), c.shown) << "a fresh copy, type " << static_cast<int>(c.type);
        copies.push_back(n);
    }
    // All three back in the pool; the next hits reuse them, each in the colour of its new type.
    Frames(FramesFor(1.5, kFrame) + 2);
    ASSERT_TRUE(Live().empty());
    // These hits are all physical, so the copies that last showed fire and healing must give up
    // their old colour and type.
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
        FloatingDamageNumber* n = Hit(it->actor, {0, 1, 0}, 5, DamageType::Physical);
        ASSERT_NE(n, nullptr);
        EXPECT_NE(std::find(copies.begin(), copies.end(), n), copies.end()) << "a reused copy";
        EXPECT_EQ(n->label->color(), colours->damageNumberColorPhysical);
        EXPECT_EQ(n->damageType, DamageType::Physical);
    }
    // Three live numbers, each found among the first three, mean that the whole set was reused and
    // no hit joined another.
    EXPECT_EQ(Live().size(), 3u);
}

TEST_F(Numbers, ACopyWithoutANumberGoesBackToThePool) {
    // A HUD whose number template carries no number (the content check refuses one at load;
    // this is what a running HUD does with it). Enabled last, it answers the hits.
    GameObject* hud = GameObject::Create("Broken visualizer");
    // Kept inactive until the template is set, as in the fixture, because the pool is made on
    // waking.
    hud->SetActive(false);
    auto* v = hud->AddComponent<DamageVisualizer>();
    v->floatingDamageNumberPrefab = engine::TemplateRef(engine::Resources::LoadOrThrow("ButtonFlash"));
    hud->SetActive(true);
    ASSERT_EQ(DamageVisualizer::Instance(), v);
    const PoolTemplate pool(v->floatingDamageNumberPrefab);
    // A hit takes a copy, finds no number on it and gives it back at once. If copies were kept
    // out, the spawned count would climb to 1, 2 and 3; if they were not reused, the pooled count
    // would grow instead of staying at 1.
    for (int hit = 0; hit < 3; ++hit) {
        DamageVisualizer::ShowDamage(false, 7, {0, 1, 0}, true, 10, 1, DamageType::Physical);
        EXPECT_EQ(v->currentNumber.TryGet(), nullptr);
        EXPECT_EQ(ObjectPool::CountSpawned(pool), 0) << "hit " << hit;
        EXPECT_EQ(ObjectPool::CountPooled(pool), 1) << "the one copy is reused, hit " << hit;
    }
    EXPECT_TRUE(Live().empty());
}

}  // namespace
}  // namespace VDR::hudtest
