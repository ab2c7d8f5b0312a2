// Spawn point choice on real characters and colliders.
#include "tests/game/actor/ActorTest.h"

#include <set>

#include "game/core/GameConstants.h"
#include "game/match/SpawnPoint.h"
#include "game/match/SpawnPointsManager.h"
#include "game/scene/ScenePoint.h"
#include "game/scene/ScenePointsManager.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/physics/SphereCollider.h"

namespace {

using namespace actortest;

class SpawnPointsTest : public ActorTest {
protected:
    SpawnPointsManager* MakeManager(const std::vector<Vector3>& primary,
                                    const std::vector<Vector3>& secondary = {}) {
        auto* manager = GameObject::Create("SpawnPointsManager")->AddComponent<SpawnPointsManager>();
        for (const Vector3& p : primary) manager->spawnPoints.emplace_back(Point(p));
        for (const Vector3& p : secondary) manager->secondarySpawnPoints.emplace_back(Point(p));
        return manager;
    }
    static SpawnPoint* Point(const Vector3& at) {
        GameObject* go = GameObject::Create("SpawnPoint");
        go->transform()->SetPosition(at);
        return go->AddComponent<SpawnPoint>();
    }
    static int IndexOf(const std::vector<engine::Ref<SpawnPoint>>& list, engine::Transform* t) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->transform() == t) return static_cast<int>(i);
        return -1;
    }
    static void Crowd(const Vector3& at) {
        GameObject* go = GameObject::Create("Crowd");
        go->SetLayer(14);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    }
    std::set<int> Draws(SpawnPointsManager& m, int rule, bool secondary = false) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i)
            seen.insert(IndexOf(secondary ? m.secondarySpawnPoints : m.spawnPoints,
                                SpawnPointsManager::Instance()->SelectSpawnPoint(rule, 0)));
        return seen;
    }
};

