/*
 * Keeps each participant's match record in step between its owner, which counts, and the
 * followers, which display it. OnNetworkInstantiate checks the creation data and claims the player
 * id in countersByPlayerId; a player's counter that arrives while an older one stands may wait,
 * and TakePlace later completes its registration. From then on OnActorKilled feeds both sides: the
 * owner changes its totals and Write streams the differences, while a follower only tallies
 * credited kills, which ShowKills uses to cap what Read received. SendFinalCount freezes the owner
 * and FinalCountRPC freezes the followers, after which later streams, points and kills change
 * nothing. The static lists are shared by all counters, so enabling, disabling and activating must
 * keep them consistent.
 */
#include "game/match/ScoreCounter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>

#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/EquipmentSet.h"
#include "game/core/BitPacking.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "game/match/Director.h"
#include "game/network/PlayerNameHandler.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkMethods.h"
#include "platform/multiplayer/NetworkSession.h"
#include "platform/multiplayer/NetworkStream.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

namespace {

// Removes dead references along with the item, so a list also sheds counters that were destroyed
// without leaving it.
template <class T>
void RemoveEntries(std::vector<engine::Ref<T>>& list, const T* item) {
    std::erase_if(list, [&](const engine::Ref<T>& r) { return !r.IsLive() || r.TryGet() == item; });
}

// The registries are static and outlive a match's objects, so a runtime reset has to empty them
// all together; activeCount mirrors the size of activeCounters and goes to zero with it.
const bool kResetRegistered = engine::Runtime::OnReset([] {
    ScoreCounter::allCounters.clear();
    ScoreCounter::activeCounters.clear();
    ScoreCounter::botCounters.clear();
    ScoreCounter::botRanking.clear();
    ScoreCounter::countersByPlayerId.clear();
    ScoreCounter::waitingForPlace.clear();
    ScoreCounter::activeCount = 0;
});

// The player id of a room member: its user id as a number, 0 offline (no user ids there).
bool PlayerIdOf(const net::Player& player, std::int32_t& id) {
    // An empty user id is accepted only offline. Online it makes the function return false,
    // although id has already been set to 0, so callers must look at the result.
    if (player.userId.empty()) {
        id = 0;
        return multiplayer::Network::Client().OfflineMode();
    }
    const char* end = player.userId.data() + player.userId.size();
    auto [p, ec] = std::from_chars(player.userId.data(), end, id);
    // The whole text must be a number that fits: "12a" stops before the end and fails, and a value
    // beyond 32 bits sets an error code.
    return ec == std::errc() && p == end;
}

double NetworkTime() {
    return multiplayer::Network::Client().ServerTime();
}

}  // namespace

// The set is created here, where EquipmentSet is a complete type, so the methods below can
// dereference appearance without a null check.
ScoreCounter::ScoreCounter() : appearance(std::make_shared<EquipmentSet>()) {}
ScoreCounter::~ScoreCounter() = default;

// Asks the view each time, whereas isOwner is a copy taken in Start and renewed on a master
// switch. The difference between the two is how OnMasterClientSwitched notices a handover.
bool ScoreCounter::OwnsView() const {
    const multiplayer::NetworkView* view = networkView();
    return view && view->isMine();
}

void ScoreCounter::OnEnable() {
    NetworkBehaviour::OnEnable();
    allCounters.emplace_back(this);
    EventsManager::AddActorKilledListener({this, &ScoreCounter::OnActorKilled});
    EventsManager::AddScoreCounterStartedListener({this, &ScoreCounter::OnScoreCounterStarted});
}

