#pragma once
// The referee of one match and the base of every mode's director. It holds the game-over flag and
// the restart countdown and streams them, runs the game-over call ("GameOverRPC") with its screen,
// notification and reward hook, reads the room's maximum score, respawns the chest and answers
// whether a kill counts. Each mode overrides the hooks it needs.
//
// The director is a room object: the master client owns its view and drives it (Tick, chests, win
// tests); the others follow its stream. "GameOverRPC" is taken only from the master client and
// handled once per director.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "game/core/IUpdatable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/multiplayer/NetworkBehaviour.h"

namespace multiplayer {
class NetworkStream;
}

namespace VDR {

class ActorData;
class GameModeData;

class Director : public multiplayer::NetworkBehaviour, public IUpdatable {
public:
    // Chests carry an actor type of their own, so minions and kings never hold their spawn back.
    static constexpr std::int32_t kChestActorType = 5;
    // A chest strikes whoever comes near it: it stands this far from where the fighters come in,
    // out of reach of its sword for one who has just come back.
    static constexpr float kChestSpawnMargin = 12.0f;
    static constexpr int kScreenGameOver = 5;

    // ---- inspector fields ----
    std::string chestPrefab;  // template name; empty: no chests
    float chestRespawnCooldown = 10;
    std::int32_t restartCooldown = 10;
    std::int32_t startEnemyCount = 0;
    std::int32_t startEnemyTier = 1;

    // ---- state ----
    bool gameOver = false;
    std::uint8_t timeUntillRestart = 100;
    std::int32_t maxGameScore = -1;
    bool localControl = false;
    float chestTimer = 0;
    std::int32_t redScore = 0;
    std::int32_t blueScore = 0;
    bool maxScoreRead = false;
    bool gameOverHandled = false;     // "GameOverRPC" already ran here
    bool lastWon = false;             // what the game-over call meant for this client
    std::int32_t gameOverTeamId = 0;  // the game-over call's team and whether it won
    bool gameOverWinnerFlag = false;
    // The wallet as this match began, so that its game over can say what the match earned.
    std::int32_t walletAtStart = 0;

    ~Director() override;

    // The current director; none outside a match.
    static Director* Instance();
    bool IsMatchDirector() const;
    static bool IsGameOver();

    // On the owner: the first call of a match sends "GameOverRPC" to all; later ones do nothing.
    void DeclareGameOver(bool winnerFlag, int teamId);
    // The room's "ms", read once; the mode's own maximum when the room lacks it; at least 1.
    int GetMaxGameScore();
    void UpdateRestartCountdown(float secondsLeft);
    // Player characters killed by someone else count; NPCs and suicides do not.
    bool CountsAsKill(const ActorData& victim, int killerPlayerId) const;
    // Whether a death credits its killer with a kill: it counts as one, the killer is in the match
    // (an active score counter), and it is the victim player's first credited death within the
    // mode's respawn cooldown, so a player feeding deaths credits no more than dying in play
    // would. Every handler of one death may ask: the answer is decided once and kept.
    bool CreditsKill(const ActorData& victim, int killerPlayerId);
    // Whether this client saw a fighter of the killer hit the victim in the victim's life.
    static bool SawKillersHit(const ActorData& victim, int killerPlayerId);

    // The board's team scores can no longer change: on the owner once the game-over call ran; on
    // the others once a stream the owner wrote after it came in (its calls and its stream share
    // one ordered channel, and the owner's scores stop when it declares game over).
    bool TeamScoresFinal() const { return gameOverHandled && (OwnsView() || streamedAfterGameOver_); }

    // The team wipe a mode may start (StartCoroutine): a frame on, every live actor of the team
    // that no human controls dies, one a frame, the last registered first, killed through its own
    // stats and credited to itself; on the client that drives the director only, whose deaths the
    // others learn. None of the modes starts it.
    engine::Coroutine KillTeamActors(std::int32_t teamIdToKill);

    // "GameOverRPC" (winnerFlag, teamId).
    void GameOverRPC(bool winnerFlag, std::int32_t teamId, const net::MessageInfo& info);

    // ---- hooks, in slot order ----
    virtual void ApplyMissionSettings() {}
    virtual void StopUpdating();
    virtual void SerializeModeState(multiplayer::NetworkStream& /*stream*/,
                                    const net::MessageInfo& /*info*/) {}
    virtual void TakeControl(bool atStart);
    virtual void UnsubscribeEvents();
    virtual void OnActorKilled(ActorData& /*victim*/, int /*killerPlayerId*/) {}
    virtual void SpawnChest();
    void Tick() override;
    virtual void OnDominationPointChanged(int /*teamId*/, int /*amount*/) {}
    virtual void RefreshScoreBars() {}
    virtual void SubscribeEvents();
    virtual void ReleaseControl();
    virtual void PayGameOverReward(bool /*won*/) {}

    // ---- engine and service callbacks ----
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnMasterClientSwitched(const net::Player& newMaster) override;
    void OnNetworkSerializeView(multiplayer::NetworkStream& stream, const net::MessageInfo& info) override;

    // This client drives the director: it owns the view (a director without one is local).
    bool OwnsView() const;

protected:
    // Pays a currency reward rounded up to a multiple of 5; nothing below 0.001.
    static int RoundReward(float total);
    static void PayCurrency(int amount);
    // A place's share of a reward: 1 for the first; 0.5 for the second of more than 2; 0.25 for
    // the third of more than 3; else 0.
    static float GetFalloffFactor(int position, int count);

    // The two team modes' scores. A point for red (0) or blue (1), shown on the bars, and game
    // over for the side that reaches the room's maximum; any other team scores nothing.
    void ScoreTeamPoint(std::int32_t teamId);
    // Both scores on the bars, the local team's first.
    void RefreshTeamScoreBars();
    // The mode's stream tail: red, then blue; a reader refreshes the bars when either changed.
    void SerializeTeamScores(multiplayer::NetworkStream& stream);
    std::int32_t lastShownRedScore = 0;
    std::int32_t lastShownBlueScore = 0;

private:
    // The event bus calls the virtual hooks through these.
    void OnActorKilledEvent(ActorData& victim, int killerPlayerId) { OnActorKilled(victim, killerPlayerId); }
    void OnDominationPointEvent(int teamId, int amount) { OnDominationPointChanged(teamId, amount); }
    bool registered_ = false;
    bool streamedAfterGameOver_ = false;
    std::unordered_map<std::int32_t, double> lastCreditedDeath_;  // victim player id -> time
    const ActorData* creditVictim_ = nullptr;                     // the death last decided
    long long creditFrame_ = -1;
    int creditKiller_ = 0;
    bool credited_ = false;
};

}  // namespace VDR
