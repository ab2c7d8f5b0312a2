#pragma once
// Fills a room with bots and keeps them alive, on the master client only. At match start one bot
// score counter per player slot (a room object carrying the bot's name, level and generated
// set); then every 0.5 s it switches counters on or off so that humans plus active bots fill the
// room, and gives one due bot (active, no character, its respawn cooldown over) a character at a
// spawn point. The subclasses lay out the teams.
#include <cstdint>
#include <string>
#include <vector>

#include "game/match/PawnSpawner.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/net/wire/Value.h"

namespace engine {
class GameObject;
}

namespace VDR {

class EquipmentSet;
class ScoreCounter;

class BotSpawner : public PawnSpawner {
public:
    static constexpr const char* kScoreCounterTemplate = "ScoreCounter";
    static constexpr float kCrowdOffset = 2.0f;

    float checkTimer = 0;
    float checkPeriod = 0.5f;
    engine::Ref<ScoreCounter> currentCounter;
    std::int32_t roomMaxPlayers = 0;
    std::int32_t botLevelMin = 0;
    std::int32_t botLevelMax = 0;
    bool isMasterNow = false;
    bool wasMaster = false;
    std::vector<std::int32_t> classOrder;

    // Match start (true) and a master-client switch (false); nothing off the master.
    void Initialize(bool createBots);
    void Tick();
    // Bounds of bot levels from the room's grade "l" and the difficulty: [min, max).
    static void ComputeBotLevelRange(std::int32_t& min, std::int32_t& max);
    void CreateBotCounter(std::int32_t slot, std::int32_t playerId, std::int32_t teamId);
    // The bot's character at that pose; none off the master, after game over or on failure.
    engine::GameObject* SpawnBot(ScoreCounter& counter, const engine::Vector3& position,
                                 const engine::Quaternion& rotation);

    // The bot score counter's 38 typed values; SpawnRecordError when a value does not fit.
    static net::ValueArray BotCounterRecord(std::int32_t playerId, std::int32_t teamId,
                                            const std::string& name, std::int32_t level,
                                            const EquipmentSet& set);
    // Counters of that player's registered characters.
    static int CountActorsOfPlayer(std::int32_t playerId);

    virtual void PrepareBots();
    virtual void BalanceBotCount();
    virtual void ActivateScoreCounters(int count, int team);
    virtual void RespawnDueBot();

protected:
    static constexpr int kAnyTeam = -1;
    // The shared rules, for every bot (kAnyTeam) or one team's: switching on takes inactive
    // counters in creation order; switching off takes dead bots before living ones, the lowest
    // score first.
    static void SwitchOn(int count, bool anyTeam, int team);
    static void SwitchOff(int count, bool anyTeam, int team);
};

}  // namespace VDR
