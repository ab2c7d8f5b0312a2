/*
 * Runs a match's shared rules: team scores, the chest, kill credit and the end of the game. The
 * owning client ticks the chest and declares the end; GameOverRPC then pays, plays music and shows
 * the result on each client it reaches. gameOver means the end was declared or streamed, while
 * gameOverHandled means this client has run its end sequence. Scores reach the other clients
 * through the view's stream, and OnMasterClientSwitched moves the control when the room gets a new
 * master.
 */
#include "game/match/Director.h"

#include <cmath>
#include <vector>

#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/audio/MusicManager.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/MatchHud.h"
#include "game/core/SceneUi.h"
#include "game/core/Session.h"
#include "game/core/Singleton.h"
#include "game/core/UpdateManager.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/match/ActorSpawnData.h"
#include "game/match/ScoreCounter.h"
#include "game/match/SpawnPointsManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkMethods.h"
#include "platform/multiplayer/NetworkStream.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

namespace {

// The single slot for the current director, filled by Awake and emptied by OnDisable.
engine::Ref<Director>& Kept() {
    return KeptInstance<Director>();
}

// The sender is the room's master client (any sender when there is no room: a local director).
bool FromMaster(const net::MessageInfo& info) {
    const net::Room* room = multiplayer::Network::Client().CurrentRoom();
    return !room || info.senderActor == room->masterClientId;
}

}  // namespace

Director::~Director() = default;

Director* Director::Instance() {
    Director* d = Kept().TryGet();
    // Checked again on each call, because a director kept before its view was bound may turn out
    // to be a member's own object.
    return d && d->IsMatchDirector() ? d : nullptr;
}

// The match's director is a room object (the current master's) or a local one; a member's own
// object of a director template is never the match's, whatever reached this client.
bool Director::IsMatchDirector() const {
    const multiplayer::NetworkView* view = networkView();
    return !view || !view->bound() || view->isRoomObject();
}

bool Director::IsGameOver() {
    const Director* d = Instance();
    return d && d->gameOver;
}

// A director without a view is local, so this client owns it.
bool Director::OwnsView() const {
    const multiplayer::NetworkView* view = networkView();
    return !view || view->isMine();
}

void Director::Awake() {
    if (IsMatchDirector()) Kept() = this;
    // No mission container answers yet: the director keeps its defaults.
    ApplyMissionSettings();
}

void Director::OnEnable() {
    NetworkBehaviour::OnEnable();
    SubscribeEvents();
}

void Director::Start() {
    // Only a wallet that is already there: the match does not make the game's data for it.
    if (PhysicsStaticManager* wallet = KeptInstance<PhysicsStaticManager>().TryGet())
        walletAtStart = wallet->GetBalance();
    if (OwnsView()) {
        TakeControl(true);
        // Remembers who is in control, so that OnMasterClientSwitched acts only on a real change.
        localControl = true;
    }
    // The bar is spawned first, so the team and the scores below have something to show on.
    if (const GameModeData* mode = GameModeDataContainer::GetActiveGameMode())
        MatchHud::SpawnScoreBar(mode->scoreBarsTemplate);
    MatchHud::UpdatePrimaryTeamId(Session::LocalTeamId());
    RefreshScoreBars();
}

void Director::OnDisable() {
    NetworkBehaviour::OnDisable();
    // Another director may already be the current one.
    if (Kept() == this) Kept().Reset();
    UnsubscribeEvents();
    StopAllCoroutines();
    StopUpdating();
}

// Does nothing when not registered, so ReleaseControl and OnDisable may both call it.
void Director::StopUpdating() {
    if (registered_) UpdateManager::UnregisterUpdate(this);
    registered_ = false;
}

void Director::TakeControl(bool /*atStart*/) {
    // Start and a master switch can both lead here; the flag keeps it to one registration.
    if (!registered_) UpdateManager::RegisterUpdate(this);
    registered_ = true;
}

