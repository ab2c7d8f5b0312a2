/*
 * Keeps a room's bots at the right number and brings them back after death, with Initialize and
 * Tick acting only on the master client. Initialize prepares the level range and class order, and
 * a subclass's PrepareBots then makes the counters. Tick runs the periodic pass: the number of
 * active counters is first matched to the free places, then one bot may get a character.
 * ScoreCounter's static lists and ActorData's registries are the shared state, and a counter
 * supplies the identity, level and look for each new character of its bot.
 */
#include "game/match/BotSpawner.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/EquipmentSet.h"
#include "game/core/CollectionUtils.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/Session.h"
#include "game/data/ClassesDataContainer.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/match/ActorSpawnData.h"
#include "game/match/Director.h"
#include "game/match/ScoreCounter.h"
#include "game/match/SpawnPointsManager.h"
#include "game/progress/EquipmentSetGenerator.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

namespace {

net::NetworkClient& Client() {
    return multiplayer::Network::Client();
}

// None when there is no room, no such key, or a value of another type than T.
template <class T>
std::optional<T> RoomProperty(const char* key) {
    const net::Room* room = Client().CurrentRoom();
    if (!room) return std::nullopt;
    auto it = room->customProperties.find(key);
    if (it == room->customProperties.end()) return std::nullopt;
    const T* v = it->second.TryGet<T>();
    return v ? std::optional<T>(*v) : std::nullopt;
}

}  // namespace

void BotSpawner::Initialize(bool createBots) {
    if (!Client().IsMasterClient()) return;
    GameModeDataContainer::GetActiveGameMode();
    const net::Room* room = Client().CurrentRoom();
    // Set before PrepareBots, whose overrides loop up to it, and also when no bots are made,
    // because BalanceBotCount needs it after a master switch.
    roomMaxPlayers = room ? room->maxPlayers : 0;
    if (createBots) PrepareBots();
}

void BotSpawner::Tick() {
    isMasterNow = Client().IsMasterClient();
    if (!isMasterNow) {
        wasMaster = false;
        return;
    }
    checkTimer += engine::Time::deltaTime();
    // On becoming master the timer starts again, so the first check comes more than a full period
    // later.
    if (isMasterNow != wasMaster) {
        wasMaster = isMasterNow;
        checkTimer = 0;
    }
    if (checkTimer > checkPeriod) {
        checkTimer = 0;
        BalanceBotCount();
        RespawnDueBot();
    }
}

// `half` is half the number of levels, rounded down, and `quarter` is half of that, rounded up. A
// bracket of 1 to 10 gives 5 and 3, so difficulty 0 yields 1 to 7, difficulty 1 yields 4 to 7 and
// any other 6 to 10. In a narrow bracket min can pass max: 1 to 2 at difficulty 1 gives 2 and 1,
// and CreateBotCounter then uses min.
void BotSpawner::ComputeBotLevelRange(std::int32_t& min, std::int32_t& max) {
    const std::uint8_t grade = RoomProperty<std::uint8_t>("l").value_or(0);
    const auto [loF, hiF] = GameUtils::LevelBracketRange(grade);
    const int lo = static_cast<int>(loF), hi = static_cast<int>(hiF);
    const float half = std::floor(static_cast<float>(hi - lo + 1) * 0.5f);
    const int quarter = static_cast<int>(std::ceil(half * 0.5f));
    const int h = static_cast<int>(half);
    const std::uint8_t d = Session::Difficulty();
    if (d == 0) {
        min = lo;
        max = hi - quarter;
    } else if (d == 1) {
        min = lo + quarter;
        max = hi - quarter;
    } else {
        min = lo + h;
        max = hi;
    }
}

// Makes no counters itself. An override calls it first, since CreateBotCounter reads the level
// range and classOrder, a shuffled list of 0 to n - 1 that is empty without a class table.
void BotSpawner::PrepareBots() {
    ComputeBotLevelRange(botLevelMin, botLevelMax);
    const ClassesDataContainer* classes = ClassesDataContainer::GetInstance();
    const int n = classes ? static_cast<int>(classes->classes.size()) : 0;
    classOrder.resize(static_cast<std::size_t>(n));
    std::iota(classOrder.begin(), classOrder.end(), 0);
    CollectionUtils::Shuffle(classOrder);
}

