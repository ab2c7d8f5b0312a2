// The HUD's hit feedback: numbers that add up hits of one type on one actor, the two flashing
// pictures, and the one live HUD among several.
#include <gtest/gtest.h>

#include "game/scene/DamageVisualizer.h"
#include "game/ui/hud/FloatingDamageNumber.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/Text.h"
#include "tests/support/EngineTest.h"

using namespace VDR;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60;

class DamageVisualizerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(1920, 1080);  // a layout unit of 72
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        cam->transform()->SetPosition({0, 1, -10});
    }
    static DamageVisualizer* Hud(const char* name = "Hud") {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        auto* v = go->AddComponent<DamageVisualizer>();
        auto indicator = [&](const char* child) {
            GameObject* c = GameObject::Create(child);
            c->transform()->SetParent(go->transform(), false);
            c->AddComponent<engine::Image>()->SetEnabled(false);
            return c->AddComponent<engine::CanvasGroup>();
        };
        v->damageIndicatorCanvasGroup = indicator("Damage");
        v->killIndicatorCanvasGroup = indicator("Kill");
        v->floatingDamageNumberPrefab =
            engine::TemplateRef(engine::Resources::LoadOrThrow("FloatingDamageNumber"));
        v->killIndicatorSpriteFragged = "fragged";
        v->killIndicatorSpriteKnocked = "knocked";
        go->SetActive(true);
        return v;
    }
    static std::vector<FloatingDamageNumber*> Numbers() {
        std::vector<FloatingDamageNumber*> out;
        for (const auto& n : FloatingDamageNumberBase::liveNumbers)
            if (auto* f = dynamic_cast<FloatingDamageNumber*>(n.TryGet())) out.push_back(f);
        return out;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Runtime::Step(kFrame);
    }
    static void Hit(int actor, float amount, DamageType type = DamageType::Physical, bool show = true) {
        DamageVisualizer::ShowDamage(true, actor, {0, 1, 0}, show, amount, 1, type);
    }
};

TEST_F(DamageVisualizerTest, HitsOfOneTypeOnOneActorAddUpWhileTheNumberIsNear) {
    Hud();
    Frames(1);
    // The same frame: one number, whatever its anchor.
    Hit(1, 10);
    Hit(1, 5.7f);
    ASSERT_EQ(Numbers().size(), 1u);
    EXPECT_FLOAT_EQ(Numbers()[0]->Total, 15.7f);
    EXPECT_EQ(Numbers()[0]->label->text(), "15");
    // Another type or another actor: numbers of their own; a heal shows with its sign.
    Hit(1, -4, DamageType::Healing);
    Hit(2, 3);
    ASSERT_EQ(Numbers().size(), 3u);
    EXPECT_EQ(Numbers()[1]->label->text(), "+4");
    EXPECT_LT(Numbers()[1]->startOffset.x, 0) << "non-physical numbers lean left";
    // The rise over its 144 units goes with the cube of the share of the 1.5 s lifetime: after
    // 0.9 s it is at 31, still within half a unit (36), and the hit adds up.
    Frames(54);
    Hit(1, 1);
    ASSERT_EQ(Numbers().size(), 3u);
    EXPECT_FLOAT_EQ(Numbers()[0]->Total, 16.7f);
    EXPECT_FLOAT_EQ(Numbers()[0]->age, 0) << "its rise starts again";
    // Risen past half a unit: a second number starts.
    // By then the heal and the other actor's numbers have outlived their 1.5 s.
    Frames(60);  // 1 s: 144 * (1 / 1.5)^3 = 42.7
    Hit(1, 2);
    ASSERT_EQ(Numbers().size(), 2u);
    EXPECT_FLOAT_EQ(Numbers()[0]->Total, 16.7f);
    EXPECT_FLOAT_EQ(Numbers()[1]->Total, 2);
    // Without a number asked for: nothing searched or spawned.
    Hit(5, 9, DamageType::Physical, false);
    EXPECT_EQ(Numbers().size(), 2u);
    // Each number goes back to the pool at the end of its lifetime.
    Frames(95);
    EXPECT_TRUE(Numbers().empty());
}

TEST_F(DamageVisualizerTest, IndicatorsFlashOnTheirOwnClocks) {
    DamageVisualizer* v = Hud();
    engine::Image* damage = v->damageIndicatorImage.Get();
    engine::Image* kill = v->killIndicatorImage.Get();
    ASSERT_TRUE(damage && kill);
    Hit(1, 10);
    EXPECT_TRUE(damage->enabled());
    EXPECT_FLOAT_EQ(v->damageIndicatorDuration, 0.5f);
    DamageVisualizer::ShowKillIndicator(true);
    EXPECT_EQ(kill->sprite()->name, "knocked");
    Frames(1);
    EXPECT_FLOAT_EQ(v->damageIndicatorCanvasGroup->alpha(), 1);
    Frames(20);  // 21/60 of 0.5 s: fading
    EXPECT_LT(v->damageIndicatorCanvasGroup->alpha(), 1);
    // A hit without the flash leaves it alone; a kill switches the picture and restarts its clock.
    DamageVisualizer::ShowDamage(false, 1, {}, false, 1, 1, DamageType::Physical);
    DamageVisualizer::ShowKillIndicator(false);
    EXPECT_EQ(kill->sprite()->name, "fragged");
    EXPECT_EQ(kill->color(), v->killIndicatorColorFragged);
    Frames(15);
    EXPECT_FALSE(damage->enabled()) << "0.5 s after the last flash";
    EXPECT_TRUE(kill->enabled());
    Frames(50);
    EXPECT_FALSE(kill->enabled());
}

TEST_F(DamageVisualizerTest, TwoHudsToggledInAnyOrderKeepTheLiveOne) {
    DamageVisualizer* a = Hud("A");
    DamageVisualizer* b = Hud("B");
    EXPECT_EQ(DamageVisualizer::Instance(), b);
    a->SetEnabled(false);
    EXPECT_EQ(DamageVisualizer::Instance(), b) << "switching off the other HUD keeps this one";
    b->SetEnabled(false);
    EXPECT_EQ(DamageVisualizer::Instance(), nullptr);
    Hit(1, 10);
    EXPECT_TRUE(Numbers().empty()) << "ignored, nothing kept";
    a->SetEnabled(true);
    EXPECT_EQ(DamageVisualizer::Instance(), a);
    a->gameObject()->SetActive(false);
    b->SetEnabled(true);
    a->gameObject()->SetActive(true);
    b->SetEnabled(false);
    EXPECT_EQ(DamageVisualizer::Instance(), a);
    EXPECT_FALSE(b->damageIndicatorImage->enabled());
}

}  // namespace
