#pragma once
// One networked score record per player of a match, human or bot: id, name, team, level, score,
// kills and deaths. The owner (the player, or the master for bots) counts and streams; the
// others follow the stream. Class-wide lists rank the active counters.
//
// Creation data: a player's own counter [bool false, int id] takes its creator's id (the sender
// the service stamped), never the id it claims; a bot's counter is a room object with 38 typed
// entries [bool true, int id, int team, string name, byte level, appearance...]. Anything else is
// refused before any registry changes, and the counter switches itself off.
//
// Stream: a flag byte (bit 0 active, 1 level, 2 score, 3 kills, 4 deaths), then the flagged
// values in that order; the first write after start carries all five (31).
//
// At game over each owner stops counting and tells the others its board values once, reliably
// ("FinalCountRPC"); a follower takes them and its counter is final. Reliable calls and these
// streams share one ordered channel that the room server relays in one order to all, so every
// death the owner counted reaches a follower before the owner's final word does.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/multiplayer/NetworkBehaviour.h"

namespace VDR {

class ActorData;
class EquipmentSet;

class ScoreCounter : public multiplayer::NetworkBehaviour {
public:
    static constexpr std::size_t kBotDataLength = 38;

    bool isBot = false;
    std::string playerName;
    std::int32_t playerId = 0;
    bool active = false;
    std::uint8_t level = 0;
    std::int32_t teamId = 0;
    std::int32_t score = 0;
    std::int16_t kills = 0;
    std::int16_t deaths = 0;
    bool sentActive = false;
    std::uint8_t sentLevel = 0;
    std::int32_t sentScore = -1;
    std::int16_t sentKills = -1;
    std::int16_t sentDeaths = -1;
    std::shared_ptr<EquipmentSet> appearance;
    double deathTime = -60.0;
    bool isOwner = false;
    // A counter's first write is its whole record, even when its view streams before it starts.
    bool sendAllFields = true;
    std::uint8_t changedFlags = 0;
    engine::Ref<engine::GameObject> characterModel;

    static inline std::vector<engine::Ref<ScoreCounter>> allCounters;
    static inline std::vector<engine::Ref<ScoreCounter>> activeCounters;
    static inline std::vector<engine::Ref<ScoreCounter>> botCounters;
    static inline std::vector<engine::Ref<ScoreCounter>> botRanking;
    static inline std::unordered_map<std::int32_t, engine::Ref<ScoreCounter>> countersByPlayerId;
    // Another game's second counters, refused while its first one stands; one takes the first
    // one's place when that goes or when its owner writes it.
    static inline std::vector<engine::Ref<ScoreCounter>> waitingForPlace;
    static inline std::int32_t activeCount = 0;

    ScoreCounter();
    ~ScoreCounter() override;

    void SetActive(bool value);
    // Only the owner sets the level.
    void SetLevel(std::uint8_t value);
    bool AppearanceDiffers(const EquipmentSet& set);
    void CopyAppearance(const EquipmentSet& set);
    void SetCharacterModel(engine::GameObject* model);

    static ScoreCounter* FindByPlayerId(std::int32_t playerId);
    // Adds on the counter's owner only: the others follow its stream.
    static void AddScore(std::int32_t playerId, std::int32_t points);
    // Points the master awards a player: added here when this client owns the counter, else sent
    // to its owner ("AddScoreRPC").
    static void SendScore(std::int32_t playerId, std::int32_t points);
    // "AddScoreRPC" (points): taken only from the master, only on the counter's owner.
    void AddScoreRPC(std::int32_t points, const net::MessageInfo& info);
    // "CreditedKillsRPC" (kills): the master's count of another's kills, told to a player who
    // comes in later; taken only from the master, never by the counter's owner.
    void CreditedKillsRPC(std::int32_t kills, const net::MessageInfo& info);
    // "FinalCountRPC" (level, score, kills, deaths): the owner's counts at game over, taken only
    // from the counter's owner; kills are still held to those this client saw credited.
    void FinalCountRPC(std::uint8_t finalLevel, std::int32_t finalScore, std::int16_t finalKills,
                       std::int16_t finalDeaths, const net::MessageInfo& info);
    // The game-over call ran here: every counter this client owns stops and says its final counts.
    static void OnGameOver();
    // Its owner has said its final counts (or this client is the owner and said them).
    bool IsFinal() const { return final_; }
    // Every active counter is final.
    static bool AllActiveFinal();
    static std::int32_t MyPositionPersonal();
    static std::int32_t MyPositionInTeam();
    static std::int32_t GetAverageLevel();
    static void CountActiveByTeam(std::int32_t teamId, std::int32_t& sameTeam, std::int32_t& otherTeams);

    void OnActorKilled(ActorData& victim, int killerPlayerId);
    void OnScoreCounterStarted(int ownerActorNr);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnNetworkInstantiate(const net::MessageInfo& info) override;
    void OnNetworkSerializeView(multiplayer::NetworkStream& stream, const net::MessageInfo& info) override;
    void OnMasterClientSwitched(const net::Player& newMaster) override;
    void OnPlayerEnteredRoom(const net::Player& newPlayer) override;

    bool refused() const { return refused_; }

private:
    void Write(multiplayer::NetworkStream& stream);
    void Read(multiplayer::NetworkStream& stream);
    bool OwnsView() const;
    static void SortActiveByScore();

    void ShowKills();
    // A player's counter in the registries and on the board, named and teamed as its creator is.
    void Register(std::int32_t id, const net::Player& creator);
    // The newest counter waiting for player `id`'s place takes it.
    static void TakeWaitingPlace(std::int32_t id);
    // This counter, waiting for its player's place, takes it from whatever stands there.
    bool TakePlace();
    // On the owner: its counts stop here and the others hear them once.
    void SendFinalCount();

    bool refused_ = false;
    // Another's counter shows the kills this client saw credited, never more than its owner
    // streams: an owner cannot claim kills the match did not give it.
    std::int16_t creditedKills_ = 0;
    std::int16_t streamedKills_ = 0;
    // Made before this client joined: the master's count, else the first stream, is the past.
    bool killsBaselineTaken_ = false;
    // No count changes any more: the owner's final word is in (or, on the owner, was sent).
    bool final_ = false;
};

}  // namespace VDR