net::ValueArray BotSpawner::BotCounterRecord(std::int32_t playerId, std::int32_t teamId,
                                             const std::string& name, std::int32_t level,
                                             const EquipmentSet& set) {
    // Checked here because the cast to a byte below would wrap silently.
    if (level < 0 || level > 255)
        throw SpawnRecordError("bot counter level " + std::to_string(level) + " is outside [0, 255]");
    net::ValueArray out{true, playerId, teamId, name, static_cast<std::uint8_t>(level)};
    out.reserve(ScoreCounter::kBotDataLength);
    // Five values come first, so the equipment run starts at element 5 and errors name the right
    // element.
    ActorSpawnData::Equipment::FromSet(set).Append(out, 5);
    return out;
}

void BotSpawner::CreateBotCounter(std::int32_t slot, std::int32_t playerId, std::int32_t teamId) {
    if (classOrder.empty()) {
        engine::Debug::LogAlways(engine::LogType::Error,
                                 "bot spawner: the class table is empty; no bot made");
        return;
    }
    const std::int32_t level =
        botLevelMin >= botLevelMax ? botLevelMin : engine::Random::Range(botLevelMin, botLevelMax);
    const auto n = static_cast<std::int32_t>(classOrder.size());
    // Wraps the slot round the shuffled list, so successive slots use each class once before one
    // repeats; adding n keeps a negative slot in range. With 4 classes, slot 5 takes entry 1 and
    // slot -1 entry 3.
    const std::int32_t classId = classOrder[static_cast<std::size_t>(((slot % n) + n) % n)];
    const std::string name = "机器人 " + std::to_string(GameConstants::BOT_PLAYER_ID - playerId + 1);
    net::ValueArray record;
    try {
        const EquipmentSet& set = EquipmentSetGenerator::GetInstance()->GenerateRandomSet(classId, level);
        record = BotCounterRecord(playerId, teamId, name, level, set);
    } catch (const SpawnRecordError& e) {
        engine::Debug::LogAlways(engine::LogType::Error,
                                 std::string("bot spawner: ") + e.what() + "; no bot made");
        return;
    }
    engine::GameObject* go = multiplayer::Network::InstantiateRoomObject(
        kScoreCounterTemplate, engine::Vector3::zero, engine::Quaternion::identity, std::move(record));
    currentCounter = go ? go->GetComponent<ScoreCounter>() : nullptr;
    ScoreCounter* counter = currentCounter.TryGet();
    if (!counter) {
        engine::Debug::LogAlways(engine::LogType::Error, "bot spawner: the bot score counter was not made");
        return;
    }
    counter->teamId = teamId;
    counter->SetLevel(static_cast<std::uint8_t>(level));
}

// With 8 places and 3 players, `others` is 2 and `wanted` 5; if 3 counters are active, 2 more are
// switched on, and if 6 are, one is switched off.
void BotSpawner::BalanceBotCount() {
    const net::Room* room = Client().CurrentRoom();
    const int others = room ? std::max(0, room->PlayerCount() - 1) : 0;
    const int wanted = roomMaxPlayers - others - 1;
    int active = 0;
    for (const auto& ref : ScoreCounter::botCounters)
        if (const ScoreCounter* c = ref.TryGet(); c && c->active) ++active;
    if (wanted != active) ActivateScoreCounters(wanted - active, 0);
}

// The sign of `count` chooses the direction, and 0 changes nothing because SwitchOff's loops stop
// at once.
void BotSpawner::ActivateScoreCounters(int count, int /*team*/) {
    if (count >= 1)
        SwitchOn(count, true, 0);
    else
        SwitchOff(count, true, 0);
}

void BotSpawner::SwitchOn(int count, bool anyTeam, int team) {
    // A copy, so that the loop holds if SetActive changes the list. With too few inactive counters
    // the rest of `count` is dropped, and the next check finds the gap again.
    const std::vector<engine::Ref<ScoreCounter>> counters = ScoreCounter::botCounters;
    for (const auto& ref : counters) {
        if (count <= 0) break;
        ScoreCounter* c = ref.TryGet();
        if (!c || c->active || (!anyTeam && c->teamId != team)) continue;
        c->SetActive(true);
        --count;
    }
}

int BotSpawner::CountActorsOfPlayer(std::int32_t playerId) {
    int n = 0;
    for (const auto& ref : ActorData::allActors)
        if (const ActorData* a = ref.TryGet(); a && a->playerId == playerId) ++n;
    return n;
}

