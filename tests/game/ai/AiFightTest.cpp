// Bots on a real floor with the content's weapons and animators: whom they pick, how they close in
// or keep their distance, when they fire, and how they answer incoming attacks.
#include <cmath>

#include "game/actor/ai/StateAi_Attack.h"
#include "game/actor/ai/StateAi_Patrol.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/GameConstants.h"
#include "game/data/ClassData.h"
#include "tests/game/abilities/AbilityKit.h"
#include "tests/game/ai/AiFightRules.h"
#include "tests/game/ai/AiTest.h"

namespace aitest {
namespace {

constexpr int kRed = 1, kBlue = 2;

class AiFight : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        Floor();
        Knockouts(true);
    }
    static ActorData* Npc(const Vector3& at, int team, int player) {
        return Spawn("ActorNpcEnemy", at, player, team);
    }
    // Every frame the bot wants to fire, the rules of firing hold: cone, reach, range and window.
    // Until the bot's target falls: the frame it is killed, the bot's swing was decided on a
    // live target, and after it the fight is over.
    static void ExpectFiresOnlyByTheRules(ActorData& bot, int frames, int& firingFrames) {
        ActorControllerAi& ai = *bot.components->controllerAi;
        for (int i = 0; i < frames; ++i) {
            const ActorData* target = ai.targetData.TryGet();
            const engine::Transform* root = target ? ActorController::RootOf(*target) : nullptr;
            const SeenBefore before = Seen(ai);
            engine::Runtime::Step(kFrame);
            if (target && ai.targetData.TryGet() != target) return;
            if (CheckFiresOnlyByTheRules(bot, 1, 0.2f, root ? &before : nullptr)) ++firingFrames;
        }
    }
};

TEST_F(AiFight, MeleeBotsFindEachOtherCloseInWeaveAndStrikeOnlyByTheRules) {
    ActorData* a = Npc({-6, 0, 0}, kRed, -2000000);
    ActorData* b = Npc({6, 0, 0}, kBlue, -2000001);
    Frames(2);
    EXPECT_EQ(Active(*a), &State<StateAi_Patrol>(*a)) << "no target before the first search";
    ASSERT_GE(RunUntil(100, [&] { return Ai(*a).targetData == b && Ai(*b).targetData == a; }), 0);
    ASSERT_GE(RunUntil(60, [&] { return Active(*a) == &State<StateAi_Attack>(*a); }), 0);
    EXPECT_EQ(Ai(*a).combatStyle, ActorAiType::Melee);
    const float start = Vector3::Distance(Pos(*a), Pos(*b));
    int firing = 0;
    const engine::Ref<ActorData> blue(b);
    ExpectFiresOnlyByTheRules(*a, 500, firing);
    // Nearer than at the start, unless it was killed and is gone.
    if (blue.IsLive()) {
        EXPECT_LT(Vector3::Distance(Pos(*a), Pos(*b)), start);
    }
    EXPECT_GT(firing, 0) << "close enough to strike at some point";
    EXPECT_TRUE(std::isfinite(Pos(*a).x) && std::isfinite(Pos(*a).z));
}

TEST_F(AiFight, RangedBotsKeepPartOfTheirRangeOnTheFlankAwayFromTheEnemies) {
    ActorData* a = Npc({-6, 0, 0}, kRed, -2000000);
    ActorData* b = Npc({6, 0, 0}, kBlue, -2000001);
    Ai(*a).actorAiType = Ai(*b).actorAiType = ActorAiType::RangedSwitching;
    Frames(2);
    ASSERT_GE(RunUntil(200, [&] { return Ai(*a).currentWeaponArch == 2 && Ai(*a).nearEnemyCount == 1; }), 0);
    ActorControllerAi& ai = Ai(*a);
    StateAi_Attack& attack = State<StateAi_Attack>(*a);
    EXPECT_EQ(ai.combatStyle, ActorAiType::Ranged);
    EXPECT_FLOAT_EQ(ai.fireRange, ai.weaponsManager->GetAimRange() * 0.8f);
    int firing = 0;
    ExpectFiresOnlyByTheRules(*a, 300, firing);
    EXPECT_GT(firing, 0);
    // At a think in reach the destination is 0.6 to 0.7 of the preferred range from the chase point.
    attack.Think();
    ASSERT_TRUE(attack.inReach);
    const Vector3 chase(attack.interceptPoint.x, Pos(*a).y, attack.interceptPoint.z);
    const float gap = Vector3::Distance(attack.destination, chase);
    EXPECT_GE(gap, ai.preferredWeaponRange * 0.6f - 1e-3f);
    EXPECT_LE(gap, ai.preferredWeaponRange * 0.7f + 1e-3f);
}

TEST_F(AiFight, TargetsGoByScoreAndSightAndNeverToAnActorWithoutPriority) {
    ActorData* bot = Npc({0, 0, 0}, kRed, -2000000);
    ActorData* near = Npc({0, 0, 8}, kBlue, -2000001);
    ActorData* far = Npc({-11, 0, 0}, kBlue, -2000002);
    ActorData* ignored = Npc({3, 0, 0}, kBlue, -2000003);
    ignored->actorTargetPriority = 0;
    Frames(2);
    for (ActorData* a : {bot, near, far, ignored}) Ai(*a).baseThinkInterval = 1000;  // only our searches
    ActorControllerAi& ai = Ai(*bot);
    ai.targetHoldTime = 0;
    ai.FindTarget();
    EXPECT_EQ(ai.targetData, near) << "the nearest with a priority";
    EXPECT_EQ(ai.targetCandidates.size(), 2u);
    // A wall hides the near one: the farther, visible one is taken.
    Box({0, 1, 4}, {4, 2, 0.4f});
    ai.FindTarget();
    EXPECT_EQ(ai.targetData, far);
    EXPECT_TRUE(ai.visibleCandidateFound);
    // The main attacker counts as 1.5 times nearer.
    bot->mainAttackerActorId = far->actorId;
    Box({-5.5f, 1, 0}, {0.4f, 2, 4});
    ai.FindTarget();
    EXPECT_EQ(ai.targetData, far) << "11 / 1.5 beats 8 when both are hidden";
    // A target that changes sides is dropped on the next tick.
    far->teamId = kRed;
    ai.Tick();
    EXPECT_EQ(ai.targetData, nullptr);
}