// Undoes what enabling and registration added. waitingForPlace is left alone on purpose of the
// queue: a waiting counter is itself disabled by its refusal and would otherwise lose its turn.
void ScoreCounter::OnDisable() {
    NetworkBehaviour::OnDisable();
    RemoveEntries(allCounters, this);
    RemoveEntries(activeCounters, this);
    activeCount = static_cast<std::int32_t>(activeCounters.size());
    RemoveEntries(botCounters, this);
    RemoveEntries(botRanking, this);
    EventsManager::RemoveActorKilledListener({this, &ScoreCounter::OnActorKilled});
    EventsManager::RemoveScoreCounterStartedListener({this, &ScoreCounter::OnScoreCounterStarted});
    EventsManager::RaisePlayersChanged();
    // Another counter may have taken the id since: its entry stays.
    auto it = countersByPlayerId.find(playerId);
    if (it != countersByPlayerId.end() && it->second.TryGet() == this) {
        // The entry is erased before the waiting counters are tried, so the successor finds the id
        // free.
        countersByPlayerId.erase(it);
        TakeWaitingPlace(playerId);
    }
    if (engine::GameObject* model = characterModel.TryGet()) engine::Destroy(model);
    characterModel.Reset();
}

// When another player's counter starts here, the event makes the counters this client owns send a
// full record next time. That newcomer has not seen the earlier differences and could not rebuild
// the totals from later ones.
void ScoreCounter::Start() {
    isOwner = OwnsView();
    const multiplayer::NetworkView* view = networkView();
    if (!isOwner && view && !view->isRoomObject())
        EventsManager::RaiseScoreCounterStarted(view->ownerActorNr());
    sendAllFields = true;
}

void ScoreCounter::OnMasterClientSwitched(const net::Player& /*newMaster*/) {
    const multiplayer::NetworkView* view = networkView();
    if (!view || !view->isRoomObject()) return;
    // A changed answer means the bot was handed to or from this client. Both kill tallies then
    // restart from the shown number: with 5 shown, 7 credited and 5 streamed, all three become 5.
    const bool owner = view->isMine();
    // Handed over either way, the count goes on from what was shown.
    if (owner != isOwner) creditedKills_ = streamedKills_ = kills;
    isOwner = owner;
    // A master that left before saying a bot's final counts: the new one says what it shows.
    const Director* director = Director::Instance();
    if (owner && !final_ && director && director->gameOverHandled) SendFinalCount();
}

void ScoreCounter::OnScoreCounterStarted(int /*ownerActorNr*/) {
    if (isOwner && multiplayer::Network::Client().InRoom()) sendAllFields = true;
}

