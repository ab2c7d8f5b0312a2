// The scene's points: each team type resolves once into a team id, a lookup walks the points in
// their order (the earliest match wins, the last point examined kept).
#include <gtest/gtest.h>

#include <vector>

#include "game/core/GameConstants.h"
#include "game/scene/ScenePoint.h"
#include "game/scene/ScenePointsManager.h"
#include "platform/engine/GameObject.h"
#include "tests/support/EngineTest.h"

namespace VDR {
namespace {

using engine::GameObject;

class ScenePointsTest : public enginetest::EngineTest {
protected:
    // A manager not woken yet, with one point per (actor type, team type).
    static ScenePointsManager& Manager(const std::vector<std::pair<int, int>>& points) {
        GameObject* go = GameObject::CreateDormant("ScenePoints");
        auto* manager = go->AddComponent<ScenePointsManager>();
        for (const auto& [actorType, teamType] : points) {
            auto* p = GameObject::Create("Point")->AddComponent<ScenePoint>();
            p->actorType = actorType;
            p->scenePointTeamType = teamType;
            manager->scenePoints.emplace_back(p);
        }
        return *manager;
    }
};

TEST_F(ScenePointsTest, EachTeamTypeResolvesOnceToItsTeamId) {
    struct Case {
        int teamType, teamId;
    };
    const Case cases[] = {{0, GameConstants::ENEMY_TEAM_ID},
                          {1, GameConstants::NEUTRAL_TEAM_ID},
                          {2, GameConstants::TEAM_RED_TEAM_ID},
                          {3, GameConstants::TEAM_BLUE_TEAM_ID},
                          {4, 2},
                          {5, 3},
                          {6, 77},  // outside the types: the team id it had is kept
                          {-1, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.teamType);
        ScenePoint& point = *GameObject::Create("Point")->AddComponent<ScenePoint>();
        point.teamId = 77;
        point.scenePointTeamType = c.teamType;
        point.ResolveTeamId();
        EXPECT_EQ(point.TeamId(), c.teamId);
    }

    // Resolved when it wakes; found later, it resolves nothing again.
    ScenePointsManager& manager = Manager({{4, 3}});
    ASSERT_EQ(ScenePointsManager::Instance(), nullptr) << "a dormant manager is not found";
    manager.gameObject()->Wake();
    ScenePoint* point = manager.scenePoints[0].TryGet();
    EXPECT_EQ(point->TeamId(), GameConstants::TEAM_BLUE_TEAM_ID);
    point->teamId = 9;  // a resolution now would put it back
    ScenePointsManager::Instance();
    EXPECT_EQ(point->TeamId(), 9);
}

TEST_F(ScenePointsTest, ALookupFindsTheEarliestMatchAndKeepsTheLastPointExamined) {
    ScenePointsManager& manager = Manager({{4, 0}, {4, 2}, {1, 2}, {4, 2}});
    manager.gameObject()->Wake();
    const auto point = [&](int i) { return manager.scenePoints[static_cast<size_t>(i)].TryGet(); };
    EXPECT_EQ(manager.FindScenePoint(4, GameConstants::TEAM_RED_TEAM_ID), point(1));
    EXPECT_EQ(manager.lastPoint.TryGet(), point(1));
    EXPECT_EQ(manager.FindPoint(1, GameConstants::TEAM_RED_TEAM_ID), point(2)->transform());
    // Enemies' points are never a bot's or a team's.
    EXPECT_EQ(manager.FindScenePoint(4, GameConstants::BOT_TEAM_ID), nullptr);
    EXPECT_EQ(manager.lastPoint.TryGet(), point(3)) << "every point was examined";
    EXPECT_EQ(manager.FindScenePoint(4, GameConstants::ENEMY_TEAM_ID), point(0));
    manager.scenePoints.clear();
    EXPECT_EQ(manager.FindPoint(4, 0), nullptr);
}

}  // namespace
}  // namespace VDR
