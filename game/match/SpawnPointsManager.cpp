/*
 * Answers a spawn request by running the chooser for its rule and noting the result in
 * recentPicks_, so that requests within the next second know where the earlier ones went. The
 * farthest-from-enemies choice treats those notes as occupied places, and GetCrowdOffset steers
 * away from them; it belongs after the selection, since it leaves out the newest note. While
 * keepOff_ is set, Open filters out points too near the listed places. The working values are
 * members, so each choice overwrites those of the one before.
 */
#include "game/match/SpawnPointsManager.h"

#include <algorithm>
#include <span>

#include "game/actor/ActorData.h"
#include "game/core/GameConstants.h"
#include "game/core/Singleton.h"
#include "game/match/SpawnPoint.h"
#include "game/scene/ScenePointsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

namespace {
engine::Transform* TransformOf(const engine::Ref<SpawnPoint>& point) {
    SpawnPoint* p = point.TryGet();
    return p ? p->transform() : nullptr;
}
}  // namespace

SpawnPointsManager* SpawnPointsManager::Instance() {
    SpawnPointsManager* manager = FindSingleton(KeptInstance<SpawnPointsManager>());
    // Runs on every access, so distances left by an earlier choice do not outlast the next call to
    // Instance.
    if (manager) manager->ResetDistanceTable();
    return manager;
}

void SpawnPointsManager::Awake() {
    // Clearing the list for each choice keeps this capacity, so up to 64 enemies need no new
    // allocation.
    enemyPoints.reserve(64);
}

void SpawnPointsManager::OnDestroy() {
    // Only the registered manager clears the slot; one destroyed after another took its place must
    // not wipe out its successor.
    if (KeptInstance<SpawnPointsManager>() == this) KeptInstance<SpawnPointsManager>().Reset();
}

void SpawnPointsManager::ResetDistanceTable() {
    nearestEnemyDistances.assign(spawnPoints.size(), 0.0f);
}

engine::Transform* SpawnPointsManager::SelectSpawnPoint(SpawnPointRule rule, int teamId) {
    return SelectSpawnPoint(static_cast<int>(rule), teamId);
}

engine::Transform* SpawnPointsManager::SelectSpawnPoint(int rule, int teamId) {
    // Each branch ends in Remember, even with no point, so old picks are dropped on every request.
    // An unknown rule such as 7 gets a random primary point.
    switch (rule) {
        case FarthestFromEnemies:
            return Remember(SelectFarthestFromEnemies(teamId), teamId);
        case NearestToTeam:
            return Remember(SelectNearestToTeam(teamId), teamId);
        case TeamKingPoint: {
            ScenePointsManager* scenePoints = ScenePointsManager::Instance();
            // There is no fall back to the primary points here: a missing or kept-off king point
            // gives none.
            return Remember(scenePoints ? Open(scenePoints->FindPoint(kKingActorType, teamId)) : nullptr,
                            teamId);
        }
        case RandomSecondary:
            if (!secondarySpawnPoints.empty()) return Remember(SecondaryPoint(), teamId);
            return Remember(RandomPrimaryPoint(), teamId);
        default:
            return Remember(RandomPrimaryPoint(), teamId);
    }
}

engine::Transform* SpawnPointsManager::SelectSpawnPointKeepingOff(int rule, int teamId,
                                                                  std::span<const engine::Vector3> keepOff,
                                                                  float margin) {
    // Open reads these two members, which spares the choosers extra parameters. A failed first
    // pass leaves no pick behind, as Remember skips null, so the call as a whole records at most
    // one.
    keepOff_ = keepOff;
    keepOffMargin_ = margin;
    engine::Transform* point = SelectSpawnPoint(rule, teamId);
    // Cleared before the second pass so that it sees all points again, and because the span only
    // borrows the caller's places and must not outlast this call. With no places given, a second
    // pass would have nothing to relax, so the first result stands.
    keepOff_ = {};
    if (point || keepOff.empty()) return point;
    return SelectSpawnPoint(rule, teamId);
}

