// Stun, freeze with the frozen look, the local player's indicator, revive, regeneration and life
// steal on characters from their templates.
#include <vector>

#include "game/actor/ActorCustomizer.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/EquipmentSet.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/effects/ActorEffectDataDemageToHealing.h"
#include "game/combat/effects/ActorEffectDataHold.h"
#include "game/combat/effects/ActorEffectDataRegen.h"
#include "game/combat/effects/ActorEffectDataRestore.h"
#include "game/combat/effects/ActorEffectVisualizer.h"
#include "game/core/EventsManager.h"
#include "game/core/ObjectPool.h"
#include "game/match/PlayerSpawner.h"
#include "game/ui/framework/UIManagerGame.h"
#include "platform/engine/Resources.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "tests/game/effects/EffectsTest.h"

namespace effectstest {
namespace {

// Records the amounts of damage events for as long as it lives; heals arrive as negative amounts.
// It registers its own address, so it must not be copied or moved, and the destructor has to
// remove the same pair that the constructor added.
struct Heals {
    std::vector<float> amounts;
    Heals() { EventsManager::AddActorDamagedListener({this, &Heals::On}); }
    ~Heals() { EventsManager::RemoveActorDamagedListener({this, &Heals::On}); }
    // The ignored arguments are the team, player and actor that dealt the damage, in the order
    // RaiseActorDamaged takes them.
    void On(int, int, int, float amount) { amounts.push_back(amount); }
};

class EffectHold : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        Floor();
    }
};

TEST_F(EffectHold, TheFirstStunToEndFreesTheActorAlthoughAnotherRunsOn) {
    Record<ActorEffectDataStun>(1);
    Record<ActorEffectDataStun>(2);
    ActorData& a = Target();
    ActorAnimationManager& animation = *a.components->animationManager;
    Apply(a, Act(1, 1, 2));
    Apply(a, Act(2, 1, 5));
    EXPECT_TRUE(animation.stunned);
    EXPECT_TRUE(animation.IsIncapacitated());
    // A frame is 0.02 s, so 99 frames are 1.98 s, just short of the first stun's 2 s. The next two
    // pass it.
    Frames(99);
    EXPECT_TRUE(animation.stunned);
    Frames(2);
    // The stunned flag isn't counted per effect: the first stun to end clears it, with about 3 s
    // of the second still to run.
    EXPECT_FALSE(animation.stunned);
    ASSERT_NE(Running(a, 2), nullptr);
    EXPECT_NEAR(Running(a, 2)->EffectTimeLeft(), 3, 0.03f);
}

TEST_F(EffectHold, AFrozenSlowDownEndingFirstRestoresTheMaterialWhileTheFreezeHolds) {
    Record<ActorEffectDataFreeze>(1);
    Record<ActorEffectDataSlowDown>(2, [](auto& r) { r.applyFrozenMaterial = true; });
    ActorData* a = Spawn("ActorPlayerWarrior", {0, 0, 0}, kOther, 0);
    Frames(3);
    auto* body = a->components->skinnedRenderers.front().TryGet();
    ASSERT_NE(body, nullptr);
    // The look a spawn gives it: its body material is the customizer's coloured copy.
    ActorCustomizer& look = *a->components->customizer;
    look.ApplyEquipmentSet(EquipmentSet(), false);
    // Kept from before any effect, so that the checks below can tell the very same material from a
    // look-alike.
    const auto skin = look.bodyMaterial;
    ASSERT_NE(skin, nullptr);
    ActorAnimationManager& animation = *a->components->animationManager;
    Apply(*a, Act(1, 1, 5));
    Apply(*a, Act(2, 0.5f, 2));
    ASSERT_NE(body->sharedMaterial(), skin);
    // Both effects want the frozen look, and the body wears a single tinted material for the two
    // of them.
    EXPECT_EQ(body->sharedMaterial()->color(), engine::Color(0, 0.5f, 1, 1));
    EXPECT_TRUE(animation.frozen);
    EXPECT_FLOAT_EQ(a->components->animator->speed(), 0);
    // After 2.02 s the 2 s slow-down is over and puts the skin back, although the freeze runs to 5
    // s. The pose and the animator speed belong to the freeze and stay.
    Frames(101);
    EXPECT_EQ(body->sharedMaterial(), skin);
    EXPECT_TRUE(animation.frozen);
    EXPECT_FLOAT_EQ(a->components->animator->speed(), 0);
    EXPECT_FLOAT_EQ(a->GetSlowDownFactor(), 1);
    // 251 frames in all are 5.02 s, just past the freeze.
    Frames(150);
    EXPECT_FALSE(animation.frozen);
    EXPECT_FLOAT_EQ(a->components->animator->speed(), 1);
    // A second freeze reuses the one tinted copy.
    const auto tinted = a->components->customizer->highlightMaterial;
    Apply(*a, Act(1, 1, 1));
    EXPECT_EQ(body->sharedMaterial(), tinted);
}