// Works in three stages: check the data, settle who holds the id, then register. A refusal throws
// out of the method, so code after a refuse call can rely on the condition it tested.
void ScoreCounter::OnNetworkInstantiate(const net::MessageInfo& info) {
    const multiplayer::NetworkView* view = networkView();
    const net::ValueArray& data = view->instantiationData();
    // Everything is checked before anything is registered.
    auto refuse = [&](const std::string& why) {
        // The flag and the switch-off come before the throw, so the counter is already inert when
        // the exception reaches the caller.
        refused_ = true;
        SetEnabled(false);
        throw std::runtime_error("score counter refused: " + why);
    };
    if (data.size() < 2 || !data[0].Is<bool>() || !data[1].Is<std::int32_t>())
        refuse("data is not [bool, int, ...]");
    const bool bot = data[0].Get<bool>();
    std::int32_t id = data[1].Get<std::int32_t>();
    std::string name;
    std::int32_t team = 0;
    const net::Room* room = multiplayer::Network::Client().CurrentRoom();
    const net::Player* creator = room ? room->GetPlayer(info.senderActor) : nullptr;
    if (view->isRoomObject()) {
        if (!bot) refuse("a room-owned counter must be a bot's");
        if (data.size() != kBotDataLength)
            refuse("a bot's data needs 38 entries, not " + std::to_string(data.size()));
        static constexpr std::array<net::ValueType, 5> head = {net::ValueType::Bool, net::ValueType::Int32,
                                                               net::ValueType::Int32, net::ValueType::String,
                                                               net::ValueType::Byte};
        // The expected layout is entries 0 to 4 from head, 5 a bool, 6 to 15 bytes, 16 to 26 ints,
        // 27 to 33 shorts and 34 to 37 bytes. The copy loops at the end of this method read the
        // same ranges with the same types, so both must change together.
        for (std::size_t i = 0; i < kBotDataLength; ++i) {
            net::ValueType want = i < 5    ? head[i]
                                  : i == 5 ? net::ValueType::Bool
                                  : i < 16 ? net::ValueType::Byte
                                  : i < 27 ? net::ValueType::Int32
                                  : i < 34 ? net::ValueType::Int16
                                           : net::ValueType::Byte;
            if (data[i].type() != want) refuse("bot entry " + std::to_string(i) + " has the wrong type");
        }
        team = data[2].Get<std::int32_t>();
        name = data[3].Get<std::string>();
    } else {
        if (bot || data.size() != 2) refuse("a player's counter carries [false, id]");
        if (!creator) refuse("its creator is not in the room");
        // The creator's own id, whatever the data claims.
        if (!PlayerIdOf(*creator, id)) refuse("its creator has no numeric id");
    }
    // A counter made before this client joined has a past only its stream tells (a
    // second one waiting for its place too).
    if (const multiplayer::NetworkSession* session = view->session())
        killsBaselineTaken_ = info.sentServerTime >= session->JoinedAt();
    // A registered reference whose counter has been destroyed also yields null here, so it does
    // not block the id.
    ScoreCounter* previous = FindByPlayerId(id);
    if (previous == this) previous = nullptr;
    // The counter of a game that has left the room goes at the end of this frame: one who came
    // back in the same frame's news takes its place now, or it would stay off every board.
    if (const multiplayer::NetworkView* before = previous ? previous->networkView() : nullptr;
        !bot && before && !before->isRoomObject() && room && !room->GetPlayer(before->creatorActorNr())) {
        previous->refused_ = true;
        previous->SetEnabled(false);
        // Switching the old counter off runs OnDisable, which frees the id and may hand it
        // straight to a waiting counter. The holder therefore has to be looked up again.
        previous = FindByPlayerId(id);
        if (previous == this) previous = nullptr;
    }
    if (previous) {
        // Another game's second counter may be its reload's, made while its first one's
        // destruction is still on its way here: it takes the first one's place once that goes.
        const multiplayer::NetworkView* before = previous->networkView();
        if (!bot && !view->isMine() && before && !before->isMine() &&
            before->creatorActorNr() == info.senderActor) {
            // TakeWaitingPlace finds candidates by playerId, so the id is stored even though this
            // counter is about to be refused.
            playerId = id;
            waitingForPlace.emplace_back(this);
        }
        refuse("player " + std::to_string(id) + " already has a counter");
    }
    isBot = bot;
    if (!isBot) {
        Register(id, *creator);
        return;
    }
    // A bot enters the registries without being activated; its active flag arrives through
    // SetActive, on a follower from the stream. A player's counter is activated at once by
    // Register.
    playerId = id;
    gameObject()->SetName("Score counter " + std::to_string(playerId));
    if (engine::Transform* root = Session::MatchRoot()) transform()->SetParent(root);
    countersByPlayerId[playerId] = this;
    {
        botCounters.emplace_back(this);
        botRanking.emplace_back(this);
        teamId = team;
        playerName = PlayerNameHandler::ShownName(name);
        level = data[4].Get<std::uint8_t>();
        EquipmentSet& a = *appearance;
        a.gr = data[5].Get<bool>();
        // The order of these pointers is the order of the entries in the creation data. Swapping
        // two of them would still pass the type check and silently mix up the appearance.
        std::int32_t* bytes[] = {&a.cl, &a.b, &a.bt, &a.c, &a.g, &a.hc, &a.l, &a.fh, &a.ha, &a.h};
        for (std::size_t i = 0; i < 10; ++i) *bytes[i] = data[6 + i].Get<std::uint8_t>();
        std::int32_t* colours[] = {&a.c_s,  &a.c_e,  &a.c_h,  &a.c_l,  &a.c_sc, &a.c_m0,
                                   &a.c_m1, &a.c_l0, &a.c_l1, &a.c_c0, &a.c_c1};
        for (std::size_t i = 0; i < 11; ++i) *colours[i] = data[16 + i].Get<std::int32_t>();
        std::int32_t* slots[] = {&a.wp0, &a.ws0, &a.wp1, &a.ws1, &a.s0, &a.s1, &a.s2};
        for (std::size_t i = 0; i < 7; ++i) *slots[i] = data[27 + i].Get<std::int16_t>();
        std::int32_t* stats[] = {&a.str, &a.vit, &a.dex, &a.inl};
        for (std::size_t i = 0; i < 4; ++i) *stats[i] = data[34 + i].Get<std::uint8_t>();
    }
    Session::MarkPlayersChanged();
}

