#pragma once
// The match scene's spawn points and the choice among them for a team, by the mode's rule:
// farthest from the enemies (0; every other side and the neutrals, whose chests fight everyone),
// nearest to the own side (1), at the team's king (2), a random secondary point (3) or a random
// primary point but the last (4, and any other value). Also the small offset that keeps a
// newcomer out of the actors already standing on a point.
//
// The choice gives none when it has nothing to give: no manager in the scene, no primary point
// for rules 0, 1 and 4, no king point of the team for rule 2. Callers then skip the spawn.
#include <array>
#include <span>
#include <vector>

#include "game/core/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Collider;
}

namespace VDR {

class ActorData;
class SpawnPoint;

class SpawnPointsManager : public engine::Behaviour {
public:
    enum Rule : int {
        FarthestFromEnemies = 0,
        NearestToTeam = 1,
        TeamKingPoint = 2,
        RandomSecondary = 3,
        RandomPrimary = 4,
    };
    static constexpr int kKingActorType = 4;
    static constexpr float kCrowdRadius = 1.0f;

    std::vector<engine::Ref<SpawnPoint>> spawnPoints;           // rules 0, 1, 4 and the AI's retreat
    std::vector<engine::Ref<SpawnPoint>> secondarySpawnPoints;  // rule 3

    // Working values of the choices, kept between calls (only the lists and results matter).
    std::vector<float> nearestEnemyDistances;
    engine::Vector3 lastCentre;
    engine::Ref<SpawnPoint> lastNearestToTeamPoint;
    float sumX = 0, sumZ = 0;
    float actorCount = 0;
    float bestTeamDistance = 1000000;
    float distance = 0;
    float currentNearestEnemy = 100000;
    float bestNearestEnemy = -1;
    engine::Ref<engine::Transform> farthestPoint;
    engine::Ref<engine::Transform> currentPoint;
    std::array<engine::Ref<engine::Collider>, 10> crowdBuffer;
    std::vector<engine::Transform*> enemyPoints;

    // The scene's manager (cached), its distance table re-made for this choice; none when the
    // scene has none.
    static SpawnPointsManager* Instance();

    // The chosen point's transform, or none (see above).
    engine::Transform* SelectSpawnPoint(SpawnPointRule rule, int teamId);
    engine::Transform* SelectSpawnPoint(int rule, int teamId);
    // Where the fighters of a mode whose players come in by `playerRule` appear: each team's king
    // point (rule 2), the secondary points (3; the primary ones when there are none), else the
    // primary points.
    std::vector<engine::Vector3> FighterSpawnPlaces(int playerRule);
    // The choice above for something that strikes whoever comes near it: points within `margin` of
    // a place in `keepOff` are passed over. Only when no other point is left is one of them taken;
    // fighters choosing farthest from enemies then keep away from it themselves.
    engine::Transform* SelectSpawnPointKeepingOff(int rule, int teamId,
                                                  std::span<const engine::Vector3> keepOff, float margin);
    // A horizontal offset of `distance` away from the actors within 1 m of the point (at most 10
    // of them seen) and the fighters sent there in the last second; zero when nobody is there,
    // along the point's right when they stand right on it.
    engine::Vector3 GetCrowdOffset(const engine::Transform& point, float distance);

    void Awake() override;
    void OnDestroy() override;

    // A point given out in the last second counts as held by the team it was given to: the
    // fighter sent there is not registered yet, and the next one chosen the same frame must not
    // land beside it.
    static constexpr double kPickMemorySeconds = 1.0;

private:
    struct RecentPick {
        engine::Vector3 at;
        int teamId = 0;
        double time = 0;
    };
    std::vector<RecentPick> recentPicks_;
    std::span<const engine::Vector3> keepOff_;  // set only during SelectSpawnPointKeepingOff
    float keepOffMargin_ = 0;
    bool KeptOff(const engine::Transform* point) const;
    engine::Transform* Open(engine::Transform* point) const { return KeptOff(point) ? nullptr : point; }
    engine::Transform* RandomOpenPoint(const std::vector<engine::Ref<SpawnPoint>>& list, int count) const;
    engine::Transform* Remember(engine::Transform* point, int teamId);
    engine::Transform* SelectFarthestFromEnemies(int teamId);
    engine::Transform* SelectNearestToTeam(int teamId);
    engine::Transform* RandomPrimaryPoint() const;
    engine::Transform* SecondaryPoint() const;
    void ResetDistanceTable();
};

}  // namespace VDR