TEST_F(SpawnPointsTest, RandomRulesNeverDrawTheLastPrimaryAndFallBackWithoutSecondaries) {
    SpawnPointsManager* m = MakeManager({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    EXPECT_EQ(Draws(*m, SpawnPointsManager::RandomPrimary), (std::set<int>{0, 1}));
    EXPECT_EQ(Draws(*m, 7), (std::set<int>{0, 1}));  // an unknown rule is rule 4
    EXPECT_EQ(Draws(*m, SpawnPointsManager::RandomSecondary), (std::set<int>{0, 1}));

    Point({5, 0, 5});
    m->secondarySpawnPoints.emplace_back(Point({0, 0, 30}));
    m->secondarySpawnPoints.emplace_back(Point({0, 0, 40}));
    EXPECT_EQ(Draws(*m, SpawnPointsManager::RandomSecondary, true), (std::set<int>{0, 1}));

    m->spawnPoints.resize(1);
    EXPECT_EQ(Draws(*m, SpawnPointsManager::RandomPrimary), (std::set<int>{0}));
}

TEST_F(SpawnPointsTest, FarthestFromEnemiesTakesTheEarlierOfTiesAndStillChoosesWhenEnemiesStandOnEveryPoint) {
    Floor();
    SpawnPointsManager* m = MakeManager({{-10, 0, 0}, {10, 0, 0}, {0, 0, 3}});
    // Teammates and neutrals only: a random point of rule 4.
    Spawn("ActorBot", {-10, 0, 0}, 1, 0);
    Spawn("ActorBot", {0, 0, -20}, 2, GameConstants::NEUTRAL_TEAM_ID);
    Frames(1);
    EXPECT_EQ(Draws(*m, SpawnPointsManager::FarthestFromEnemies), (std::set<int>{0, 1}));

    // An enemy at the origin: points 0 and 1 are 10 away, point 2 is 3 away; the earlier wins.
    Spawn("ActorBot", {0, 0, 0}, 3, 1);
    Frames(1);
    EXPECT_EQ(IndexOf(m->spawnPoints, SpawnPointsManager::Instance()->SelectSpawnPoint(0, 0)), 0);

    // Once there is a fight, a neutral counts as an enemy too (a chest fights every side): one on
    // point 0 sends the fighter to point 1.
    Spawn("ActorBot", {-10, 0, 0}, 4, GameConstants::NEUTRAL_TEAM_ID);
    Frames(1);
    EXPECT_EQ(IndexOf(m->spawnPoints, SpawnPointsManager::Instance()->SelectSpawnPoint(0, 0)), 1);

    // Enemies on every point: all at distance zero, and still one point.
    std::vector<ActorData*> onPoints;
    for (int i = 0; i < 3; ++i)
        onPoints.push_back(Spawn("ActorBot", m->spawnPoints[i]->transform()->position(), 10 + i, 1));
    Frames(1);
    for (int i = 0; i < 3; ++i)
        m->spawnPoints[i]->transform()->SetPosition(onPoints[i]->actorTransform->position());
    EXPECT_NE(SpawnPointsManager::Instance()->SelectSpawnPoint(0, 0), nullptr);
}

// Fighters of two sides sent in on one frame, before either is registered: the second goes to the
// point farthest from where the first was sent, and its own side's picks do not push it away.
TEST_F(SpawnPointsTest, FarthestFromEnemiesKeepsClearOfPointsJustGivenToAnotherSide) {
    SpawnPointsManager* m = MakeManager({{-10, 0, 0}, {10, 0, 0}, {0, 0, 3}, {30, 0, 0}});
    // The earliest of the points farthest from `t`.
    auto farthestFrom = [m](const engine::Transform* t) {
        int best = -1;
        float bestDistance = -1;
        for (std::size_t i = 0; i < m->spawnPoints.size(); ++i)
            if (const float d = Vector3::Distance(m->spawnPoints[i]->transform()->position(), t->position());
                d > bestDistance)
                best = static_cast<int>(i), bestDistance = d;
        return best;
    };
    engine::Transform* first = SpawnPointsManager::Instance()->SelectSpawnPoint(0, 5);
    ASSERT_NE(first, nullptr);
    engine::Transform* second = SpawnPointsManager::Instance()->SelectSpawnPoint(0, 6);
    EXPECT_EQ(IndexOf(m->spawnPoints, second), farthestFrom(first));
    // Its own side's pick is no enemy: only the other side's counts.
    EXPECT_EQ(IndexOf(m->spawnPoints, SpawnPointsManager::Instance()->SelectSpawnPoint(0, 5)),
              farthestFrom(second));
    // A second later the picks are forgotten, and with nobody registered the point is random again.
    Frames(70);
    EXPECT_EQ(Draws(*m, SpawnPointsManager::FarthestFromEnemies), (std::set<int>{0, 1, 2}));
}

// Two fighters sent to one point on one frame, before either has a collider: the first stands on
// it, the second 2 m beside it.
TEST_F(SpawnPointsTest, AFighterSentWhereAnotherWasJustSentStandsBesideIt) {
    SpawnPointsManager* m = MakeManager({{0, 0, 0}});
    engine::Transform* first = SpawnPointsManager::Instance()->SelectSpawnPoint(4, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m->GetCrowdOffset(*first, 2.0f), Vector3::zero);
    engine::Transform* second = SpawnPointsManager::Instance()->SelectSpawnPoint(4, 1);
    ASSERT_EQ(second, first);
    const Vector3 aside = m->GetCrowdOffset(*second, 2.0f);
    EXPECT_NEAR(aside.magnitude(), 2.0f, 1e-4);
    EXPECT_EQ(aside.y, 0);
}

TEST_F(SpawnPointsTest, NearestToTeamDividesByEveryRegisteredActor) {
    Floor();
    SpawnPointsManager* m = MakeManager({{10, 0, 0}, {5, 0, 0}, {0, 0, 0}});
    Spawn("ActorBot", {10, 0, -2}, 1, 0);
    Spawn("ActorBot", {10, 0, 2}, 2, 0);
    Spawn("ActorBot", {-30, 0, 20}, 3, 1);
    Spawn("ActorBot", {-30, 0, 25}, 4, 1);
    Frames(1);
    ASSERT_EQ(ActorData::allActors.size(), 4u);
    EXPECT_EQ(IndexOf(m->spawnPoints, SpawnPointsManager::Instance()->SelectSpawnPoint(1, 0)), 1);
    EXPECT_NEAR(m->lastCentre.x, 5, 1e-3);
    EXPECT_EQ(m->lastCentre.y, 0);
    // No teammate: the point nearest the origin.
    EXPECT_EQ(IndexOf(m->spawnPoints, SpawnPointsManager::Instance()->SelectSpawnPoint(1, 7)), 2);
}

TEST_F(SpawnPointsTest, CrowdOffsetPointsAwayFromTheActorsOnThePointAndSeesAtMostTen) {
    SpawnPointsManager* m = MakeManager({{0, 0, 0}});
    engine::Transform& point = *m->spawnPoints[0]->transform();
    Frames(1);
    EXPECT_EQ(m->GetCrowdOffset(point, 2.0f), Vector3::zero);

    Crowd({0.5f, 0, 0});
    Frames(1);
    const Vector3 away = m->GetCrowdOffset(point, 2.0f);
    EXPECT_NEAR(away.x, -2.0f, 1e-4);
    EXPECT_NEAR(away.z, 0, 1e-4);
    EXPECT_EQ(away.y, 0);

    // Ten more east of the point: eleven in all, ten seen, the offset still 2.0 west.
    for (int i = 0; i < 10; ++i) Crowd({0.5f, 0, 0});
    Frames(1);
    const Vector3 crowded = m->GetCrowdOffset(point, 2.0f);
    EXPECT_NEAR(crowded.x, -2.0f, 1e-4);
    EXPECT_NEAR(m->lastCentre.x, 0.5f, 1e-4);
}

// Something that strikes whoever comes near it is placed by the same rules, but away from where the
// fighters come in: points within the margin are passed over while any other is left.
TEST_F(SpawnPointsTest, KeepingOffPassesOverPointsBesideTheFightersSpawnsUnlessNoOtherIsLeft) {
    Floor();
    SpawnPointsManager* m =
        MakeManager({{0, 0, 0}, {10, 0, 0}, {40, 0, 0}, {50, 0, 0}}, {{5, 0, 0}, {45, 0, 0}});
    auto* scene = GameObject::Create("ScenePoints")->AddComponent<ScenePointsManager>();
    for (int team : {0, 1}) {
        GameObject* go = GameObject::Create("KingPoint");
        go->transform()->SetPosition({team ? 60.0f : 0.0f, 0, 0});
        auto* p = go->AddComponent<ScenePoint>();
        p->actorType = SpawnPointsManager::kKingActorType;
        p->teamId = team;
        scene->scenePoints.emplace_back(p);
    }
    using Places = std::vector<Vector3>;
    EXPECT_EQ(m->FighterSpawnPlaces(SpawnPointsManager::TeamKingPoint), (Places{{0, 0, 0}, {60, 0, 0}}));
    EXPECT_EQ(m->FighterSpawnPlaces(SpawnPointsManager::RandomSecondary), (Places{{5, 0, 0}, {45, 0, 0}}));
    EXPECT_EQ(m->FighterSpawnPlaces(SpawnPointsManager::FarthestFromEnemies).size(), 4u);

    // Team 0 stands by its spawn at the origin, its enemy at 60: the plain farthest choice is the
    // origin itself.
    Spawn("ActorBot", {0, 0, 1}, 1, 0);
    Spawn("ActorBot", {60, 0, 1}, 2, 1);
    Frames(1);
    const Places spawn{{0, 0, 0}};
    auto keptOff = [&](int rule, float margin) {
        return SpawnPointsManager::Instance()->SelectSpawnPointKeepingOff(rule, 0, spawn, margin);
    };
    EXPECT_EQ(IndexOf(m->spawnPoints, SpawnPointsManager::Instance()->SelectSpawnPoint(0, 0)), 0);
    struct Row {
        int rule;
        std::set<int> primary, secondary;  // the indices the kept-off choice may give
    };
    for (const Row& row :
         {Row{SpawnPointsManager::FarthestFromEnemies, {2}, {}},
          Row{SpawnPointsManager::NearestToTeam, {2}, {}}, Row{SpawnPointsManager::RandomPrimary, {2}, {}},
          Row{SpawnPointsManager::RandomSecondary, {}, {1}}}) {
        std::set<int> primary, secondary;
        for (int i = 0; i < 100; ++i) {
            engine::Transform* t = keptOff(row.rule, 20);
            if (const int p = IndexOf(m->spawnPoints, t); p >= 0) primary.insert(p);
            if (const int q = IndexOf(m->secondarySpawnPoints, t); q >= 0) secondary.insert(q);
        }
        EXPECT_EQ(primary, row.primary) << "rule " << row.rule;
        EXPECT_EQ(secondary, row.secondary) << "rule " << row.rule;
    }
    // Every point within the margin: the plain choice, not none.
    EXPECT_EQ(IndexOf(m->spawnPoints, keptOff(SpawnPointsManager::FarthestFromEnemies, 100)), 0);
    EXPECT_EQ(IndexOf(m->spawnPoints, keptOff(SpawnPointsManager::NearestToTeam, 100)), 0);
    ASSERT_NE(keptOff(SpawnPointsManager::TeamKingPoint, 20), nullptr);
    EXPECT_EQ(keptOff(SpawnPointsManager::TeamKingPoint, 20)->position(), Vector3(0, 0, 0));
    // The margin holds only for that one choice.
    EXPECT_EQ(IndexOf(m->spawnPoints, SpawnPointsManager::Instance()->SelectSpawnPoint(0, 0)), 0);
}

TEST_F(SpawnPointsTest, NoManagerNoPointsOrNoKingGiveNone) {
    EXPECT_EQ(SpawnPointsManager::Instance(), nullptr);

    SpawnPointsManager* m = MakeManager({});
    Floor();
    Spawn("ActorBot", {0, 0, 0}, 1, 1);
    Frames(1);
    for (int rule : {0, 1, 2, 3, 4, 9})
        EXPECT_EQ(SpawnPointsManager::Instance()->SelectSpawnPoint(rule, 0), nullptr) << rule;

    // Rule 2 finds the team's king point among the scene's markers.
    auto* scene = GameObject::Create("ScenePoints")->AddComponent<ScenePointsManager>();
    for (int team : {0, 1}) {
        GameObject* go = GameObject::Create("KingPoint");
        go->transform()->SetPosition({team ? 26.0f : -26.0f, 2, 0});
        auto* p = go->AddComponent<ScenePoint>();
        p->actorType = SpawnPointsManager::kKingActorType;
        p->teamId = team;
        scene->scenePoints.emplace_back(p);
    }
    ASSERT_NE(m->SelectSpawnPoint(2, 1), nullptr);
    EXPECT_EQ(m->SelectSpawnPoint(2, 1)->position().x, 26);
    EXPECT_EQ(m->SelectSpawnPoint(2, 5), nullptr);
}

}  // namespace

namespace {

using namespace actortest;

class ArenaSpawnPointsTest : public ActorTest, public ::testing::WithParamInterface<const char*> {};

// The arenas' markers carry the spawn and king points the choices read.
TEST_P(ArenaSpawnPointsTest, ArenaMarkersServeEveryRule) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(GetParam()));
    Frames(1);
    SpawnPointsManager* m = SpawnPointsManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->spawnPoints.size(), 10u);
    EXPECT_EQ(m->secondarySpawnPoints.size(), 10u);
    for (int rule : {0, 1, 3, 4}) EXPECT_NE(m->SelectSpawnPoint(rule, 0), nullptr) << rule;
    engine::Transform* red = m->SelectSpawnPoint(SpawnPointsManager::TeamKingPoint, 0);
    engine::Transform* blue = m->SelectSpawnPoint(SpawnPointsManager::TeamKingPoint, 1);
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->gameObject()->name(), "KingPoint_Red");
    EXPECT_EQ(blue->gameObject()->name(), "KingPoint_Blue");
    const auto* captures = ScenePointsManager::GetConquestPoints();
    ASSERT_NE(captures, nullptr);
    EXPECT_EQ(captures->size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Arenas, ArenaSpawnPointsTest, ::testing::Values("ArenaColosseum", "ArenaFrostpeak"));

}  // namespace