void Director::ReleaseControl() {
    StopUpdating();
}

void Director::SubscribeEvents() {
    EventsManager::AddDominationPointScoredListener({this, &Director::OnDominationPointEvent});
    EventsManager::AddActorKilledListener({this, &Director::OnActorKilledEvent});
}

// Must mirror SubscribeEvents pair for pair, or a disabled director would go on receiving events.
void Director::UnsubscribeEvents() {
    EventsManager::RemoveDominationPointScoredListener({this, &Director::OnDominationPointEvent});
    EventsManager::RemoveActorKilledListener({this, &Director::OnActorKilledEvent});
}

// Kills a team's non-human actors one per frame, so ten actors take ten frames. The targets are
// collected before the first kill, which leaves the loop independent of changes to allActors;
// those who join the team later are spared.
engine::Coroutine Director::KillTeamActors(std::int32_t teamIdToKill) {
    co_await engine::NextFrame{};
    if (!OwnsView()) co_return;
    std::vector<engine::Ref<ActorData>> actorsDataToKill;
    for (const auto& ref : ActorData::allActors)
        if (const ActorData* a = ref.TryGet(); a && a->teamId == teamIdToKill && !a->isHuman)
            actorsDataToKill.push_back(ref);
    while (!actorsDataToKill.empty()) {
        // Held as Refs over the frames: an actor that has gone in the meantime is skipped, yet
        // still uses up its frame.
        if (ActorData* a = actorsDataToKill.back().TryGet())
            if (ActorStatsManager* stats = a->statsManager.TryGet()) stats->Kill(false);
        actorsDataToKill.pop_back();
        co_await engine::NextFrame{};
    }
}

void Director::Tick() {
    if (chestPrefab.empty()) return;
    chestTimer -= engine::Time::deltaTime();
    if (chestTimer < 0) {
        // Rearmed before the attempt, so one that fails or finds a chest standing waits a full
        // cooldown. The overshoot is dropped: with a cooldown of 30, -0.02 becomes 30, not 29.98.
        chestTimer = chestRespawnCooldown;
        SpawnChest();
    }
}

void Director::SpawnChest() {
    // One chest at a time: any living actor of that type blocks a new one.
    for (const auto& ref : ActorData::allActors)
        if (const ActorData* a = ref.TryGet(); a && static_cast<int>(a->actorType) == kChestActorType) return;
    net::NetworkClient& client = multiplayer::Network::Client();
    if (!client.IsMasterClient()) return;
    ActorSpawnData record;
    record.aiDriven = true;
    record.displayName = "Chest";
    // Keeps the level within one byte, 0 to 255.
    record.levelInitial = std::clamp(Session::RoomNPCLevel(), 0, 255);
    record.playerId = GameConstants::NEUTRAL_PLAYER_ID;
    record.teamId = GameConstants::NEUTRAL_TEAM_ID;
    record.aiRole = 2;
    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    SpawnPointsManager* points = SpawnPointsManager::Instance();
    engine::Transform* point = nullptr;
    if (points && mode) {
        // The fighters' own spawn places are handed on, so that the chest keeps kChestSpawnMargin
        // away from them.
        const std::vector<engine::Vector3> spawns =
            points->FighterSpawnPlaces(static_cast<int>(mode->spawnPointRulePlayer));
        point = points->SelectSpawnPointKeepingOff(static_cast<int>(mode->spawnPointRuleChest),
                                                   Session::LocalTeamId(), spawns, kChestSpawnMargin);
    }
    if (!point) {
        engine::Debug::LogWarning("director: no spawn point for the chest; skipped");
        return;
    }
    engine::Vector3 offset = engine::Random::insideUnitSphere();
    // Flattened before normalizing, so the offset is 2 units sideways whatever height was drawn.
    offset.y = 0;
    offset = offset.normalized() * 2.0f;
    const engine::Quaternion rotation =
        engine::Quaternion::Euler(0, static_cast<float>(engine::Random::Range(0, 360)), 0);
    engine::Vector3 position = point->position();
    engine::RaycastHit hit;
    // Looks for the floor from 5 above the point to 5 below it: a point at height 3 is searched
    // from 8 down to -2. The offset lies in the ray alone, so on a miss the chest stands on the
    // spawn point itself.
    if (engine::Physics::Raycast(position + engine::Vector3(0, 5, 0) + offset, engine::Vector3::down, hit,
                                 10.0f, GameConstants::FLOOR_LAYERS, engine::QueryTriggerInteraction::Ignore))
        position = hit.point;
    engine::GameObject* chest =
        multiplayer::Network::InstantiateRoomObject(chestPrefab, position, rotation, record.Write());
    if (!chest) {
        engine::Debug::LogWarning("director: chest template '" + chestPrefab + "' did not instantiate");
        return;
    }
    if (Actor* actor = chest->GetComponent<Actor>()) actor->playerControlledOnStart = false;
}