// Lists places without choosing one, so no pick is recorded. The primary list is given whole, its
// last point included, although the random primary choice passes over that one when there are
// several.
std::vector<engine::Vector3> SpawnPointsManager::FighterSpawnPlaces(int playerRule) {
    std::vector<engine::Vector3> places;
    auto addAll = [&places](const std::vector<engine::Ref<SpawnPoint>>& list) {
        for (const auto& ref : list)
            if (engine::Transform* t = TransformOf(ref)) places.push_back(t->position());
    };
    switch (playerRule) {
        case TeamKingPoint:
            if (ScenePointsManager* scenePoints = ScenePointsManager::Instance())
                for (const int team : {GameConstants::TEAM_RED_TEAM_ID, GameConstants::TEAM_BLUE_TEAM_ID})
                    if (engine::Transform* t = scenePoints->FindPoint(kKingActorType, team))
                        places.push_back(t->position());
            break;
        case RandomSecondary:
            // Same fallback as in SelectSpawnPoint: without secondary points, rule 3 uses the
            // primary ones. The two must stay in step, or the places listed would not be those
            // that fighters get.
            if (!secondarySpawnPoints.empty()) {
                addAll(secondarySpawnPoints);
                break;
            }
            [[fallthrough]];
        default:
            addAll(spawnPoints);
    }
    return places;
}

// The distance is three-dimensional and the limit exclusive: with a margin of 3, a point 2.9 away
// is kept off and one exactly 3 away is open. Null is not kept off, so Open passes it through as
// null.
bool SpawnPointsManager::KeptOff(const engine::Transform* point) const {
    if (!point) return false;
    const engine::Vector3 at = point->position();
    return std::any_of(keepOff_.begin(), keepOff_.end(), [&](const engine::Vector3& place) {
        return engine::Vector3::Distance(at, place) < keepOffMargin_;
    });
}

// One of the first `count` points of `list` that is not kept off, at random; none when all are.
engine::Transform* SpawnPointsManager::RandomOpenPoint(const std::vector<engine::Ref<SpawnPoint>>& list,
                                                       int count) const {
    // Gathering the open points first gives each the same chance: with four points and two kept
    // off, the draw is between the other two. count must not exceed the size of the list.
    std::vector<engine::Transform*> open;
    for (int i = 0; i < count; ++i)
        if (engine::Transform* t = Open(TransformOf(list[static_cast<std::size_t>(i)]))) open.push_back(t);
    if (open.empty()) return nullptr;
    const int n = static_cast<int>(open.size());
    return open[static_cast<std::size_t>(n > 1 ? engine::Random::Range(0, n) : 0)];
}

engine::Transform* SpawnPointsManager::Remember(engine::Transform* point, int teamId) {
    const double now = engine::Time::timeAsDouble();
    // Keeps picks up to and including one second old: one made at 10.0 stays at 11.0 and is gone
    // at 11.1. Picks stamped later than the present time go too, as they would if the clock had
    // started over.
    std::erase_if(recentPicks_,
                  [now](const RecentPick& p) { return now - p.time > kPickMemorySeconds || now < p.time; });
    // Appending keeps the newest pick last, which GetCrowdOffset relies on.
    if (point) recentPicks_.push_back({point->position(), teamId, now});
    return point;
}

// All but the last primary point; with one point, that one. None without points.
engine::Transform* SpawnPointsManager::RandomPrimaryPoint() const {
    if (spawnPoints.empty()) return nullptr;
    const int count = static_cast<int>(spawnPoints.size());
    if (!keepOff_.empty()) return RandomOpenPoint(spawnPoints, count > 1 ? count - 1 : 1);
    // The upper bound of Range is exclusive: with five points, Range(0, 4) gives 0 to 3 and never
    // the last index, 4.
    const int index = count > 1 ? engine::Random::Range(0, count - 1) : 0;
    return TransformOf(spawnPoints[static_cast<std::size_t>(index)]);
}

// Needs a non-empty list, which SelectSpawnPoint checks before calling.
engine::Transform* SpawnPointsManager::SecondaryPoint() const {
    if (!keepOff_.empty())
        return RandomOpenPoint(secondarySpawnPoints, static_cast<int>(secondarySpawnPoints.size()));
    const int index = engine::Random::Range(0, static_cast<int>(secondarySpawnPoints.size()));
    return TransformOf(secondarySpawnPoints[static_cast<std::size_t>(index)]);
}

