// The ability manager on a real character: choosing an ability for the AI, the usable list, the
// one-use-at-a-time rule, the remote start and the state tables the copies exchange.
#include "tests/game/abilities/AbilityKit.h"
#include "tests/game/actor/ActorTest.h"

#include <cmath>

#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/match/Director.h"

namespace abilitytest {
namespace {

using namespace actortest;

class AbilitiesManager : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
        bot = Spawn("ActorBot", {0, 0, 0}, -1000000, 0);
        Frames(2);
    }
    ActorAbilitiesManager& M() { return *bot->components->abilitiesManager; }
    // An ability no shipped AI condition or equipment uses, so the bot leaves it alone.
    Ability& Give(int id, float maxRange = 100, float minRange = 0, AbilityType type = AbilityType::Type1) {
        Ability& a = kit.Give(*bot, id, type);
        a.maxRange = maxRange;
        a.minRange = minRange;
        return a;
    }
    ActorData* bot = nullptr;
    AbilityKit kit;
};

TEST_F(AbilitiesManager, TryUseAbilityOfTypeTakesTheLastFittingAbilityOfTheType) {
    Ability& a = Give(901);
    Ability& b = Give(902);
    Ability& other = Give(903, 100, 0, AbilityType::HealSelf);  // another type, last in the list
    Frames(1);                                                  // their idle ticks: ready
    struct Case {
        const char* what;
        float maxA, minA, maxB, minB, distance;
        Ability* chosen;
    };
    for (const Case c : {
             Case{"both cover the distance: the later", 10, 0, 10, 0, 5, &b},
             Case{"minRange 6 at 5 is skipped", 10, 0, 10, 6, 5, &a},
             Case{"maxRange below the distance is skipped", 10, 0, 4, 0, 5, &a},
             Case{"neither reaches", 4, 0, 3, 0, 5, nullptr},
             Case{"distance 0: ranges are not tested", 2, 0, 8, 6, 0, &b},
         }) {
        M().ResetActiveAbilities();
        for (Ability* x : {&a, &b, &other}) x->isReady = true;
        a.maxRange = c.maxA, a.minRange = c.minA, b.maxRange = c.maxB, b.minRange = c.minB;
        ASSERT_TRUE(M().CanUseAbilities()) << c.what;
        EXPECT_EQ(M().TryUseAbilityOfType(static_cast<int>(AbilityType::Type1), c.distance),
                  c.chosen != nullptr)
            << c.what;
        EXPECT_EQ(M().currentAbility.TryGet(), c.chosen) << c.what;
        EXPECT_FALSE(other.isActive) << c.what;
    }
    // Forbidden skills refuse before any choice.
    M().ResetActiveAbilities();
    a.isReady = b.isReady = true;
    ASSERT_TRUE(M().CanUseAbilities());
    bot->skillsForbidden = true;
    EXPECT_FALSE(M().TryUseAbilityOfType(static_cast<int>(AbilityType::Type1), 0));
}

TEST_F(AbilitiesManager, CollectUsableAbilitiesStopsAtAnActiveOne) {
    Ability& near = Give(901, 4);
    Ability& far = Give(902, 9);
    Ability& busy = Give(903, 20, 0, AbilityType::HealSelf);
    Ability& after = Give(904, 30, 0, AbilityType::HealAllies);
    Frames(1);
    EXPECT_TRUE(M().CollectUsableAbilities({&near, &far, &busy, &after}));
    EXPECT_FLOAT_EQ(M().maxRangeByType.at(static_cast<int>(AbilityType::Type1)), 9);  // the larger
    EXPECT_EQ(M().usableAbilities.size(), 4u);

    busy.isActive = true;
    EXPECT_FALSE(M().CollectUsableAbilities({&near, &far, &busy, &after}));
    EXPECT_EQ(M().usableAbilities, (std::vector<Ability*>{&near, &far}));
    EXPECT_EQ(M().maxRangeByType.size(), 1u);  // only the abilities before the active one
    EXPECT_FALSE(M().CanUseAbilities());       // the player form walks every ability
    busy.isActive = false;
}

