#pragma once
// Sends the domination mode's bots to the capture points, once a second on the director's
// owner: bots whose point still needs them keep it (as capture or guard), bots whose point is
// safe, has gone or who have just respawned are free, and each free bot takes the point nearest
// once its need for the bot's team is weighed in. Bots without an AI controller are left alone.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace VDR {

class ActorData;
class DominationPoint;

enum class DominationOrderKind : std::int32_t { None = 0, Capture = 1, Guard = 2 };

struct BotOrder {
    int pointIndex = -1;
    DominationOrderKind kind = DominationOrderKind::None;
};

class DominationBotsConductor : public engine::Behaviour {
public:
    float cyclePeriod = 1.0f;
    float cycleTimer = 0;
    std::unordered_map<int, BotOrder> orders;
    std::vector<engine::Ref<DominationPoint>> pointsByIndex;  // by identity: a point keeps its key
    std::vector<int> freeRedBots, freeBlueBots;
    bool pointsIndexed = false;
    int ordersSent = 0;

    void StartConducting();
    void StopConducting();
    void Tick(float dt);
    void RunCycle();
    void OnActorStarted(ActorData& actor);

    void Awake() override;
    void OnDisable() override { StopConducting(); }

private:
    bool IndexPoints();
    int KeyOf(DominationPoint* point);
    void CollectFreeBots();
    void DistributeOrdersToFreeBots(const std::vector<int>& bots, int teamId);
    void SetOrder(int botId, int pointIndex, DominationOrderKind kind);
    static DominationOrderKind KindFor(const DominationPoint& point, int teamId);
    bool subscribed_ = false;
};

}  // namespace VDR