void Director::DeclareGameOver(bool winnerFlag, int teamId) {
    if (gameOver || !OwnsView()) return;
    multiplayer::NetworkView* view = networkView();
    if (view && view->bound())
        view->RPC("GameOverRPC", net::RpcTarget::AllViaServer, winnerFlag, std::int32_t(teamId));
    else
        GameOverRPC(winnerFlag, teamId, net::MessageInfo{});
    // Set without waiting for that call, so points scored in between change nothing and no second
    // end is declared. In the local branch the whole end sequence has already run by now.
    gameOver = true;
}

void Director::GameOverRPC(bool winnerFlag, std::int32_t teamId, const net::MessageInfo& info) {
    if (!FromMaster(info)) {
        engine::Debug::LogWarning("GameOverRPC from player " + std::to_string(info.senderActor) +
                                  ", not the master client: ignored");
        return;
    }
    // Tests gameOverHandled and not gameOver, which the owner or the stream may have set before
    // this call arrives; testing that one would skip the reward and the screen.
    if (gameOverHandled) return;
    gameOverHandled = true;
    gameOverTeamId = teamId;
    gameOverWinnerFlag = winnerFlag;
    ScoreCounter::OnGameOver();
    // The flag says whether teamId won or lost. Flag true wins for that team alone; flag false
    // loses for that team and wins for every other: false != (1 != 0) is true for local team 0.
    const bool won = winnerFlag != (teamId != Session::LocalTeamId());
    lastWon = won;
    PayGameOverReward(won);
    Session::StartRestartCountdown(10);
    SceneUi::ShowScreen(kScreenGameOver);
    if (MusicManager* music = MusicManager::GetInstance())
        music->SetMode(won ? MusicMode::Victory : MusicMode::Defeat);
    MatchHud::ShowNotification(won ? 4 : 5, 0, "", "", "", engine::Color::clear, engine::Color::clear, false);
    // Online, a second countdown is started with the configured time; offline the 10 above stands.
    if (!multiplayer::Network::Client().OfflineMode())
        Session::StartRestartCountdown(static_cast<float>(restartCooldown));
}

void Director::ScoreTeamPoint(std::int32_t teamId) {
    // The scores stand once the match is over: that is what the boards show.
    if (gameOver) return;
    // Points for any other team id are dropped without touching bars or goal.
    if (teamId == 0)
        ++redScore;
    else if (teamId == 1)
        ++blueScore;
    else
        return;
    RefreshScoreBars();
    const int max = GetMaxGameScore();
    // One score rises per call, so with a goal of 10 the tenth blue point ends the match for blue.
    // On clients that do not own the view, DeclareGameOver returns without effect.
    if (redScore >= max)
        DeclareGameOver(true, 0);
    else if (blueScore >= max)
        DeclareGameOver(true, 1);
}

void Director::RefreshTeamScoreBars() {
    const int max = GetMaxGameScore();
    // The local team's score goes first; a player of any team but 0 sees blue as its own.
    if (Session::LocalTeamId() != 0)
        MatchHud::UpdateScores(blueScore, redScore, max);
    else
        MatchHud::UpdateScores(redScore, blueScore, max);
}