// Shared by a fresh counter and by one that has waited for its place. It resets the level to 0, so
// values received from the owner must be applied after it.
void ScoreCounter::Register(std::int32_t id, const net::Player& creator) {
    playerId = id;
    gameObject()->SetName("Score counter " + std::to_string(playerId));
    if (engine::Transform* root = Session::MatchRoot()) transform()->SetParent(root);
    countersByPlayerId[playerId] = this;
    SetActive(true);
    level = 0;
    playerName = PlayerNameHandler::ShownName(creator.nickname);
    // Without a team property the counter keeps the team it had, 0 for a new one.
    if (auto t = creator.Get<std::int32_t>(std::string(GameConstants::PLAYER_PROPS_TEAM_ID))) teamId = *t;
    Session::MarkPlayersChanged();
}

// Walking backwards matters because TakePlace erases its own entry even when it then fails; the
// entries at lower indexes do not move, so the loop can go on.
void ScoreCounter::TakeWaitingPlace(std::int32_t id) {
    // Newest first; one that cannot take it (being destroyed itself) leaves the list, and the
    // next one tries.
    for (size_t i = waitingForPlace.size(); i-- > 0;)
        if (ScoreCounter* c = waitingForPlace[i].TryGet(); c && c->playerId == id && c->TakePlace()) return;
}

// Being in the waiting list is the ticket: a counter refused for any other reason is not found
// there and stays refused, however often a stream or final count prompts it to try. An attempt
// uses the ticket up, whether or not it succeeds.
bool ScoreCounter::TakePlace() {
    const auto self = std::find_if(waitingForPlace.begin(), waitingForPlace.end(),
                                   [this](const engine::Ref<ScoreCounter>& r) { return r.TryGet() == this; });
    if (self == waitingForPlace.end()) return false;
    waitingForPlace.erase(self);
    const net::Room* room = multiplayer::Network::Client().CurrentRoom();
    const multiplayer::NetworkView* view = networkView();
    const net::Player* creator = room && view ? room->GetPlayer(view->creatorActorNr()) : nullptr;
    if (!creator || gameObject()->pendingDestroy()) return false;
    // The same game's older counter, if it still stands here, is what its reload left behind.
    if (auto it = countersByPlayerId.find(playerId); it != countersByPlayerId.end()) {
        ScoreCounter* old = it->second.TryGet();
        // The entry goes before the old counter is disabled. Its OnDisable then finds nothing
        // under the id and does not offer the place to another waiting counter in the middle of
        // this takeover.
        countersByPlayerId.erase(it);
        if (old) {
            old->refused_ = true;
            old->SetEnabled(false);
        }
    }
    refused_ = false;
    SetEnabled(true);
    Register(playerId, *creator);
    return true;
}

// Deactivating wipes the record and, on the owner, removes the player's actors. Setting the
// current value again does nothing, which prevents a second entry in activeCounters.
void ScoreCounter::SetActive(bool value) {
    if (value == active) return;
    active = value;
    if (active) {
        activeCounters.emplace_back(this);
    } else {
        score = 0;
        kills = 0;
        deaths = 0;
        // The tallies behind kills are cleared as well, or the next ShowKills would bring old
        // kills back.
        creditedKills_ = streamedKills_ = 0;
        if (OwnsView()) {
            // Loops over a copy, since destroying actors may change the shared list during the
            // walk.
            const std::vector<engine::Ref<ActorData>> actors = ActorData::allActors;
            for (const auto& ref : actors) {
                ActorData* actor = ref.TryGet();
                if (!actor || actor->playerId != playerId) continue;
                engine::GameObject* go = actor->gameObject();
                auto* view = go->GetComponent<multiplayer::NetworkView>();
                // An actor bound to the network is destroyed through it so that the other clients
                // drop it too; an unbound one exists only here.
                if (view && view->bound())
                    multiplayer::Network::Destroy(go);
                else
                    engine::Destroy(go);
            }
        }
        RemoveEntries(activeCounters, this);
    }
    activeCount = static_cast<std::int32_t>(activeCounters.size());
    Session::MarkPlayersChanged();
}

