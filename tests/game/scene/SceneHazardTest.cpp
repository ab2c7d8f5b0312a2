// Hazard zones on real physics with real characters: the cooldown counted in physics steps, the
// neutral owner's rules, a double entry, and an actor switched off inside.
#include "game/scene/SceneHazard.h"

#include "game/actor/ActorControllerAi.h"
#include "game/core/GameConstants.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "tests/game/actor/ActorTest.h"

namespace {

using namespace actortest;

class SceneHazardTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
    }
    // The box reaches 10 from the origin along x and z, so an actor at x = 2 is inside and one at
    // x = 40 is outside. Damage and cooldown are set before the object wakes.
    static SceneHazard* Hazard(float damage, float cooldown) {
        GameObject* go = GameObject::Create("Hazard");
        go->SetActive(false);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize({20, 6, 20});
        box->SetIsTrigger(true);
        auto* h = go->AddComponent<SceneHazard>();
        h->damagePerTick = damage;
        h->damageCooldown = cooldown;
        go->SetActive(true);
        return h;
    }
    static ActorData* Standing(int player, int team, const Vector3& at = {0, 0, 0}) {
        ActorData* a = Spawn("ActorNpcEnemy", at, player, team);
        Frames(1);
        if (a->components)
            if (ActorControllerAi* ai = a->components->controllerAi.TryGet()) ai->aiEnabled = false;
        return a;
    }
    // The frames, from now, on which the actor lost health.
    static std::vector<int> HitFrames(ActorData& a, int frames) {
        // Health is compared frame by frame, so two hits within one frame give one entry and a
        // gain in health gives none. Frames are numbered from 1.
        std::vector<int> hits;
        float last = a.GetHealth();
        for (int f = 1; f <= frames; ++f) {
            Frames(1);
            if (a.GetHealth() < last) hits.push_back(f);
            last = a.GetHealth();
        }
        return hits;
    }
};

TEST_F(SceneHazardTest, ACooldownOfOneAtFiftyStepsASecondHitsEveryFiftyTwoSteps) {
    Hazard(1, 1);
    ActorData* a = Standing(-2000000, 1);
    const std::vector<int> hits = HitFrames(*a, 170);
    // At 52 frames apart, 170 frames hold three hits even if the first comes as late as frame 52
    // (52, 104, 156), which gives the loop at least two gaps to check.
    ASSERT_GE(hits.size(), 3u);
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_EQ(hits[i] - hits[i - 1], 52) << i;
}

TEST_F(SceneHazardTest, TheNeutralOwnersHitsFollowTheReceiversRules) {
    struct Case {
        int player, team;
        bool hurt;
    };
    for (Case c : {Case{-2000000, 1, true}, Case{7, GameConstants::NEUTRAL_TEAM_ID, false}}) {
        SCOPED_TRACE(testing::Message() << c.player << " " << c.team);
        // The hazard and actor of the case before are cleared away, and SetUp lays the floor
        // again.
        engine::Runtime::Reset();
        SetUp();
        Hazard(5, 0);
        ActorData* a = Standing(c.player, c.team);
        EXPECT_EQ(HitFrames(*a, 5).size(), c.hurt ? 5u : 0u) << "every step without a cooldown";
    }
}

TEST_F(SceneHazardTest, ADoubleEntryIsHitTwiceAndEachExitTakesOne) {
    SceneHazard* h = Hazard(3, 0);
    ActorData* a = Standing(-2000000, 1, {40, 0, 0});  // outside: only the calls below count
    engine::Collider* body = a->collider.Get();
    h->OnTriggerEnter(body);
    // The same body is listed a second time rather than merged, so a step hits it once per entry.
    h->OnTriggerEnter(body);
    ASSERT_EQ(h->actorsInside.size(), 2u);
    float before = a->GetHealth();
    Frames(1);
    const float twice = before - a->GetHealth();
    h->OnTriggerExit(body);
    before = a->GetHealth();
    Frames(1);
    const float once = before - a->GetHealth();
    // Without this check two zeros would satisfy the comparison below.
    EXPECT_GT(once, 0);
    EXPECT_NEAR(twice, 2 * once, 1e-3f) << "two hits a step while listed twice";
    h->OnTriggerExit(body);
    EXPECT_FALSE(h->isRegistered) << "the last exit leaves the physics steps";
    // Anything that is no actor is ignored.
    h->OnTriggerEnter(Ground({60, 0, 0}, {1, 1, 1}));
    EXPECT_TRUE(h->actorsInside.empty());
}

TEST_F(SceneHazardTest, AnActorSwitchedOffInsideAndBackElsewhereIsNotHit) {
    SceneHazard* h = Hazard(2, 0);
    ActorData* a = Standing(-2000000, 1);
    Frames(1);
    ASSERT_EQ(h->actorsInside.size(), 1u);
    a->gameObject()->SetActive(false);
    Frames(1);
    a->transform()->SetPosition({40, 0, 0});
    a->gameObject()->SetActive(true);
    // With no cooldown, an entry left in the list would cost health on these frames even at x =
    // 40, as the double entry test shows for an actor standing there.
    EXPECT_TRUE(HitFrames(*a, 5).empty());
    EXPECT_TRUE(h->actorsInside.empty());
    // Switching the hazard off forgets who was inside and leaves the physics steps.
    ActorData* b = Standing(-2000000, 1, {2, 0, 0});
    Frames(1);
    // Makes sure b is listed first; otherwise the empty list after switching off would prove
    // nothing.
    ASSERT_FALSE(h->actorsInside.empty());
    // Takes effect at once: the list and the registration are checked with no frame in between.
    h->SetEnabled(false);
    EXPECT_TRUE(h->actorsInside.empty());
    EXPECT_FALSE(h->isRegistered);
    EXPECT_TRUE(HitFrames(*b, 3).empty());
}

}  // namespace