TEST_F(AiFight, AWindUpIsAnsweredAfterAQuarterByRollParryOrSideStepPerTheBands) {
    ActorData* bot = Npc({0, 0, 0}, kRed, -2000000);
    Frames(3);
    ActorControllerAi& ai = Ai(*bot);
    ai.baseThinkInterval = 1000;
    const Vector3 from{0, 1, 3}, at{0, 1, 0};
    struct Band {
        float roll, parry;
        bool rolls, parries, steps;
    };
    for (const Band b :
         {Band{1, 1, true, false, false}, Band{0, 1, false, true, false}, Band{0, 0, false, false, true}}) {
        ai.effectiveEvadeChance = 1;
        ai.rollThreshold = b.roll;
        ai.parryThreshold = b.parry;
        ai.parrying = ai.evadeMoving = false;
        bot->components->animationManager->currentActionType = 0;
        ai.RegisterIncomingAttack(0, false, kBlue, from, at, 2, 0, 2.0f);
        Frames(24);  // 0.48 s: not yet due
        EXPECT_TRUE(ai.pendingAttack.pending);
        Frames(3);
        EXPECT_FALSE(ai.pendingAttack.pending);
        const bool rolled =
            bot->components->animationManager->currentActionType == ActorAnimationManager::kRollAction;
        EXPECT_EQ(rolled, b.rolls) << b.roll << " " << b.parry;
        EXPECT_EQ(ai.parrying, b.parries) << b.roll << " " << b.parry;
        EXPECT_EQ(ai.evadeMoving, b.steps) << b.roll << " " << b.parry;
        if (b.parries) EXPECT_TRUE(ai.blockingIntentionAuto);
        if (b.steps) {
            // Sideways to the attack line, about 1.5 + radius... here the reach 2 + radius.
            EXPECT_LT(std::fabs(ai.evadeMoveDirection.z), 0.6f);
        }
        Frames(150);
    }
    // Never from the own team.
    ai.effectiveEvadeChance = 1;
    EXPECT_FALSE(ai.TryEvadeIncomingAttack(true, kRed, from, at, 2, 0, 1));
}

TEST_F(AiFight, TheRoomsDifficultyCannotMakeBotsAlwaysEvade) {
    ActorData* bot = Npc({0, 0, 0}, kRed, -2000000);
    Frames(2);
    ActorControllerAi& ai = Ai(*bot);
    ClassData c;
    struct Case {
        int difficulty;
        float chance;
    };
    for (const Case k : {Case{0, 0.3f}, Case{1, 0.4f}, Case{2, 0.5f}, Case{3, 0.4f}, Case{255, 0.4f}}) {
        GameManager::SetDifficulty(static_cast<std::uint8_t>(k.difficulty));
        ai.ApplyClassEvadeChances(&c);
        EXPECT_FLOAT_EQ(ai.effectiveEvadeChance, k.chance) << k.difficulty;
    }
    ai.ApplyClassEvadeChances(nullptr);
    EXPECT_FLOAT_EQ(ai.effectiveEvadeChance, 0.4f) << "no class changes nothing";
}

TEST_F(AiFight, AMeleeBotAlwaysSwingingStillTakesItsAbilityTurns) {
    // Two swordsmen toe to toe; one holds a skill it may use at any time.
    ActorData* a = Spawn("ActorBot", {-1, 0, 0}, -1000001, kRed);
    ActorData* b = Spawn("ActorBot", {1, 0, 0}, -1000002, kBlue);
    abilitytest::AbilityKit kit;
    kit.Give(*a, 900, AbilityType::Unconditional, 60);  // a 1 s cooldown
    Frames(2);
    ASSERT_GE(RunUntil(200, [&] { return Active(*a) == &State<StateAi_Attack>(*a); }), 0);
    ActorControllerAi& ai = Ai(*a);
    // Each slow think lands where it lands; one that finds the bot mid-swing is kept until the
    // swing ends, so every turn starts an ability: the skill's cooldown is shorter than a turn.
    ActorAbilitiesManager& abilities = *a->components->abilitiesManager.TryGet();
    int turns = 0, uses = 0, deferred = 0, lastUse = 0;
    bool waiting = false;
    for (int i = 0; i < 60 * 40; ++i) {
        const float before = ai.slowThinkTimer;
        engine::Runtime::Step(kFrame);
        a->SetHealth(a->GetHealthMax());
        b->SetHealth(b->GetHealthMax());
        turns += ai.slowThinkTimer < before;
        deferred += ai.abilityTurnWaiting && !waiting;
        waiting = ai.abilityTurnWaiting;
        // A turn may start another ability the bot holds: a turn taken all the same.
        if (abilities.CurrentUse() != lastUse) ++uses;
        lastUse = abilities.CurrentUse();
    }
    EXPECT_GE(turns, 7);
    EXPECT_GT(deferred, 0) << "no turn came mid-swing, so this shows nothing";
    EXPECT_GE(uses, turns - 1);
}

}  // namespace
}  // namespace aitest