void ScoreCounter::SetLevel(std::uint8_t value) {
    if (OwnsView() && !final_) level = value;
}

// More than a comparison: on a difference it also discards the built model. Call it before
// CopyAppearance, because afterwards the sets match and the outdated model would stay. The colours
// and cl are not compared, so a change in those alone returns false.
bool ScoreCounter::AppearanceDiffers(const EquipmentSet& s) {
    const EquipmentSet& a = *appearance;
    if (s.gr == a.gr && s.b == a.b && s.bt == a.bt && s.c == a.c && s.g == a.g && s.hc == a.hc &&
        s.l == a.l && s.fh == a.fh && s.ha == a.ha && s.h == a.h)
        return false;
    if (engine::GameObject* model = characterModel.TryGet()) engine::Destroy(model);
    characterModel.Reset();
    return true;
}

// Copies the body and clothing fields only; colours, equipment slots and stats keep their values.
void ScoreCounter::CopyAppearance(const EquipmentSet& s) {
    EquipmentSet& a = *appearance;
    a.gr = s.gr, a.cl = s.cl, a.b = s.b, a.bt = s.bt, a.c = s.c, a.g = s.g;
    a.hc = s.hc, a.l = s.l, a.fh = s.fh, a.ha = s.ha, a.h = s.h;
}

void ScoreCounter::SetCharacterModel(engine::GameObject* model) {
    // Passing the model already held must not destroy it, hence the comparison.
    if (engine::GameObject* old = characterModel.TryGet(); old && old != model) engine::Destroy(old);
    characterModel = model;
}

ScoreCounter* ScoreCounter::FindByPlayerId(std::int32_t id) {
    auto it = countersByPlayerId.find(id);
    return it == countersByPlayerId.end() ? nullptr : it->second.TryGet();
}

void ScoreCounter::AddScore(std::int32_t id, std::int32_t points) {
    ScoreCounter* counter = FindByPlayerId(id);
    if (!counter || !counter->OwnsView() || counter->final_) return;
    counter->score += points;
    Session::MarkPlayersChanged();
}

// Points are dropped when no counter for the id is known here or its view is not bound; zero
// points cause no message.
void ScoreCounter::SendScore(std::int32_t id, std::int32_t points) {
    ScoreCounter* counter = FindByPlayerId(id);
    if (!counter || points == 0) return;
    if (counter->OwnsView()) {
        AddScore(id, points);
        return;
    }
    multiplayer::NetworkView* view = counter->networkView();
    if (view && view->bound()) view->RpcToPlayer(view->ownerActorNr(), "AddScoreRPC", points);
}

void ScoreCounter::AddScoreRPC(std::int32_t points, const net::MessageInfo& info) {
    const net::Room* room = multiplayer::Network::Client().CurrentRoom();
    // The sender is compared with the room's current master, so a call from a client that has
    // since lost that role is ignored.
    if (!room || info.senderActor != room->masterClientId) {
        engine::Debug::LogWarning("AddScoreRPC from player " + std::to_string(info.senderActor) +
                                  ", not the master client: ignored");
        return;
    }
    if (!OwnsView() || final_) return;
    score += points;
    Session::MarkPlayersChanged();
}