// Writer and reader must keep the same order, red then blue, or the scores swap sides.
void Director::SerializeTeamScores(multiplayer::NetworkStream& stream) {
    if (stream.isWriting()) {
        stream.SendNext(redScore);
        stream.SendNext(blueScore);
        return;
    }
    redScore = stream.Next<std::int32_t>();
    blueScore = stream.Next<std::int32_t>();
    // Compared with the previous packet, so the bars are not redrawn for each one that brings no
    // change.
    if (redScore != lastShownRedScore || blueScore != lastShownBlueScore) RefreshScoreBars();
    lastShownRedScore = redScore;
    lastShownBlueScore = blueScore;
}

int Director::GetMaxGameScore() {
    // The first answer is kept for the whole match: players joining later do not move the goal. A
    // first call therefore belongs after the room's properties and the mode are known.
    if (maxScoreRead) return maxGameScore;
    std::optional<std::int32_t> value;
    if (const net::Room* room = multiplayer::Network::Client().CurrentRoom()) {
        if (auto ms = net::GetTyped<std::int16_t>(room->customProperties, "ms")) value = *ms;
    }
    if (!value) {
        // A room without a readable "ms" plays to its mode's maximum.
        const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
        const net::Room* room = multiplayer::Network::Client().CurrentRoom();
        value = mode ? mode->GetMaxScore(room ? room->PlayerCount() : 1) : 1;
    }
    // With a goal of 0 the first point of either team would end the match for red, which is tested
    // first.
    maxGameScore = std::max(1, *value);
    maxScoreRead = true;
    return maxGameScore;
}

void Director::UpdateRestartCountdown(float secondsLeft) {
    if (!OwnsView()) return;
    // NaN is caught first, since clamp would let it through and its conversion to a byte is
    // undefined. The fraction is dropped: 12.7 becomes 12.
    const float clamped = std::isnan(secondsLeft) ? 0.0f : std::clamp(secondsLeft, 0.0f, 255.0f);
    timeUntillRestart = static_cast<std::uint8_t>(clamped);
}

bool Director::CountsAsKill(const ActorData& victim, int killerPlayerId) const {
    // Only player victims count, and killing oneself never does.
    return victim.actorArchetype == ActorArchetype::Player && killerPlayerId != victim.playerId;
}

bool Director::SawKillersHit(const ActorData& victim, int killerPlayerId) {
    const ActorStatsManager* stats = victim.statsManager.TryGet();
    return stats && stats->SawHitBy(killerPlayerId);
}

bool Director::CreditsKill(const ActorData& victim, int killerPlayerId) {
    const long long frame = engine::Time::frameCount();
    // Several listeners may ask about the same death in one frame. They get the stored answer;
    // judged anew, the second would run into the cooldown that the first had just started.
    if (creditVictim_ == &victim && creditFrame_ == frame && creditKiller_ == killerPlayerId)
        return credited_;
    creditVictim_ = &victim, creditFrame_ = frame, creditKiller_ = killerPlayerId;
    // Stored as a refusal first, so each early return below is remembered as one.
    credited_ = false;
    if (!CountsAsKill(victim, killerPlayerId)) return false;
    const ScoreCounter* killer = ScoreCounter::FindByPlayerId(killerPlayerId);
    if (!killer || !killer->active) return false;
    // The killer's own game counts its kills only after a hit it saw the killer's fighters land: a
    // member cannot have its own characters die "killed by" a player who never touched them. A
    // follower holds the counter to no more than this looser count, so every board shows what the
    // owner decided.
    if (killer->isOwner && !SawKillersHit(victim, killerPlayerId)) return false;
    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    // Without a mode the cooldown is 0, and no death is refused for coming too soon.
    const double cooldown = mode ? static_cast<double>(mode->respawnCooldown) : 0.0;
    const net::NetworkClient& client = multiplayer::Network::Client();
    // The clock the respawns keep: the server's online, the game's offline.
    const double now = client.OfflineMode() ? engine::Time::timeAsDouble() : client.ServerTime();
    // The first death of a victim is entered and credited at once; the second name tells whether
    // the entry was new.
    auto [last, first] = lastCreditedDeath_.try_emplace(victim.playerId, now);
    if (!first) {
        // With a cooldown of 5 and a credit at 100, a death at 103 is refused and one at 105
        // counts. A refusal leaves the stored time alone, so the wait runs from the last credited
        // death.
        if (now - last->second < cooldown) return false;
        last->second = now;
    }
    credited_ = true;
    return true;
}