// `count` is negative and climbs to 0. The first pass takes bots without a registered character,
// the second any still active. For -2 with A (score 5) and C (score 1) alive and B (score 9) dead,
// B goes first, then C.
void BotSpawner::SwitchOff(int count, bool anyTeam, int team) {
    std::vector<engine::Ref<ScoreCounter>>& ranking = ScoreCounter::botRanking;
    // Empty references must go before the sort, whose comparison dereferences both sides.
    std::erase_if(ranking, [](const engine::Ref<ScoreCounter>& r) { return !r.TryGet(); });
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const auto& a, const auto& b) { return a.TryGet()->score < b.TryGet()->score; });
    const std::vector<engine::Ref<ScoreCounter>> sorted = ranking;  // SetActive may reach the lists
    for (const auto& ref : sorted) {
        if (count >= 0) break;
        ScoreCounter* c = ref.TryGet();
        if (!c || !c->active || (!anyTeam && c->teamId != team) || CountActorsOfPlayer(c->playerId) != 0)
            continue;
        c->SetActive(false);
        ++count;
    }
    for (const auto& ref : sorted) {
        if (count >= 0) break;
        ScoreCounter* c = ref.TryGet();
        if (!c || !c->active || (!anyTeam && c->teamId != team)) continue;
        c->SetActive(false);
        ++count;
    }
}

// Tries at most one due bot per call, so several due bots come back over successive checks.
void BotSpawner::RespawnDueBot() {
    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    if (!mode) return;
    const double now = Client().ServerTime();
    for (const auto& ref : ScoreCounter::botCounters) {
        ScoreCounter* c = ref.TryGet();
        if (!c || !c->active) continue;
        auto it = ActorData::actorsByPlayerId.find(c->playerId);
        // A registered entry whose actor is gone counts as no character.
        if (it != ActorData::actorsByPlayerId.end() && it->second.TryGet()) continue;
        if (!(now - c->deathTime > static_cast<double>(mode->respawnCooldown))) continue;
        SpawnPointsManager* points = SpawnPointsManager::Instance();
        engine::Transform* point =
            points ? points->SelectSpawnPoint(mode->spawnPointRulePlayer, c->teamId) : nullptr;
        if (!point) {
            // Tried again at the next check.
            engine::Debug::LogWarning("bot spawner: no spawn point for team " + std::to_string(c->teamId));
            return;
        }
        const engine::Vector3 position = point->position() + points->GetCrowdOffset(*point, kCrowdOffset);
        SpawnBot(*c, position, point->rotation());
        return;
    }
}

engine::GameObject* BotSpawner::SpawnBot(ScoreCounter& counter, const engine::Vector3& position,
                                         const engine::Quaternion& rotation) {
    if (!Client().IsMasterClient() || Director::IsGameOver()) return nullptr;
    // The level bonus and AI role stay 0 for a bot, and a counter without an appearance gets a
    // default set.
    ActorSpawnData record;
    record.aiDriven = true;
    record.displayName = counter.playerName;
    record.levelInitial = counter.level;
    record.playerId = counter.playerId;
    record.teamId = counter.teamId;
    const EquipmentSet set = counter.appearance ? *counter.appearance : EquipmentSet();
    record.equipment = ActorSpawnData::Equipment::FromSet(set);
    const engine::Template* prefab = PrefabFor(set.gr);
    if (!prefab) {
        engine::Debug::LogAlways(engine::LogType::Error, "bot spawner: no character template for the bot");
        return nullptr;
    }
    net::ValueArray data;
    try {
        data = record.Write();
    } catch (const SpawnRecordError& e) {
        engine::Debug::LogAlways(engine::LogType::Error, std::string("bot spawner: ") + e.what());
        return nullptr;
    }
    engine::GameObject* go =
        multiplayer::Network::InstantiateRoomObject(prefab->name(), position, rotation, std::move(data));
    if (!go) return nullptr;
    // The record has no elements for the archetype, owner and control flag, so they are set on the
    // new object here; without a finder the object is still returned.
    ComponentFinder* finder = go->GetComponent<ComponentFinder>();
    if (ActorData* actor = finder ? finder->actorData.TryGet() : nullptr) {
        actor->actorArchetype = ActorArchetype::Player;
        actor->ownerActorId = -1;
    }
    if (Actor* root = finder ? finder->actor.TryGet() : nullptr) root->playerControlledOnStart = false;
    return go;
}

VDR_DERIVED_COMPONENT(BotSpawner, PawnSpawner);

}  // namespace VDR