TEST_F(EffectHold, TheLocalPlayersIndicatorDrainsAndGoesAtTheEnd) {
    Record(1, [](ActorEffectData& r) {
        r.icon = "icon_e_war_cry";
        r.indicatorColor = engine::Color(1, 0, 0, 1);
    });
    ActorData& local = Target(kLocal, 0);
    ActorData& other = Target(kOther, 0, {4, 0, 0});
    auto* ui = GameObject::Create("UI")->AddComponent<UIManagerGame>();
    ui->actorEffectVizualizerPanel = GameObject::Create("Panel")->transform();
    ui->actorEffectVizualizerTemplate =
        engine::TemplateRef(engine::Resources::LoadOrThrow("ActorEffectIndicator"));
    // Must come before the effects are applied: only the local player's effects get an indicator,
    // as the other actor with the same record shows below.
    PlayerSpawner::SetLocalPlayer(&local);
    Frames(1);
    Apply(local, Act(1, 1, 4));
    Apply(other, Act(1, 1, 4));
    EXPECT_EQ(Running(other, 1)->Indicator(), nullptr);
    ActorEffectVisualizer* v = Running(local, 1)->Indicator();
    ASSERT_NE(v, nullptr);
    // The raw pointer may dangle once the effect has ended. This handle can be asked whether the
    // object is still live.
    const engine::Ref<ActorEffectVisualizer> shown(v);
    EXPECT_EQ(v->iconSprite, "icon_e_war_cry");
    ASSERT_TRUE(v->icon && v->icon->sprite());
    EXPECT_EQ(v->icon->sprite()->name, "icon_e_war_cry") << "the picture is on the icon";
    EXPECT_EQ(v->timeIndicator->color(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(v->transform()->parent(), ui->actorEffectVizualizerPanel.Get());
    Frames(1);
    EXPECT_FLOAT_EQ(v->timeIndicator->fillAmount(), 1);
    Frames(100);
    // Two of the four seconds are gone, so half is left. One frame is 0.02 / 4 = 0.005 of the
    // fill, and the tolerance allows for one.
    EXPECT_NEAR(v->timeIndicator->fillAmount(), 0.5f, 0.006f);
    Frames(100);
    EXPECT_EQ(Running(local, 1), nullptr);
    // Either outcome is accepted, the indicator destroyed or kept inactive for the next use.
    EXPECT_TRUE(!shown.IsLive() || !shown->gameObject()->activeSelf()) << "recycled";
}

TEST_F(EffectHold, ReviveLiftsAKnockedTargetOfItsOwnSideOnly) {
    Knockouts(true);
    Record<ActorEffectDataRevive>(1);
    ActorData& a = Target(kOther, 0);
    // A maximum of 120 gives a knock reserve of 20 and a span of 100 above it, so a revive lifts
    // to 20 + 0.2 x 100 = 40. Health 5 lies below the reserve and counts as knocked.
    a.SetHealthMax(120);
    ASSERT_FLOAT_EQ(a.GetHealthKnockReserve(), 20);
    a.SetHealth(5);
    ASSERT_TRUE(a.IsKnocked());
    // Another team's revive is refused; the own team's lifts it to K + 0.2 x span; a standing
    // target gets nothing.
    struct Case {
        int sourceTeam;
        float health;
        bool knocked;
        std::vector<float> events;
    };
    // The cases share one actor and depend on their order: the third finds it standing at 40
    // because the second lifted it there. The second's event is 5 - 40 = -35.
    for (const Case& c : {Case{1, 5, true, {}}, Case{0, 40, false, {-35}}, Case{0, 40, false, {}}}) {
        Heals events;
        Apply(a, Act(1, 1, 0), 3, kLocal, c.sourceTeam);
        EXPECT_FLOAT_EQ(a.GetHealth(), c.health) << c.sourceTeam;
        EXPECT_EQ(a.IsKnocked(), c.knocked) << c.sourceTeam;
        EXPECT_EQ(events.amounts, c.events) << c.sourceTeam;
        Frames(1);
    }
}

TEST_F(EffectHold, AbsoluteRegenerationHealsNoMoreThanIsMissing) {
    Record<ActorEffectDataRegenHealthAbsolute>(1, [](auto& r) {
        r.updateType = EffectUpdateType::Periodic;
        // A cooldown longer than the 0.5 s run leaves room for one tick only.
        r.updateCooldown = 1;
    });
    ActorData& a = Target();
    a.SetHealth(a.GetHealthMax() - 10);
    Heals events;
    Apply(a, Act(1, 15, 0.5f), a.actorId, a.playerId, a.teamId);
    Frames(1);
    EXPECT_FLOAT_EQ(a.GetHealth(), a.GetHealthMax());
    // The event carries the 10 that were missing, not the 15 on offer.
    EXPECT_EQ(events.amounts, std::vector<float>{-10});
}

TEST_F(EffectHold, LifeStealHealsAShareOfTheDamageDealtAndNeverRecurses) {
    Record<ActorEffectDataDemageToHealing>(1);
    Record<ActorEffectDataDemageToHealing>(2);
    ActorData& dealer = Target(kLocal, 0);
    ActorData& enemy = Target(kEnemy, kEnemyTeam, {3, 0, 0});
    // Raises only the event, as if the dealer had caused the damage; the enemy's health isn't
    // touched.
    auto hit = [&](float amount) {
        EventsManager::RaiseActorDamaged(dealer.teamId, dealer.playerId, dealer.actorId, amount);
    };
    struct Case {
        float missing, coeff, healed;
    };
    // A hit of 40 at 0.25 heals 10, but only 4 when no more is missing. A negative or zero share
    // heals nothing.
    for (const Case c : {Case{30, 0.25f, 10}, Case{4, 0.25f, 4}, Case{30, -1, 0}, Case{30, 0, 0}}) {
        dealer.SetHealth(dealer.GetHealthMax() - c.missing);
        Apply(dealer, Act(1, 0, 5, 0, c.coeff), dealer.actorId, dealer.playerId, dealer.teamId);
        Heals events;
        // The list gets the hit itself and, if health came back, one heal. A heal that triggered
        // life steal again would add more.
        hit(40);
        EXPECT_FLOAT_EQ(dealer.GetHealth(), dealer.GetHealthMax() - c.missing + c.healed) << c.coeff;
        // The heal's own event (negative) and nothing more.
        EXPECT_EQ(events.amounts.size(), c.healed > 0 ? 2u : 1u) << c.coeff;
        // 5.2 s outlast the 5 s effect, so the next case starts with no earlier one listening.
        Frames(260);  // ends
        ASSERT_EQ(Running(dealer, 1), nullptr);
    }
    // Another actor's damage, heals and tiny amounts give nothing; after the end nothing either.
    dealer.SetHealth(dealer.GetHealthMax() - 30);
    Apply(dealer, Act(1, 0, 1, 0, 0.5f), dealer.actorId, dealer.playerId, dealer.teamId);
    EventsManager::RaiseActorDamaged(enemy.teamId, enemy.playerId, enemy.actorId, 40);
    hit(-20);
    hit(0.0005f);
    EXPECT_FLOAT_EQ(dealer.GetHealth(), dealer.GetHealthMax() - 30);
    // A refresh keeps one subscription: one event heals once.
    Apply(dealer, Act(1, 0, 1, 0, 0.5f), dealer.actorId, dealer.playerId, dealer.teamId);
    hit(10);
    // 10 x 0.5 heals 5, from 30 missing to 25. A second subscription left by the refresh would
    // have healed 10.
    EXPECT_FLOAT_EQ(dealer.GetHealth(), dealer.GetHealthMax() - 25);
    // Two records heal each by its own share.
    Apply(dealer, Act(2, 0, 1, 0, 0.2f), dealer.actorId, dealer.playerId, dealer.teamId);
    hit(10);
    // The two shares add up: 5 from the first record and 10 x 0.2 = 2 from the second, from 25
    // missing to 18.
    EXPECT_FLOAT_EQ(dealer.GetHealth(), dealer.GetHealthMax() - 18);
    // 1.2 s outlast both effects, and the hit that follows heals nothing.
    Frames(60);
    hit(10);
    EXPECT_FLOAT_EQ(dealer.GetHealth(), dealer.GetHealthMax() - 18);
}

}  // namespace
}  // namespace effectstest
