// The melee ability on real characters with physics, animator and actor core: the fan strike
// against hit boxes and walls, what it deals, the owner's hit boxes around a strike that throws,
// and the warnings AI defenders get when the action begins.
#include <stdexcept>
#include <vector>

#include "game/actor/ActorControllerAi.h"
#include "game/combat/abilities/AbilityMelee.h"
#include "game/combat/bullets/melee/BulletMeleeRayFan.h"
#include "game/data/ItemsStatsContainer.h"
#include "platform/engine/Resources.h"
#include "tests/game/melee/MeleeRig.h"

namespace abilitytest {
namespace {

using namespace VDR;
using engine::GameObject;
using engine::Vector3;
using meleetest::kAttacker;
using meleetest::kEnemy;
using meleetest::kOther;
using meleetest::kTeamA;
using meleetest::kTeamB;
using meleetest::SpyAi;

constexpr double kFrame32 = 1.0 / 32;

// A strike that fails half-way.
class ThrowingStrike : public BulletMelee {
public:
    void Strike() override { throw std::runtime_error("strike failed"); }
};

class AbilityMeleeScene : public meleetest::MeleeTest {
protected:
    // The shipped shield bash (a 90 degree fan) under the fighter's abilities root, from its item.
    AbilityMelee& ShieldBash(ActorData& owner) {
        item = dynamic_cast<const ItemDataAbility*>(ItemsStatsContainer::GetItem(ItemType::Ability, 2));
        EXPECT_NE(item, nullptr);
        ComponentFinder& f = *owner.components;
        GameObject* go =
            engine::Instantiate(*engine::Resources::LoadOrThrow(item->template_), f.equipmentRoot.TryGet());
        auto* ability = go->GetComponent<AbilityMelee>();
        ability->Initialize(item->itemId, f, item);
        return *ability;
    }
    // One use up to its fire, which the strike animation's event gives; then the sweep runs out.
    template <class F>
    static void Use(AbilityMelee& ability, F beforeFire) {
        ability.Activate();
        for (int i = 0; i < 40 && ability.phase != AbilityPhase::Action; ++i) engine::Runtime::Step(kFrame32);
        ASSERT_EQ(ability.phase, AbilityPhase::Action);
        beforeFire();
        engine::Runtime::Step(kFrame32);
        ASSERT_TRUE(ability.OnAbilityFire());
        for (int i = 0; i < 30 && ability.bulletMelee->sweeping(); ++i) engine::Runtime::Step(kFrame32);
        ability.Reset();
    }
    SpyAi& Defender(const Vector3& at, int player, int team, float yaw) {
        ActorData* d = Fighter(at, player, team, yaw);
        auto* spy = d->gameObject()->AddComponent<SpyAi>();
        d->components->controllerAi = spy;
        spy->Init(*d->components);
        return *spy;
    }
    const ItemDataAbility* item = nullptr;
};

TEST_F(AbilityMeleeScene,
       TheFanDealsStatTimesItemDamageStopsAtTheFirstTargetOrAWallAndKeepsTheOwnersHitBoxes) {
    ActorData* owner = Fighter({0, 0, 0}, kAttacker, kTeamA);
    ActorData* near = Fighter({0, 0, 1.2f}, kEnemy, kTeamB, 180);
    ActorData* behind = Fighter({0, 0, 2.0f}, kOther, kTeamB, 180);
    Frames(2);
    AbilityMelee& bash = ShieldBash(*owner);
    EXPECT_FLOAT_EQ(bash.animationBladeFanAngle, 90);
    ASSERT_NE(bash.bulletMelee.TryGet(), nullptr);
    owner->SetAttackMultiplierStrength(1.5f);
    for (ActorData* t : {near, behind}) {
        t->SetHealthMax(1000);
        t->SetHealth(1000);
    }

    // The targets stand still where they are put, out of their last knock-back.
    auto place = [&] {
        near->actorTransform->SetPosition({0, 0, 1.2f});
        behind->actorTransform->SetPosition({0, 0, 2.0f});
    };
    for (ActorData* t : {near, behind}) t->components->controllerAi->aiEnabled = false;
    Use(bash, place);
    EXPECT_FLOAT_EQ(bash.power, 1.5f * item->damage);
    EXPECT_FLOAT_EQ(bash.bulletMelee->damage, 1.5f * item->damage);
    EXPECT_EQ(Hits(*near), 1);
    EXPECT_NEAR(1000 - near->GetHealth(), 1.5f * item->damage * Stats(*near).GetLastTotalFactor(), 1e-3f);
    EXPECT_EQ(Hits(*behind), 0) << "the first target takes the blade";
    EXPECT_EQ(Hits(*owner), 0);
    EXPECT_TRUE(HitCollidersOn(*owner));

    bash.pierceThroughTargets = true;
    Use(bash, place);
    EXPECT_EQ(Hits(*near), 2);
    EXPECT_EQ(Hits(*behind), 1) << "a piercing blade passes through";

    // A wall before both: even a piercing blade ends there.
    Wall({0, 1, 0.75f});
    Use(bash, place);
    EXPECT_EQ(Hits(*near), 2);
    EXPECT_EQ(Hits(*behind), 1);

    // With applyDamage off the blade deals nothing, while the owner effects keep their power.
    bash.applyDamage = false;
    bash.Fire();
    EXPECT_FLOAT_EQ(bash.power, 0);
    EXPECT_FLOAT_EQ(bash.bulletMelee->damage, 0);

    // A strike that throws leaves the owner's hit boxes as they were.
    bash.bulletAbilityMelee = bash.gameObject()->AddComponent<ThrowingStrike>();
    for (bool before : {true, false}) {
        SCOPED_TRACE(before);
        Stats(*owner).SetHitCollidersEnabled(before);
        bash.Activate();
        EXPECT_THROW(bash.OnAbilityFire(), std::runtime_error);
        EXPECT_EQ(HitCollidersOn(*owner), before);
        bash.Reset();
    }
}

TEST_F(AbilityMeleeScene,
       DefendersFacingTheAttackerAreWarnedAllOfThemForASlowStrikeOnlyTheFirstForAQuickOne) {
    ActorData* owner = Fighter({0, 0, 0}, kAttacker, kTeamA);
    struct Case {
        const char* what;
        float yaw;
        int team;
        bool mine, warned;
    };
    const Case cases[] = {{"head-on", 180, kTeamB, true, true},
                          {"at 90 degrees", 90, kTeamB, true, true},
                          {"at 89 degrees", 89, kTeamB, true, false},
                          {"an ally", 180, kTeamA, true, false},
                          {"run on another client", 180, kTeamB, false, false},
                          {"far away, head-on", 180, kTeamB, true, true}};
    std::vector<SpyAi*> spies;
    int i = 0;
    for (const Case& c : cases) {
        const float x = i == 5 ? 40.0f : -3.0f + 1.2f * static_cast<float>(i);
        spies.push_back(&Defender({x, 0, 3}, kEnemy + 10 + i, c.team, c.yaw));
        ++i;
    }
    Frames(2);
    AbilityMelee& bash = ShieldBash(*owner);
    bash.power = 12;
    for (float recovery : {1.0f, 2.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(recovery);
        ActorControllerAi::aiControllers.clear();
        for (size_t k = 0; k < spies.size(); ++k) {
            spies[k]->gameObject()->GetComponent<ActorData>()->isMine = cases[k].mine;
            spies[k]->warnings.clear();
            spies[k]->pendingAttack.pending = false;
            ActorControllerAi::aiControllers.emplace_back(spies[k]);
        }
        bash.recoveryTime = recovery;
        bash.WarnTargets();
        bool firstWarned = false;
        for (size_t k = 0; k < spies.size(); ++k) {
            SCOPED_TRACE(cases[k].what);
            if (recovery >= 1) {
                EXPECT_EQ(spies[k]->pendingAttack.pending, cases[k].warned) << "registered for later";
                EXPECT_TRUE(spies[k]->warnings.empty());
                if (cases[k].warned) EXPECT_FLOAT_EQ(spies[k]->pendingAttack.windUp, recovery * 0.5f);
            } else {
                // Only the first qualifying defender is asked to evade at once.
                const bool expected = cases[k].warned && !firstWarned;
                firstWarned = firstWarned || cases[k].warned;
                ASSERT_EQ(spies[k]->warnings.size(), expected ? 1u : 0u);
                EXPECT_FALSE(spies[k]->pendingAttack.pending);
                if (expected) {
                    const SpyAi::Warning& w = spies[k]->warnings[0];
                    EXPECT_TRUE(w.parry);
                    EXPECT_EQ(w.team, kTeamA);
                    EXPECT_FLOAT_EQ(w.radius, bash.maxRange);
                    EXPECT_FLOAT_EQ(w.damage, 12);
                    EXPECT_FLOAT_EQ(w.duration, recovery * 2);
                }
            }
        }
    }
}

// The blade sweeps a level plane at the owner's waist: a monster on a rise, or a big one whose
// body starts above it, is struck by its legs.
TEST_F(AbilityMeleeScene, TheBashStrikesMonstersOnARiseAndBigOnes) {
    struct Case {
        const char* what;
        const char* monster;
        float rise;
    };
    const Case cases[] = {{"level", "ActorWaveEnemy", 0},
                          {"on a rise", "ActorWaveEnemy", 0.4f},
                          {"a big one", "ActorMonster", 0}};
    ActorData* owner = Fighter({0, 0, 0}, kAttacker, kTeamA);
    Frames(2);
    owner->components->controllerAi->aiEnabled = false;
    AbilityMelee& bash = ShieldBash(*owner);
    int player = kOther + 1;
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += 10;
        owner->actorTransform->SetPosition({x, 0, 0});
        if (c.rise > 0) Ground({x, c.rise / 2, 1.6f}, {3, c.rise, 1.6f});
        ActorData* monster =
            Spawn(c.monster, {x, c.rise, 1.6f}, player++, kTeamB, engine::Quaternion::Euler(0, 180, 0));
        Frames(2);
        monster->components->controllerAi->aiEnabled = false;
        monster->SetHealthMax(1000);
        monster->SetHealth(1000);
        const Vector3 at = monster->actorTransform->position();
        Use(bash, [&] {
            owner->actorTransform->SetPosition({x, 0, 0});
            monster->actorTransform->SetPosition(at);
        });
        EXPECT_EQ(Hits(*monster), 1);
        engine::DestroyImmediate(monster->gameObject());
    }
}

}  // namespace
}  // namespace abilitytest
