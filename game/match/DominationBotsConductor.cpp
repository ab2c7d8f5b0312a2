/*
 * Once the timer reaches cyclePeriod, a cycle refreshes the presence counts of the active points,
 * sorts bots into a red and a blue free list, then gives each free bot a point. The orders map
 * remembers the point key and kind last given to a player id, so an unchanged order is not sent
 * again. A key is a position in pointsByIndex, which this code only appends to, so a stored key
 * goes on meaning the same point. The refresh has to come first, because the statuses and order
 * kinds read its counts.
 */
#include "game/match/DominationBotsConductor.h"

#include <algorithm>

#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/match/DominationPoint.h"
#include "game/scene/ScenePoint.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace VDR {

namespace {
// Gives null for an unknown id, an actor that has gone, another archetype or a human, so callers
// must check the result.
ActorData* Bot(int playerId) {
    auto it = ActorData::actorsByPlayerId.find(playerId);
    ActorData* a = it == ActorData::actorsByPlayerId.end() ? nullptr : it->second.TryGet();
    return a && a->actorArchetype == ActorArchetype::Player && !a->isHuman ? a : nullptr;
}
int StatusFor(const DominationPoint& p, int teamId) {
    return teamId == GameConstants::TEAM_RED_TEAM_ID ? p.redStatus : p.blueStatus;
}
}  // namespace

void DominationBotsConductor::Awake() {
    orders.reserve(32);
    freeRedBots.reserve(16);
    freeBlueBots.reserve(16);
    pointsByIndex.reserve(8);
}

// The flag keeps a second start from adding the listener twice. Clearing the orders makes every
// bot free in the next cycle, while the point keys are kept.
void DominationBotsConductor::StartConducting() {
    if (!subscribed_)
        EventsManager::AddActorStartedListener({this, &DominationBotsConductor::OnActorStarted});
    subscribed_ = true;
    orders.clear();
}

// May be called without a start before it, as OnDisable does; the flag then skips the removal.
void DominationBotsConductor::StopConducting() {
    if (subscribed_)
        EventsManager::RemoveActorStartedListener({this, &DominationBotsConductor::OnActorStarted});
    subscribed_ = false;
}

void DominationBotsConductor::Tick(float dt) {
    cycleTimer += dt;
    if (cycleTimer < cyclePeriod) return;
    // While no point is active the timer is left as it is, so the first cycle runs on the first
    // tick that finds a point instead of a full period later.
    if (!pointsIndexed) pointsIndexed = IndexPoints();
    if (!pointsIndexed) return;
    // The remainder is dropped: with a period of 1, a tick that brings the timer to 3.2 runs one
    // cycle, not three.
    cycleTimer = 0;
    RunCycle();
}

bool DominationBotsConductor::IndexPoints() {
    if (DominationPoint::ActivePoints.empty()) return false;
    for (const auto& p : DominationPoint::ActivePoints) pointsByIndex.push_back(p);
    return true;
}

// The argument must not be null, or a slot whose point has gone would match it.
int DominationBotsConductor::KeyOf(DominationPoint* point) {
    for (std::size_t i = 0; i < pointsByIndex.size(); ++i)
        if (pointsByIndex[i].TryGet() == point) return static_cast<int>(i);
    pointsByIndex.emplace_back(point);  // a point enabled after the first cycle gets a key of its own
    return static_cast<int>(pointsByIndex.size()) - 1;
}

void DominationBotsConductor::RunCycle() {
    for (const auto& p : DominationPoint::ActivePoints)
        if (DominationPoint* point = p.TryGet()) point->RefreshPresence();
    CollectFreeBots();
    DistributeOrdersToFreeBots(freeRedBots, GameConstants::TEAM_RED_TEAM_ID);
    DistributeOrdersToFreeBots(freeBlueBots, GameConstants::TEAM_BLUE_TEAM_ID);
}

// Capture is given only for a point the team does not own and where no opponent stands. A neutral
// point with one enemy on it gives Guard, and Capture once that enemy leaves.
DominationOrderKind DominationBotsConductor::KindFor(const DominationPoint& point, int teamId) {
    if (point.ownedByTeamId == teamId) return DominationOrderKind::Guard;
    return point.CountOpponents(teamId) < 1 ? DominationOrderKind::Capture : DominationOrderKind::Guard;
}