// A newcomer knows nothing of the kills before it came but the owner's stream, which may claim
// any count: the master tells it the kills it credited.
void ScoreCounter::OnPlayerEnteredRoom(const net::Player& newPlayer) {
    multiplayer::NetworkView* view = networkView();
    // For a counter this client owns no extra message is needed: its own stream already carries
    // the count.
    if (isOwner || refused_ || !view || !view->bound() || !multiplayer::Network::Client().IsMasterClient())
        return;
    // The cast makes the argument's type match the 32-bit parameter of CreditedKillsRPC, as the
    // tally itself is 16-bit.
    view->RpcToPlayer(newPlayer.actorNr, "CreditedKillsRPC", std::int32_t(creditedKills_));
}

void ScoreCounter::CreditedKillsRPC(std::int32_t credited, const net::MessageInfo& info) {
    const net::Room* room = multiplayer::Network::Client().CurrentRoom();
    // The range check comes before the narrowing below; 40000 would otherwise wrap to -25536.
    if (!room || info.senderActor != room->masterClientId || credited < 0 ||
        credited > std::numeric_limits<std::int16_t>::max()) {
        engine::Debug::LogWarning("CreditedKillsRPC (" + std::to_string(credited) + ") from player " +
                                  std::to_string(info.senderActor) +
                                  ", not the master client's count: ignored");
        return;
    }
    if (OwnsView()) return;
    // Replaces the tally instead of raising it. If a first stream had set it to 30 and the master
    // says 12, the board shows 12, and the baseline flag keeps later streams from lifting it
    // again.
    creditedKills_ = static_cast<std::int16_t>(credited);
    killsBaselineTaken_ = true;
    ShowKills();
}

void ScoreCounter::OnGameOver() {
    // Works on a copy of the list. Counters already final are skipped, so a repeated call sends
    // nothing twice.
    const std::vector<engine::Ref<ScoreCounter>> counters = allCounters;
    for (const auto& ref : counters)
        if (ScoreCounter* c = ref.TryGet(); c && !c->refused_ && !c->final_ && c->OwnsView())
            c->SendFinalCount();
}

void ScoreCounter::SendFinalCount() {
    // Set before the early returns, so counting also stops offline or outside a room, where nobody
    // needs telling.
    final_ = true;
    multiplayer::NetworkView* view = networkView();
    const net::NetworkClient& client = multiplayer::Network::Client();
    if (!view || !view->bound() || client.OfflineMode() || !client.InRoom()) return;
    view->RPC("FinalCountRPC", net::RpcTarget::Others, level, score, kills, deaths);
}

void ScoreCounter::FinalCountRPC(std::uint8_t finalLevel, std::int32_t finalScore, std::int16_t finalKills,
                                 std::int16_t finalDeaths, const net::MessageInfo& info) {
    const multiplayer::NetworkView* view = networkView();
    if (!view || !view->bound() || info.senderActor != view->ownerActorNr() || finalKills < 0 ||
        finalDeaths < 0) {
        engine::Debug::LogWarning("FinalCountRPC (kills " + std::to_string(finalKills) + ", deaths " +
                                  std::to_string(finalDeaths) + ") from player " +
                                  std::to_string(info.senderActor) +
                                  ": not the counter's owner, or a count below zero; ignored");
        return;
    }
    // A waiting counter must take its place first, since Register would overwrite the level
    // assigned below.
    if (OwnsView() || (refused_ && !TakePlace())) return;
    level = finalLevel;
    score = finalScore;
    deaths = finalDeaths;
    streamedKills_ = finalKills;
    killsBaselineTaken_ = true;
    // The final kills are capped like streamed ones: with 9 credited and 12 claimed, the board
    // keeps 9.
    ShowKills();
    final_ = true;
}

// True as well when no counter is active. Dead and refused entries are passed over so they cannot
// hold up the result.
bool ScoreCounter::AllActiveFinal() {
    for (const auto& ref : activeCounters)
        if (const ScoreCounter* c = ref.TryGet(); c && !c->refused_ && !c->final_) return false;
    return true;
}