// Finds each point's distance to its nearest enemy, then takes the point where that distance is
// largest. With nearest enemies at 5, 12 and 9, the second point wins.
engine::Transform* SpawnPointsManager::SelectFarthestFromEnemies(int teamId) {
    actorCount = static_cast<float>(ActorData::allActors.size());
    // With nobody registered the recent picks still count, below.
    if (spawnPoints.empty()) return RandomPrimaryPoint();
    // These are raw pointers, refilled on each call and meant only for the loops below; an actor
    // may be gone by the next call.
    enemyPoints.clear();
    // Every other side is an enemy, neutrals too: a chest fights whoever comes near it, and it
    // stands beside the point it was sent to. Neutrals alone leave the choice random, so a side
    // with no one to fight yet is not sent all to one corner.
    bool sideEnemy = false;
    for (const auto& ref : ActorData::allActors) {
        ActorData* actor = ref.TryGet();
        if (!actor || actor->teamId == teamId) continue;
        if (engine::Transform* t = actor->actorTransform.TryGet()) {
            enemyPoints.push_back(t);
            sideEnemy = sideEnemy || actor->teamId != GameConstants::NEUTRAL_TEAM_ID;
        }
    }
    farthestPoint.Reset();
    currentPoint.Reset();
    distance = 0;
    currentNearestEnemy = 100000;
    // Below any distance, so a point with an enemy standing on it can still be chosen.
    bestNearestEnemy = -1;
    const double now = engine::Time::timeAsDouble();
    // Age is tested again here because Remember drops old picks only after a choice, so stale ones
    // may still be listed.
    auto enemyPick = [&](const RecentPick& p) {
        return p.teamId != teamId && p.teamId != GameConstants::NEUTRAL_TEAM_ID &&
               now - p.time <= kPickMemorySeconds;
    };
    // A recent pick of another side is enough to go on: if red's first fighter was just sent to a
    // point, blue's first is already placed far from it, before either is registered.
    if (!sideEnemy && std::none_of(recentPicks_.begin(), recentPicks_.end(), enemyPick))
        return RandomPrimaryPoint();
    // spawnPoints may have changed size since the table was made, and the loop below writes one
    // slot per point.
    if (nearestEnemyDistances.size() != spawnPoints.size()) ResetDistanceTable();
    for (std::size_t i = 0; i < spawnPoints.size(); ++i) {
        currentNearestEnemy = 100000;
        if (engine::Transform* point = Open(TransformOf(spawnPoints[i]))) {
            currentPoint = point;
            const engine::Vector3 at = point->position();
            for (engine::Transform* enemy : enemyPoints) {
                distance = engine::Vector3::Distance(at, enemy->position());
                if (distance < currentNearestEnemy) currentNearestEnemy = distance;
            }
            // Picks compete with live actors for the same minimum, so a point just given to the
            // other side counts as having an enemy on it.
            for (const RecentPick& pick : recentPicks_) {
                if (!enemyPick(pick)) continue;
                distance = engine::Vector3::Distance(at, pick.at);
                if (distance < currentNearestEnemy) currentNearestEnemy = distance;
            }
        } else {
            currentNearestEnemy = -1;  // a point that is gone or kept off is never chosen
        }
        nearestEnemyDistances[i] = currentNearestEnemy;
    }
    for (std::size_t i = 0; i < spawnPoints.size(); ++i) {
        // Strictly greater, so the earlier of two equal points wins. The -1 of a closed point
        // cannot beat the starting -1; if all are closed, farthestPoint stays empty and the result
        // is none.
        if (nearestEnemyDistances[i] > bestNearestEnemy) {
            bestNearestEnemy = nearestEnemyDistances[i];
            farthestPoint = TransformOf(spawnPoints[i]);
        }
    }
    return farthestPoint.TryGet();
}