void DominationBotsConductor::CollectFreeBots() {
    freeRedBots.clear();
    freeBlueBots.clear();
    for (const auto& ref : ActorData::playerActors) {
        ActorData* a = ref.TryGet();
        if (!a || a->actorArchetype != ActorArchetype::Player || a->isHuman) continue;
        if (!a->GetComponent<ActorControllerAi>()) continue;
        // Any team id other than red lands in the blue list.
        auto& freeList = a->teamId == GameConstants::TEAM_RED_TEAM_ID ? freeRedBots : freeBlueBots;
        auto it = orders.find(a->playerId);
        if (it == orders.end()) {
            freeList.push_back(a->playerId);
            continue;
        }
        const int key = it->second.pointIndex;
        DominationPoint* point = key >= 0 && key < static_cast<int>(pointsByIndex.size())
                                     ? pointsByIndex[static_cast<std::size_t>(key)].TryGet()
                                     : nullptr;
        // A point that has gone frees its bots.
        if (!point || StatusFor(*point, a->teamId) == 0) {
            // The order of a living but safe point stays in the map. If the bot is then given the
            // same point and kind again, SetOrder finds no change and sends nothing.
            if (!point) orders.erase(it);
            freeList.push_back(a->playerId);
            continue;
        }
        // The bot keeps its point but the kind may change, for example from Capture to Guard when
        // its team takes ownership.
        SetOrder(a->playerId, key, KindFor(*point, a->teamId));
    }
}

void DominationBotsConductor::DistributeOrdersToFreeBots(const std::vector<int>& bots, int teamId) {
    if (bots.empty()) return;
    auto& points = DominationPoint::ActivePoints;
    // This edits and reorders the shared ActivePoints list itself, not a copy. Dead entries must
    // go first, since the sort and the loops below use each point without a null check.
    std::erase_if(points, [](const engine::Ref<DominationPoint>& r) { return !r.IsLive(); });
    // Neediest points come first, and the strict comparison below then gives a tie in weighted
    // distance to the needier one.
    std::sort(points.begin(), points.end(), [teamId](const auto& a, const auto& b) {
        return StatusFor(*a, teamId) > StatusFor(*b, teamId);
    });
    // A bot is freed because its point is safe, and it stands on that point: by weighted distance
    // alone it would be sent straight back and the teams would sit on their points, never meeting.
    // Safe points are taken only while every point is safe for the team.
    const bool anyUnsafe = std::any_of(points.begin(), points.end(),
                                       [teamId](const auto& r) { return StatusFor(*r, teamId) != 0; });
    for (int botId : bots) {
        ActorData* bot = Bot(botId);
        if (!bot) continue;
        const engine::Vector3 at = bot->transform()->position();
        DominationPoint* best = nullptr;  // chosen afresh for every bot
        float bestDistance = 1000000;
        for (const auto& ref : points) {
            DominationPoint* p = ref.TryGet();
            if (anyUnsafe && StatusFor(*p, teamId) == 0) continue;
            // Statuses 0 to 3 give weights 1.5, 3, 4.5 and 6. A status 3 point 60 units away
            // counts as 10 and beats a status 1 point 40 units away, which counts as 13.3.
            const float weight = (static_cast<float>(StatusFor(*p, teamId)) + 1.0f) * 1.5f;
            const float d = engine::Vector3::Distance(at, p->transform()->position()) / weight;
            if (d < bestDistance) {
                bestDistance = d;
                best = p;
            }
        }
        if (!best) continue;
        SetOrder(botId, KeyOf(best), KindFor(*best, teamId));
    }
}

// The index must be a valid key, because it is used below without a range check: callers pass
// either a key they have checked or one from KeyOf.
void DominationBotsConductor::SetOrder(int botId, int pointIndex, DominationOrderKind kind) {
    auto it = orders.find(botId);
    if (it != orders.end()) {
        // Kept bots come through here every cycle; this return stops the same order from reaching
        // the AI each time.
        if (it->second.pointIndex == pointIndex && it->second.kind == kind) return;
        it->second = {pointIndex, kind};
    } else {
        orders.emplace(botId, BotOrder{pointIndex, kind});
    }
    ActorData* bot = Bot(botId);
    ActorControllerAi* ai = bot ? bot->GetComponent<ActorControllerAi>() : nullptr;
    DominationPoint* point = pointsByIndex[static_cast<std::size_t>(pointIndex)].TryGet();
    if (!ai || !point) return;
    ai->AssignScenePoint(point->scenePoint.TryGet(), static_cast<int>(kind));
    ++ordersSent;
}

// Forgetting the order frees the respawned bot and also makes sure the next order is sent, even if
// it names the same point and kind as before.
void DominationBotsConductor::OnActorStarted(ActorData& actor) {
    if (actor.actorArchetype == ActorArchetype::Player && !actor.isHuman) orders.erase(actor.playerId);
}

VDR_COMPONENT(DominationBotsConductor);

}  // namespace VDR