void ScoreCounter::SortActiveByScore() {
    // Dead references must go first, because the comparison dereferences both sides. Equal scores
    // end up in no guaranteed order.
    std::erase_if(activeCounters, [](const engine::Ref<ScoreCounter>& r) { return !r.IsLive(); });
    std::sort(activeCounters.begin(), activeCounters.end(),
              [](const engine::Ref<ScoreCounter>& a, const engine::Ref<ScoreCounter>& b) {
                  return a->score > b->score;
              });
}

// Counts from 0 for the leader. If the local player is not active it returns the last index, which
// is -1 for an empty list.
std::int32_t ScoreCounter::MyPositionPersonal() {
    SortActiveByScore();
    for (std::size_t i = 0; i < activeCounters.size(); ++i)
        if (activeCounters[i]->playerId == Session::LocalPlayerId()) return static_cast<std::int32_t>(i);
    return static_cast<std::int32_t>(activeCounters.size()) - 1;
}

// Counts only teammates ranked ahead: with team scores 30 and 10 and a rival at 20 between them,
// the player with 10 gets 1. If the local player is absent, the result is the number of teammates.
std::int32_t ScoreCounter::MyPositionInTeam() {
    SortActiveByScore();
    std::int32_t before = 0;
    for (const auto& ref : activeCounters) {
        if (ref->teamId != Session::LocalTeamId()) continue;
        if (ref->playerId == Session::LocalPlayerId()) return before;
        ++before;
    }
    return before;
}

std::int32_t ScoreCounter::GetAverageLevel() {
    float sum = 0, count = 0;
    for (const auto& ref : activeCounters)
        if (const ScoreCounter* c = ref.TryGet()) sum += c->level, count += 1;
    // Avoids dividing by zero; with no active counter the average is 1. Levels 3, 4 and 4 give
    // 3.67 and round to 4.
    if (count == 0) return 1;
    return static_cast<std::int32_t>(engine::Mathf::Round(sum / count));
}

void ScoreCounter::CountActiveByTeam(std::int32_t team, std::int32_t& sameTeam, std::int32_t& otherTeams) {
    sameTeam = otherTeams = 0;
    for (const auto& ref : allCounters) {
        const ScoreCounter* c = ref.TryGet();
        if (!c || !c->active) continue;
        (c->teamId == team ? sameTeam : otherTeams) += 1;
    }
}

// Runs on owner and follower alike for the same death. The owner changes score, kills and deaths,
// while a follower only raises its credited tally and takes the rest from the stream.
void ScoreCounter::OnActorKilled(ActorData& victim, int killerPlayerId) {
    // Counts stop with the final word, and a death after its game's game over counts nowhere: no
    // board shows it. Its own death still times the respawn.
    const ActorStatsManager* stats = victim.statsManager.TryGet();
    if (final_ || (stats && stats->DiedAfterGameOver())) {
        if (isOwner && victim.playerId == playerId && victim.actorArchetype == ActorArchetype::Player)
            deathTime = NetworkTime();
        return;
    }
    // Left null when someone else made the kill, which also makes credited false.
    Director* director = killerPlayerId == playerId ? Director::Instance() : nullptr;
    const bool credited = director && director->CreditsKill(victim, killerPlayerId);
    if (!isOwner) {
        if (credited) {
            ++creditedKills_;
            ShowKills();
        }
        return;
    }
    // Three outcomes: a credited kill adds score and a kill, a death that counts as a kill but is
    // not credited adds neither, and a victim that does not count as a kill adds score alone.
    if (killerPlayerId == playerId) {
        // A player's death scores only with the kill it credits.
        if (credited || !director || !director->CountsAsKill(victim, killerPlayerId))
            score += victim.GetKillScore(killerPlayerId);
        if (credited) ++kills;
    }
    if (victim.playerId == playerId && victim.actorArchetype == ActorArchetype::Player) {
        ++deaths;
        // Only the counter's own death restarts its respawn delay.
        deathTime = NetworkTime();
    }
    Session::MarkPlayersChanged();
}

