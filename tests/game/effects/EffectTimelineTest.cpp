// The life of one run-time effect on a lone character, frame by frame: refresh and the indicator
// fill, the tick schedule at two frame rates, zero-time effects and their buff, the end threshold,
// restrictions, removal and discard.
#include <vector>

#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/effects/ActorEffectDataHold.h"
#include "game/combat/effects/ActorEffectDataRestore.h"
#include "game/combat/effects/ActorEffectVisualizer.h"
#include "game/match/PlayerSpawner.h"
#include "game/ui/framework/UIManagerGame.h"
#include "platform/engine/Resources.h"
#include "tests/game/effects/EffectsTest.h"

namespace effectstest {
namespace {

// Records every hook call with the frame it came in.
template <class Base>
struct Counting : Base {
    std::vector<long long> ticks;
    int activations = 0, ends = 0;
    void ApplyTick(ComponentFinder& f, int a, int p, int t, float power) override {
        Base::ApplyTick(f, a, p, t, power);
        ticks.push_back(engine::Time::frameCount());
    }
    void ApplyOnActivate(ComponentFinder& f, int a, int p, int t, float time, float power) override {
        Base::ApplyOnActivate(f, a, p, t, time, power);
        ++activations;
    }
    void ApplyOnEnd(ComponentFinder& f) override {
        Base::ApplyOnEnd(f);
        ++ends;
    }
};

class EffectTimeline : public EffectsTest {
protected:
    // The match HUD with its indicator panel, and `a` as the local player's character.
    UIManagerGame& Hud(ActorData& a) {
        GameObject* go = GameObject::Create("UI");
        auto* ui = go->AddComponent<UIManagerGame>();
        ui->actorEffectVizualizerPanel = GameObject::Create("Panel")->transform();
        ui->actorEffectVizualizerTemplate =
            engine::TemplateRef(engine::Resources::LoadOrThrow("ActorEffectIndicator"));
        PlayerSpawner::SetLocalPlayer(&a);
        Frames(1);
        return *ui;
    }
    static float Fill(const ActorEffectBase& e) { return e.Indicator()->timeIndicator->fillAmount(); }
};

TEST_F(EffectTimeline, RefreshKeepsTheLongerTimeAndRefillsTheIndicator) {
    Record(1, [](ActorEffectData& r) { r.icon = "icon_e_stun"; });
    Record(2, [](ActorEffectData& r) { r.icon = "icon_e_freeze"; });
    ActorData& a = Target(kLocal, 0);
    Hud(a);
    Apply(a, Act(1, 1, 2));
    Apply(a, Act(2, 1, 2));
    Frames(50);  // 1 s left on both
    struct Case {
        int id;
        float time, left;
    };
    const Case cases[] = {{1, 3, 3}, {2, 0.5f, 1}};
    for (const Case& c : cases) {
        ActorEffectBase& e = *Running(a, c.id);
        EXPECT_NEAR(e.EffectTimeLeft(), 1, 1e-4);
        EXPECT_NEAR(Fill(e), 1.0f / 2 + 0.01f, 1e-4);  // shown before the last frame's time went
        Apply(a, Act(c.id, 1, c.time));
        EXPECT_NEAR(e.EffectTimeLeft(), c.left, 1e-4) << c.time;
    }
    Frames(1);
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Fill(*Running(a, c.id)), 1) << c.time;
    Frames(1);
    for (const Case& c : cases)
        EXPECT_NEAR(Fill(*Running(a, c.id)), (c.left - 0.02f) / c.left, 1e-4) << c.time;
}

TEST_F(EffectTimeline, APeriodicTickComesInTheFirstUpdateAtMostOnceAFrameAndAgainAfterARefresh) {
    auto rec = Record<Counting<ActorEffectData>>(1, [](ActorEffectData& r) {
        r.updateType = EffectUpdateType::Periodic;
        r.updateCooldown = 1;
    });
    ActorData& a = Target();
    struct Case {
        double dt;
        int framesPerTick;  // the first frame whose summed frame times (floats, a hair above 1/n) exceed 1 s
    };
    for (const Case c : {Case{1.0 / 60, 60}, Case{1.0 / 20, 20}}) {
        rec->ticks.clear();
        Apply(a, Act(1, 1, 3.5f));
        const long long first = engine::Time::frameCount() + 1;
        Frames(c.framesPerTick * 2 + 1, c.dt);
        ASSERT_GE(rec->ticks.size(), 3u) << c.dt;
        EXPECT_EQ(rec->ticks[0], first) << c.dt;
        EXPECT_EQ(rec->ticks[1] - rec->ticks[0], c.framesPerTick) << c.dt;
        EXPECT_EQ(rec->ticks[2] - rec->ticks[1], c.framesPerTick) << c.dt;
        // A refresh brings the next tick to the next frame.
        Frames(3, c.dt);
        const size_t before = rec->ticks.size();
        Apply(a, Act(1, 1, 1));
        Frames(1, c.dt);
        ASSERT_EQ(rec->ticks.size(), before + 1) << c.dt;
        EXPECT_EQ(rec->ticks.back(), engine::Time::frameCount()) << c.dt;
        Frames(300, c.dt);  // runs out
        ASSERT_EQ(Running(a, 1), nullptr);
    }
}

TEST_F(EffectTimeline, ZeroTimeRunsTheHookAndHoldsTheBuffUntilTheNextUpdate) {
    auto rec = Record<Counting<ActorEffectData>>(1, [](ActorEffectData& r) {
        r.buffPack.haveBuff = true;
        r.buffPack.strength = 0.5f;
    });
    ActorData& a = Target();
    Apply(a, Act(1, 2, 0));
    EXPECT_EQ(rec->activations, 1);
    ASSERT_NE(Running(a, 1), nullptr);
    EXPECT_FLOAT_EQ(a.GetBuffTotal().strength, 1);  // scaled by the power
    EXPECT_FLOAT_EQ(Running(a, 1)->PowerPerTick(), 0);
    Frames(1);
    EXPECT_EQ(Running(a, 1), nullptr);
    EXPECT_EQ(rec->ends, 1);
    EXPECT_FLOAT_EQ(a.GetBuffTotal().strength, 0);
}

TEST_F(EffectTimeline, AnEffectEndsInTheFrameItsTimeFallsBelowAThousandth) {
    Record(1);
    Record(2);
    ActorData& a = Target();
    Apply(a, Act(1, 1, 0.0005f));
    Apply(a, Act(2, 1, 0.001f));
    Frames(1, 0.0);  // a frame that takes no time: what is left is checked as it stands
    EXPECT_EQ(Running(a, 1), nullptr);
    ASSERT_NE(Running(a, 2), nullptr);
    Frames(1);
    EXPECT_EQ(Running(a, 2), nullptr);
}

TEST_F(EffectTimeline, RestrictionsAddUpAndAreRecountedWhenOneEnds) {
    Record(1, [](ActorEffectData& r) { r.restrictions.forbidAttack = 1; });
    Record(2, [](ActorEffectData& r) {
        r.restrictions.forbidAttack = -1;
        r.restrictions.forbidSkills = 1;
    });
    ActorData& a = Target();
    Apply(a, Act(1, 1, 5));
    EXPECT_TRUE(a.IsAttackForbidden());
    Apply(a, Act(2, 1, 1));
    EXPECT_FALSE(a.IsAttackForbidden());
    EXPECT_TRUE(a.AreSkillsForbidden());
    Frames(49);
    EXPECT_FALSE(a.IsAttackForbidden());
    Frames(1);  // the -1 record ends
    EXPECT_TRUE(a.IsAttackForbidden());
    EXPECT_FALSE(a.AreSkillsForbidden());
    EXPECT_EQ(Effects(a).forbidAttackTotal(), 1);
}

TEST_F(EffectTimeline, RemovalLetsANegativeEffectTickOnceMoreThenEndsIt) {
    auto stun = Record<Counting<ActorEffectDataStun>>(1, [](ActorEffectData& r) {
        r.effectType = EffectType::Negative;
        r.updateType = EffectUpdateType::Periodic;  // interval 0: a tick every update
    });
    Record(2, [](ActorEffectData& r) {
        r.buffPack.haveBuff = true;
        r.buffPack.vitality = 1;
    });
    Record<ActorEffectDataRemoveEffects>(3, [](ActorEffectData& r) { r.effectType = EffectType::Negative; });
    ActorData& a = Target();
    ActorAnimationManager& animation = *a.components->animationManager;
    Apply(a, Act(1, 1, 5));
    Apply(a, Act(2, 1, 5));
    Frames(2);
    ASSERT_TRUE(animation.stunned);
    Apply(a, Act(3, 1, 3));  // its own first activation leaves it running
    EXPECT_NEAR(Running(a, 1)->EffectTimeLeft(), 0, 1e-6);
    ASSERT_NE(Running(a, 3), nullptr);
    const size_t ticks = stun->ticks.size();
    Frames(1);
    EXPECT_EQ(stun->ticks.size(), ticks + 1);
    EXPECT_EQ(Running(a, 1), nullptr);
    EXPECT_EQ(stun->ends, 1);
    EXPECT_FALSE(animation.stunned);
    EXPECT_NE(Running(a, 2), nullptr);  // positive: untouched
    EXPECT_NE(Running(a, 3), nullptr);
    Apply(a, Act(3, 1, 3));  // a refresh expires the removal itself
    Frames(1);
    EXPECT_EQ(Running(a, 3), nullptr);
}

TEST_F(EffectTimeline, ADiscardedEffectStaysListedAndEndsNormallyOnceTheActorRunsAgain) {
    auto stun = Record<Counting<ActorEffectDataStun>>(1);
    ActorData& a = Target();
    Apply(a, Act(1, 1, 1));
    Frames(10);
    a.gameObject()->SetActive(false);
    EXPECT_EQ(stun->ends, 0);
    ASSERT_NE(Running(a, 1), nullptr);
    EXPECT_TRUE(a.components->animationManager->stunned);
    Frames(100);  // nothing runs while disabled
    ASSERT_NE(Running(a, 1), nullptr);
    a.gameObject()->SetActive(true);
    Frames(39);
    EXPECT_NE(Running(a, 1), nullptr);
    Frames(2);
    EXPECT_EQ(Running(a, 1), nullptr);
    EXPECT_EQ(stun->ends, 1);
    EXPECT_FALSE(a.components->animationManager->stunned);
}

}  // namespace
}  // namespace effectstest