void Director::OnMasterClientSwitched(const net::Player& /*newMaster*/) {
    const multiplayer::NetworkView* view = networkView();
    // A local director, or one that is not a room object, does not change hands with the master.
    if (!view || !view->isRoomObject()) return;
    const bool owns = view->isMine();
    if (owns == localControl) return;
    localControl = owns;
    if (!owns) {
        ReleaseControl();
        return;
    }
    TakeControl(false);
    // The new owner resumes the restart from the seconds last streamed by the old one, not from
    // the full cooldown.
    if (IsGameOver()) Session::StartRestartCountdown(static_cast<float>(timeUntillRestart));
}

// Both sides must keep the order: the over flag, the seconds as one byte, then whatever
// SerializeModeState adds. A mode state that reads more or less than it wrote would spoil the
// packet.
void Director::OnNetworkSerializeView(multiplayer::NetworkStream& stream, const net::MessageInfo& info) {
    if (stream.isWriting()) {
        stream.SendNext(gameOver);
        stream.SendNext(timeUntillRestart);
    } else {
        const bool over = stream.Next<bool>();
        const std::uint8_t left = stream.Next<std::uint8_t>();
        gameOver = gameOver || over;  // a match never comes back from over
        timeUntillRestart = left;
    }
    SerializeModeState(stream, info);
    // Set after the mode state has been read, so the flag promises that one whole packet has
    // arrived since the end was handled.
    if (!stream.isWriting() && gameOverHandled) streamedAfterGameOver_ = true;
}

int Director::RoundReward(float total) {
    // Written as a negated comparison so that NaN also pays 0.
    if (!(total >= 0.001f)) return 0;
    // Rounds up to a multiple of 5: 12 gives ceil(2.4) = 3 and so 15, while 10 stays 10.
    return static_cast<int>(std::ceil(total / 5.0f)) * 5;
}

// Position counts from 0, and from two players on the last one gets nothing: two get 1 and 0,
// three get 1, 0.5 and 0, four get 1, 0.5, 0.25 and 0. A lone player gets the full share.
float Director::GetFalloffFactor(int position, int count) {
    if (position == 0) return 1.0f;
    if (position == 1 && count > 2) return 0.5f;
    if (position == 2 && count > 3) return 0.25f;
    return 0.0f;
}

void Director::PayCurrency(int amount) {
    // Nothing to pay means the wallet is not even asked for.
    if (amount <= 0) return;
    if (PhysicsStaticManager* wallet = PhysicsStaticManager::Instance()) wallet->AddCurrencyA(amount, true);
}

VDR_COMPONENT(Director, chestPrefab, chestRespawnCooldown, restartCooldown, startEnemyCount, startEnemyTier);
VDR_FIELD_RANGE(Director, chestRespawnCooldown, 0, 3600);
VDR_FIELD_RANGE(Director, restartCooldown, 0, 3600);
VDR_FIELD_RANGE(Director, startEnemyCount, 0, 1000);
VDR_FIELD_RANGE(Director, startEnemyTier, 0, 255);
// DeclareGameOver sends this method by its name as a string, so renaming it means changing both
// places.
VDR_NETWORK_METHODS(Director, GameOverRPC);

}  // namespace VDR