void ScoreCounter::OnNetworkSerializeView(multiplayer::NetworkStream& stream,
                                          const net::MessageInfo& /*info*/) {
    // A refused counter shows nothing: its stream would put a nameless row on the board. A game's
    // second counter waiting for its place takes it once its owner writes it: a game writes only
    // the counter it has, so the older one here is gone there.
    if (refused_ && (stream.isWriting() || !TakePlace())) return;
    if (stream.isWriting())
        Write(stream);
    else if (!OwnsView())
        Read(stream);
}

// Sends only what changed since the last write. If just score and deaths differ, the flag byte is
// 4 + 16 = 20, followed by those two values.
void ScoreCounter::Write(multiplayer::NetworkStream& stream) {
    const bool all = sendAllFields;
    const std::array<bool, 8> flags = {all || active != sentActive,
                                       all || level != sentLevel,
                                       all || score != sentScore,
                                       all || kills != sentKills,
                                       all || deaths != sentDeaths,
                                       false,
                                       false,
                                       false};
    sentActive = active, sentLevel = level, sentScore = score, sentKills = kills, sentDeaths = deaths;
    changedFlags = BitPacking::PackBoolsToByte(flags);
    // The byte is sent even when it is 0, because Read expects every record to begin with it.
    stream.SendNext(changedFlags);
    if (flags[0]) stream.SendNext(active);
    if (flags[1]) stream.SendNext(level);
    if (flags[2]) stream.SendNext(score);
    if (flags[3]) stream.SendNext(kills);
    if (flags[4]) stream.SendNext(deaths);
    sendAllFields = false;
}

void ScoreCounter::Read(multiplayer::NetworkStream& stream) {
    // Read whole before applying: a malformed record changes nothing.
    const std::uint8_t flags = stream.Next<std::uint8_t>();
    // The mask covers bits 5 to 7, which Write leaves clear. A set one means an unknown layout, so
    // reading on would misplace the values.
    if (flags & 0xE0) throw std::runtime_error("score counter stream: unknown flag bits");
    std::optional<bool> newActive;
    std::optional<std::uint8_t> newLevel;
    std::optional<std::int32_t> newScore;
    std::optional<std::int16_t> newKills, newDeaths;
    // The values must be taken in the order Write sends them, as nothing but the flag byte says
    // which value comes next.
    if (BitPacking::IsBitSet(flags, 0)) newActive = stream.Next<bool>();
    if (BitPacking::IsBitSet(flags, 1)) newLevel = stream.Next<std::uint8_t>();
    if (BitPacking::IsBitSet(flags, 2)) newScore = stream.Next<std::int32_t>();
    if (BitPacking::IsBitSet(flags, 3)) newKills = stream.Next<std::int16_t>();
    if (BitPacking::IsBitSet(flags, 4)) newDeaths = stream.Next<std::int16_t>();
    changedFlags = flags;
    // The owner's final word stands over any record sent before it.
    if (final_) return;
    // Applied first because deactivating zeroes the counts; values from the same record then land
    // on top.
    if (newActive) SetActive(*newActive);
    if (newLevel) level = *newLevel;
    if (newScore) score = *newScore;
    if (newKills) {
        streamedKills_ = *newKills;
        // Only for a counter older than this client's stay. If the first stream says 12 and one
        // kill was credited here, the tally becomes 12; after two more credited kills, a streamed
        // 20 shows as 14.
        if (!killsBaselineTaken_) {
            killsBaselineTaken_ = true;
            creditedKills_ = std::max(creditedKills_, streamedKills_);
        }
        ShowKills();
    }
    if (newDeaths) deaths = *newDeaths;
    Session::MarkPlayersChanged();
}

void ScoreCounter::ShowKills() {
    // Either side may be ahead. With 6 credited and 5 streamed the board shows 5 until the owner's
    // next record; with 5 credited and 9 streamed it stays at 5.
    kills = std::min(creditedKills_, streamedKills_);
    Session::MarkPlayersChanged();
}

VDR_COMPONENT(ScoreCounter);
// The remote calls above name these methods by string, so a renamed method must be changed both
// here and at its call.
VDR_NETWORK_METHODS(ScoreCounter, AddScoreRPC, CreditedKillsRPC, FinalCountRPC);

}  // namespace VDR