engine::Transform* SpawnPointsManager::SelectNearestToTeam(int teamId) {
    actorCount = static_cast<float>(ActorData::allActors.size());
    if (ActorData::allActors.empty() || spawnPoints.empty()) return RandomPrimaryPoint();
    sumX = sumZ = 0;
    for (const auto& ref : ActorData::allActors) {
        ActorData* actor = ref.TryGet();
        if (!actor || actor->teamId != teamId) continue;
        engine::Transform* t = actor->actorTransform.TryGet();
        if (!t) t = actor->transform();
        const engine::Vector3 p = t->position();
        // For example, teammates at x 10 and 20 among four registered actors give 30 / 4 = 7.5. A
        // team with nobody registered gets the origin as its centre.
        sumX += p.x;
        sumZ += p.z;
    }
    // Divided by every registered actor, not the team's: the centre is drawn toward the origin.
    lastCentre = engine::Vector3(sumX / actorCount, 0, sumZ / actorCount);
    bestTeamDistance = 1000000;
    bool found = false;
    for (const auto& ref : spawnPoints) {
        engine::Transform* point = Open(TransformOf(ref));
        if (!point) continue;
        found = true;
        // The centre lies at height 0, so a point's own height adds to its distance.
        distance = engine::Vector3::Distance(point->position(), lastCentre);
        if (distance < bestTeamDistance) {
            bestTeamDistance = distance;
            lastNearestToTeamPoint = ref;
        }
    }
    // Kept-off points all round: none, not an earlier call's choice.
    if (!found && !keepOff_.empty()) return nullptr;
    // If no listed point is live and no keep-off places are set, this is still the point
    // remembered from an earlier call, or none if that is gone too.
    return TransformOf(lastNearestToTeamPoint);
}

// Averages the positions of those around the point and steps the given distance the opposite way.
// With the point at the origin and one actor at x 0.5, a distance of 1 gives an offset of x -1.
engine::Vector3 SpawnPointsManager::GetCrowdOffset(const engine::Transform& point, float offsetDistance) {
    const engine::Vector3 at = point.position();
    const int hits = engine::Physics::OverlapSphereNonAlloc(at, kCrowdRadius, std::span(crowdBuffer),
                                                            GameConstants::ACTORS_LAYERS);
    float x = 0, z = 0;
    int counted = 0;
    // Fighters sent here in the last second may have no collider in the world yet: their picks
    // count, all but the latest, which is the one this offset is for.
    const double now = engine::Time::timeAsDouble();
    // Written as i + 1 < size because size() - 1 would wrap around on an empty list.
    for (std::size_t i = 0; i + 1 < recentPicks_.size(); ++i) {
        const RecentPick& pick = recentPicks_[i];
        // Height is ignored for picks, whereas the physics query above uses a true sphere.
        const engine::Vector3 flat(pick.at.x - at.x, 0, pick.at.z - at.z);
        if (now - pick.time > kPickMemorySeconds || flat.magnitude() > kCrowdRadius) continue;
        x += pick.at.x;
        z += pick.at.z;
        ++counted;
    }
    for (int i = 0; i < hits; ++i) {
        engine::Collider* c = crowdBuffer[static_cast<std::size_t>(i)].TryGet();
        if (!c) continue;
        const engine::Vector3 p = c->transform()->position();
        x += p.x;
        z += p.z;
        ++counted;
    }
    if (counted == 0) return engine::Vector3::zero;
    // Taking the point's own height keeps the step horizontal.
    lastCentre = engine::Vector3(x / static_cast<float>(counted), at.y, z / static_cast<float>(counted));
    const engine::Vector3 away = at - lastCentre;
    // Someone stands right on the point: the newcomer goes beside them, not into them.
    if (away.sqrMagnitude() < 1e-8f) {
        // Also reached when occupants balance out, such as two at x 0.5 on either side. The right
        // vector is flattened and normalized again, so a tilted point still gives a level step of
        // full length.
        const engine::Vector3 side = point.right();
        return engine::Vector3(side.x, 0, side.z).normalized() * offsetDistance;
    }
    return away.normalized() * offsetDistance;
}

VDR_COMPONENT(SpawnPointsManager, spawnPoints, secondarySpawnPoints);

}  // namespace VDR