// One use at a time; a game that is over starts nothing and says so; an owner's start resets
// the running use, and the exit of the reset use's animation state ends nothing.
TEST_F(AbilitiesManager, OneUseAtATimeAndOnlyTheOwnUsesExitEndsIt) {
    Ability& a = Give(901);
    Ability& b = Give(902);
    Frames(1);
    EXPECT_TRUE(M().TryUseAbility(901));
    EXPECT_TRUE(a.isActive);
    EXPECT_FALSE(M().TryUseAbility(902)) << "another ability is active";
    M().ResetActiveAbilities();
    EXPECT_EQ(M().currentAbility, nullptr);
    EXPECT_FALSE(M().TryUseAbility(999)) << "no such ability item";

    M().StartAbilityRemote(901);
    const int useA = M().CurrentUse();
    M().StartAbilityRemote(902);
    EXPECT_FALSE(a.isActive);
    EXPECT_TRUE(b.isActive);
    M().OnAbilityAnimEnd(useA);
    EXPECT_TRUE(b.isActive) << "A's exit leaves B running";
    EXPECT_EQ(M().currentAbility, &b);
    M().OnAbilityAnimEnd(M().CurrentUse());
    EXPECT_FALSE(b.isActive);
    EXPECT_EQ(M().currentAbility, nullptr);

    a.isReady = true;
    GameObject::Create("Director")->AddComponent<Director>()->gameOver = true;
    EXPECT_FALSE(M().TryUseAbility(901));
    EXPECT_FALSE(a.isActive);
}

TEST_F(AbilitiesManager, ExportsSaturateAndLeaveOutWhatTheCopiesKnow) {
    struct Case {
        const char* what;
        float cooldown, left;
        AbilityPhase phase;
        bool infinite;
        int charges;
        int sentSeconds, sentCharges;  // -1: left out
    };
    const Case cases[] = {
        {"7.9 s left, 0 charges", 10, 7.9f, AbilityPhase::Idle, false, 0, 7, 0},
        {"300 s left, 300 charges", 400, 300, AbilityPhase::Idle, false, 300, 255, 255},
        {"under a tenth left, 1 charge", 10, 0.9f, AbilityPhase::Idle, false, 1, -1, -1},
        {"in preparation, infinite", 10, 5, AbilityPhase::Preparation, true, 4, -1, -1},
    };
    int id = 901;
    for (const Case& c : cases) {
        Ability& a = Give(id++);
        a.cooldown = c.cooldown, a.cooldownLeft = c.left, a.phase = c.phase;
        a.isInfinite = c.infinite, a.charges = c.charges;
    }
    const auto cooldowns = *M().ExportCooldowns();
    const auto charges = *M().ExportCharges();
    id = 901;
    for (const Case& c : cases) {
        const auto key = static_cast<std::int16_t>(id++);
        EXPECT_EQ(cooldowns.count(key) ? cooldowns.at(key) : -1, c.sentSeconds) << c.what;
        EXPECT_EQ(charges.count(key) ? charges.at(key) : -1, c.sentCharges) << c.what;
    }
}

// A copy keeps what arrives before its set-up and applies it at its start; afterwards at once.
// Ids it has no ability for are skipped and not created.
TEST_F(AbilitiesManager, ATableSentBeforeTheCopyStartsWaitsForItsStart) {
    ActorData* copy = Spawn("ActorBot", {5, 0, 0}, -1000001, 0);
    copy->networkAgent.As<ActorNetworkAgent>()->viewIsMine = false;  // another client's bot
    Ability& a = kit.Give(*copy, 901, AbilityType::Type1);
    ActorAbilitiesManager& m = *copy->components->abilitiesManager;
    ASSERT_FALSE(m.initialized);
    m.ReceiveCooldowns({{901, 4}, {999, 9}});
    m.ReceiveCharges({{901, 3}});
    EXPECT_EQ(a.cooldownLeft, 0);
    EXPECT_EQ(a.charges, 1);
    Frames(1);  // its start
    ASSERT_TRUE(m.initialized);
    EXPECT_NEAR(a.cooldownLeft, 4, 0.05f);
    EXPECT_EQ(a.charges, 3);
    EXPECT_EQ(m.GetAbility(999, false), nullptr);
    m.ReceiveCooldowns({{901, 2}});
    EXPECT_EQ(a.cooldownLeft, 2);
    EXPECT_TRUE(m.cooldownStates.empty());
}

}  // namespace
}  // namespace abilitytest
