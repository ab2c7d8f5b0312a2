/*
 * Carries one actor's state between the client that controls it and its copies on other clients. A
 * spawn record sets the actor up once; afterwards a stream repeats flags and changed values, while
 * named remote calls carry single events such as shots, effects, projectiles and death. Each
 * remote call passes AcceptCall first, so only the actor's owner can drive a copy. While the
 * network view is unbound, plain fields stand in for its answers and several senders record into
 * lists. Start, a joiner's resend request and a takeover by a new master make the next two stream
 * writes complete.
 */
#include "game/network/ActorNetworkAgent.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorControllerAi.h"
#include "game/actor/ActorCustomizer.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/EquipmentSet.h"
#include "game/actor/NetworkTransformSync.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/BitPacking.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/match/ActorSpawnData.h"
#include "game/network/PlayerNameHandler.h"
#include "platform/engine/Fields.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkMethods.h"
#include "platform/multiplayer/NetworkStream.h"
#include "platform/multiplayer/NetworkView.h"

namespace VDR {

namespace {
// Projectile positions and angles travel as int16 in steps of 1/50: a received 625 is read back as
// 12.5. An int16 reaches 655.34 at this scale, so a full turn (360 x 50 = 18000) fits.
constexpr double kPosePacking = 50;
constexpr double kEffectPacking = 10;
constexpr float kSpawnAnimationLag = 0.25f;
constexpr float kProjectileLagCap = 2.0f;  // older spawns are placed as if 2 s late
// Upper bound on the entries of a received map, tested before any entry is read: 64 pass, 65 are
// dropped.
constexpr size_t kMaxSnapshotEntries = 64;
// These two codes go over the network in MovementRPC, so all clients must agree on them; a
// receiver ignores any other code.
constexpr std::int32_t kMovementRoll = 0;
constexpr std::int32_t kMovementJump = 1;

// A player object's id is its owner's user id (numeric) in rooms that publish user ids, else the
// owner's actor number: every client of the room derives the same id.
std::int32_t PlayerIdOf(const net::Room& room, const net::Player& p) {
    // The end-pointer test wants the whole id to be a number: "42" gives 42, but "42abc" stops at
    // the letter and falls back to the actor number.
    std::int32_t id = 0;
    const char* b = p.userId.data();
    const char* e = b + p.userId.size();
    if (room.publishUserId && !p.userId.empty() && std::from_chars(b, e, id).ptr == e) return id;
    return p.actorNr;
}
}  // namespace

// ---- set-up ---------------------------------------------------------------------------------

void ActorNetworkAgent::Initialize(ComponentFinder& finder) {
    componentFinder_ = &finder;
    hasAimBone = static_cast<bool>(finder.aimTransform);
}

// This and the three accessors below give null before Initialize has run or when the reference
// holds nothing, so callers test the result each time.
ActorData* ActorNetworkAgent::actorData() const {
    return componentFinder_ ? componentFinder_->actorData.TryGet() : nullptr;
}
ActorWeaponsManager* ActorNetworkAgent::weapons() const {
    return componentFinder_ ? componentFinder_->weaponsManager.TryGet() : nullptr;
}
ActorAbilitiesManager* ActorNetworkAgent::abilities() const {
    return componentFinder_ ? componentFinder_->abilitiesManager.TryGet() : nullptr;
}
ActorEffectsManager* ActorNetworkAgent::effects() const {
    return componentFinder_ ? componentFinder_->effectsManager.TryGet() : nullptr;
}

// A bound view decides; until then the viewIsMine field answers. The accessors below follow the
// same pattern, which lets the agent work without a network view.
bool ActorNetworkAgent::IsOwner() const {
    const multiplayer::NetworkView* v = networkView();
    return v && v->bound() ? v->isMine() : viewIsMine;
}

bool ActorNetworkAgent::IsRoomObject() const {
    const multiplayer::NetworkView* v = networkView();
    return v && v->bound() ? v->isRoomObject() : viewIsSceneObject;
}

// With no session to ask, not being in a room counts as offline.
bool ActorNetworkAgent::OfflineMode() const {
    const multiplayer::NetworkView* v = networkView();
    multiplayer::NetworkSession* s = v && v->bound() ? v->session() : nullptr;
    return s ? s->client().OfflineMode() : !inRoom;
}

// An offline client counts as outside a room even if it reports being in one. NetworkInstantiate
// relies on this to make plain local copies in offline play.
bool ActorNetworkAgent::InRoom() const {
    const multiplayer::NetworkView* v = networkView();
    if (!v || !v->bound()) return inRoom;
    multiplayer::NetworkSession* s = v->session();
    return s && s->client().InRoom() && !s->client().OfflineMode();
}

// Server time in seconds, the same clock as a message's sentServerTime, so the two can be
// subtracted to get an age or a lag.
double ActorNetworkAgent::NetworkTime() const {
    const multiplayer::NetworkView* v = networkView();
    multiplayer::NetworkSession* s = v && v->bound() ? v->session() : nullptr;
    return s ? s->client().ServerTime() : serverTime;
}

// Without a bound view, a scene object is taken to belong to the master client, and anything else
// to the stored owner.
std::int32_t ActorNetworkAgent::OwnerActorNr() const {
    const multiplayer::NetworkView* v = networkView();
    if (v && v->bound()) return v->ownerActorNr();
    return viewIsSceneObject ? masterClientActor : viewOwnerActor;
}

// Differs from IsOwner when the actor's data says otherwise: OnActorStart marks an actor as local
// outside a room, and during a master switch the data changes only in HandleMasterClientSwitch.
bool ActorNetworkAgent::LocallyControlled() const {
    const ActorData* d = actorData();
    return d ? d->isMine : IsOwner();
}

void ActorNetworkAgent::OnActorStart() {
    const multiplayer::NetworkView* v = networkView();
    // A bound view's id always wins. An unbound actor takes the next offline id only while its own
    // is still 0, so a second start keeps the id it already has.
    if (v && v->bound())
        viewId = v->viewId();
    else if (viewId == 0)
        viewId = NextOfflineViewId()++;
    if (ActorData* data = actorData()) {
        // Outside a room (offline play) every actor is simulated here.
        multiplayer::NetworkSession* s = v && v->bound() ? v->session() : nullptr;
        data->isMine = s ? v->isMine() || !s->client().InRoom() : viewIsMine;
        data->actorId = viewId;
    }
    // Stream writes normally hold only changes. The first two after a start carry the full state,
    // so copies get a base to apply later changes to.
    fullStateSendsLeft = 2;
}

void ActorNetworkAgent::OnEnable() {
    NetworkBehaviour::OnEnable();
    // The event's argument arrives in ResendState as the joiner's actor number. OnDisable must
    // remove the same object and method pair, or the event would keep calling a disabled agent.
    EventsManager::AddScoreCounterStartedListener({this, &ActorNetworkAgent::ResendState});
}

void ActorNetworkAgent::OnDisable() {
    NetworkBehaviour::OnDisable();
    EventsManager::RemoveScoreCounterStartedListener({this, &ActorNetworkAgent::ResendState});
}

// Whole seconds since the spawn, rounded down: 7.9 gives 7. The negated test sends NaN and
// negative ages to 0, and the upper bound is checked before the cast because converting a too
// large double to int is undefined.
int ActorNetworkAgent::GetSpawnAge() const {
    const ActorData* d = actorData();
    const double age = NetworkTime() - (d ? d->spawnServerTime : spawnTimeMark);
    if (!(age > 0)) return 0;
    return age >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(age);
}

void ActorNetworkAgent::OnNetworkInstantiate(const net::MessageInfo& info) {
    SetUpFromRecord(info);
}

// Setting refused_ first makes the stream, the remote calls and the master switch ignore this
// actor from here on. The object is switched off, not destroyed, and nothing in this code clears
// the flag again.
void ActorNetworkAgent::Refuse(const std::string& why) {
    refused_ = true;
    gameObject()->SetActive(false);
    const multiplayer::NetworkView* view = networkView();
    engine::Debug::LogAlways(engine::LogType::Error, "actor '" + gameObject()->name() + "' (view " +
                                                         std::to_string(view ? view->viewId() : viewId) +
                                                         ") refused " + why);
}

// Returns the reason to refuse a character, or an empty string to accept it. Two rules apply to
// human characters: a player may have one live character at a time, and the next one may not come
// before the respawn time has passed. The caller must have set isHuman and playerId on the data
// already, since both rules read them.
std::string ActorNetworkAgent::CharacterRefusal(const ActorData& data, double spawnedAt) const {
    if (!data.isHuman) return {};
    for (const engine::Ref<ActorData>& r : ActorData::allActors) {
        const ActorData* other = r.TryGet();
        // The new actor may be in allActors itself, so it has to be skipped or it would count as
        // its own rival.
        if (!other || other == &data || !other->isHuman || other->playerId != data.playerId) continue;
        const ActorNetworkAgent* agent = other->gameObject()->GetComponent<ActorNetworkAgent>();
        const Actor* actor = other->gameObject()->GetComponent<Actor>();
        // A rival counts as live only if neither the agent's flag, set by ActorDeathRPC, nor the
        // actor itself reports death. Refused characters and room objects do not block a player
        // either.
        if (agent && !agent->dead && !agent->refused_ && !agent->IsRoomObject() &&
            !(actor && actor->isDead()))
            return "as a character: player " + std::to_string(data.playerId) + " already has a live one";
    }
    // Both times are server send times, so a slow delivery does not shift the gap. With a cooldown
    // of 5 s, a spawn sent 3 s after the death is refused as long as kRespawnSlack is under 2 s. A
    // player with no recorded death passes.
    const auto died = LastDeaths().find(data.playerId);
    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    const double respawn = mode ? static_cast<double>(mode->respawnCooldown) : 0.0;
    if (died != LastDeaths().end() && spawnedAt - died->second < respawn - kRespawnSlack)
        return "as a character: player " + std::to_string(data.playerId) + "'s next one came " +
               std::to_string(spawnedAt - died->second) + " s after its last death, within the respawn time";
    return {};
}

// Builds the actor from its spawn message in a fixed order: read the record, settle who the actor
// is, refuse it if its player may not have it, then catch up with the delay, and put on equipment
// last. Identity must come before the refusal check and before the owner-only steps, which compare
// player ids.
void ActorNetworkAgent::SetUpFromRecord(const net::MessageInfo& info) {
    const multiplayer::NetworkView* view = networkView();
    ActorData* data = actorData();
    if (!view || !data) return;
    std::string why;
    const std::optional<ActorSpawnData> record = ActorSpawnData::Read(view->instantiationData(), &why);
    if (!record) {
        // Checked whole before anything is applied: a bad record leaves no half-built actor.
        Refuse("its spawn record: " + why);
        return;
    }
    const bool owner = IsOwner();
    const bool roomObject = IsRoomObject();
    data->isMine = owner;
    // The send time is stored, not the arrival time, so GetSpawnAge counts from the same moment on
    // each client however late the message came.
    data->spawnServerTime = info.sentServerTime;
    spawnTimeMark = info.sentServerTime;
    data->displayName = PlayerNameHandler::ShownName(record->displayName);
    data->levelInitial = record->levelInitial;

    multiplayer::NetworkSession* session = view->session();
    const net::Room* room = session ? session->client().CurrentRoom() : nullptr;
    const net::Player* creator = room ? room->GetPlayer(view->creatorActorNr()) : nullptr;
    if (roomObject) {
        // Bots and minions: the master client's record says who they are.
        data->isHuman = !record->aiDriven;
        data->SetPlayerId(record->playerId);
        if (record->aiDriven) {
            data->tempLevelBonus = record->levelBonus;
            data->SetTeam(record->teamId);
            gameObject()->SetName(gameObject()->name() + "_Team_" + std::to_string(record->teamId));
        }
        if (componentFinder_)
            if (ActorControllerAi* ai = componentFinder_->controllerAi.TryGet())
                ai->SetBotRole(record->aiRole);
    } else {
        // A player's own character: who it is comes from its owner, never from the record.
        data->isHuman = true;
        // In a real room the creator's own player entry gives the id and the name, which replaces
        // the one read from the record. Offline, or without a creator, the owner uses the local
        // player id.
        if (creator && !session->client().OfflineMode()) {
            data->SetPlayerId(PlayerIdOf(*room, *creator));
            data->displayName = PlayerNameHandler::ShownName(creator->nickname);
        } else if (owner)
            data->SetPlayerId(Session::LocalPlayerId());
        // The team is a property of the creating player. If it is not set, the team the data
        // already has stays, and the summoned test below compares against that.
        if (creator)
            if (auto team = creator->Get<std::int32_t>(std::string(GameConstants::PLAYER_PROPS_TEAM_ID)))
                data->SetTeam(*team);
        // A bot the player summoned (the short record, without equipment) keeps its AI and role
        // when it names the creator's own player and team; any other claim stays a character.
        const bool summoned = !record->equipment && record->aiDriven && record->playerId == data->playerId &&
                              record->teamId == data->teamId;
        data->isHuman = !summoned;
        // Any other character gets role 0, so a role claimed in its record has no effect.
        if (componentFinder_)
            if (ActorControllerAi* ai = componentFinder_->controllerAi.TryGet())
                ai->SetBotRole(summoned ? record->aiRole : 0);
        // Only remote copies are refused; the owner's client keeps its own character. A summoned
        // bot passes because isHuman was just set to false.
        if (const std::string why = CharacterRefusal(*data, info.sentServerTime); !owner && !why.empty()) {
            Refuse(why);
            return;
        }
    }

    // Not capped, unlike a projectile's lag, because a late joiner may receive a record that is
    // minutes old and the lifetime below needs the true age.
    const float lag = Lag(info, std::numeric_limits<float>::max());
    if (componentFinder_) {
        ActorAnimationManager* anim = componentFinder_->animationManager.TryGet();
        ActorCustomizer* customizer = componentFinder_->customizer.TryGet();
        if (anim && customizer) {
            if (lag < kSpawnAnimationLag)
                anim->PlaySpawnAnimation(owner);
            else
                customizer->SetVisible(true);  // a late joiner sees it at once
        }
    }
    // A limited lifetime starts already advanced: a record that arrives 3 s late begins with 3 s
    // used, so the actor ends at about the same time everywhere.
    if (data->HasLimitedLifetime()) data->SetElapsedLifetime(lag);
    if (owner && data->playerId == Session::LocalPlayerId()) data->ShowLifetimeVisualizer();
    // Only the owner enforces the minion limit, so the other clients do not each pick minions to
    // remove.
    if (owner && data->actorType == ActorType::Minion)
        if (ActorStatsManager* stats = data->statsManager.TryGet()) stats->DestroyMinionsOverLimit();

    // Everything after this point concerns equipment, so a short record is finished here.
    if (!record->equipment) return;
    auto set = std::make_shared<EquipmentSet>();
    record->equipment->ApplyTo(*set);
    data->SetEquipmentSet(set);
    if (componentFinder_)
        if (ActorCustomizer* customizer = componentFinder_->customizer.TryGet())
            customizer->ApplyEquipmentSet(*set, true);
}

void ActorNetworkAgent::OnMasterClientSwitched(const net::Player& /*newMaster*/) {
    HandleMasterClientSwitch();
}

// Room objects follow the master client, so a switch can change who simulates them; a player's own
// character is not touched. The steps before the isMine comparison run on each client, those after
// it only where control really changed.
void ActorNetworkAgent::HandleMasterClientSwitch() {
    if (refused_ || !IsRoomObject()) return;
    // The buffered poses come from the previous master. They are cleared even on clients that do
    // not take over, so the movement does not blend two sources.
    if (componentFinder_)
        if (NetworkTransformSync* sync = componentFinder_->transformSync.TryGet()) sync->ClearBuffer();
    const bool owner = IsOwner();
    // The other clients hold what the old master sent, which this client's sent values do not
    // describe, so the new owner starts with full updates.
    if (owner) fullStateSendsLeft = 2;
    ActorData* data = actorData();
    if (!data || data->isMine == owner) return;
    // isMine changes before the controller is reactivated, so code that runs then already sees the
    // new owner.
    data->isMine = owner;
    if (Actor* actor = data->actor.TryGet()) actor->ReactivateController();
    if (ActorAbilitiesManager* a = abilities()) a->ResetActiveAbilities();
}

// ---- record setters -------------------------------------------------------------------------

void ActorNetworkAgent::SetAttack(bool value) {
    // Remembers the start of an attack until the next write. If attack goes true and then false
    // between two writes, WriteStream still sends it as true once and as false the next time.
    if (value && !attack) attackStarted = true;
    attack = value;
}

// ---- state stream ---------------------------------------------------------------------------

void ActorNetworkAgent::OnNetworkSerializeView(multiplayer::NetworkStream& stream,
                                               const net::MessageInfo& /*info*/) {
    // A refused actor neither sends its state nor applies what it receives.
    if (refused_) return;
    if (stream.isWriting())
        WriteStream(stream);
    else
        ReadStream(stream);
}

// Sends two flag bytes, then only the values whose flag is set, in a fixed order that ReadStream
// must repeat exactly. For a grounded actor whose health alone changed, that means bits 2 and 6 in
// the first byte, an empty second byte and then the health: three elements in all. A new field
// needs a flag and the same place in both methods.
void ActorNetworkAgent::WriteStream(multiplayer::NetworkStream& stream) {
    attackSent = attack || attackStarted;
    attackStarted = false;
    // The team is copied from the actor's data at each write, so a team change there needs no
    // separate call into this agent.
    if (const ActorData* d = actorData()) teamId = d->teamId;

    targetChanged = targetActorId != sentTargetActorId;
    healthChanged = health != sentHealth;
    maxHealthChanged = maxHealth != sentMaxHealth;
    weaponPrimaryChanged = weaponPrimaryId != sentWeaponPrimaryId;
    weaponSecondaryChanged = weaponSecondaryId != sentWeaponSecondaryId;
    teamChanged = teamId != sentTeamId;
    // A target id of -1 means no target. The angles are then the actor's own rotation, sent as
    // bytes; with a target they are offset angles, sent as int16. The type tells the receiver
    // which kind it got.
    const bool noTarget = targetActorId == -1;
    if (noTarget) {
        horizontalChanged = rotationHorizontalCompr != sentRotationHorizontal;
        verticalChanged = rotationVerticalCompr != sentRotationVertical;
    } else {
        horizontalChanged = offsetAngleHorizontalCompr != sentOffsetAngleHorizontal;
        verticalChanged = offsetAngleVerticalCompr != sentOffsetAngleVertical;
    }
    // These copies must follow the comparisons above, or no change would ever be noticed.
    sentTargetActorId = targetActorId;
    sentHealth = health;
    sentMaxHealth = maxHealth;
    sentWeaponPrimaryId = weaponPrimaryId;
    sentWeaponSecondaryId = weaponSecondaryId;
    sentTeamId = teamId;
    sentRotationHorizontal = rotationHorizontalCompr;
    sentRotationVertical = rotationVerticalCompr;
    sentOffsetAngleHorizontal = offsetAngleHorizontalCompr;
    sentOffsetAngleVertical = offsetAngleVerticalCompr;
    // Overrides the comparisons so that each value is sent, changed or not. The count drops by one
    // per write, so a start value of 2 gives two full updates.
    if (fullStateSendsLeft >= 1) {
        targetChanged = healthChanged = maxHealthChanged = weaponPrimaryChanged = weaponSecondaryChanged =
            teamChanged = horizontalChanged = verticalChanged = true;
        --fullStateSendsLeft;
    }
    // Must stay after the full-state block, which sets this flag too: an actor without an aim bone
    // never sends a vertical angle.
    if (!hasAimBone) verticalChanged = false;

    // The position in these arrays is the bit number that ReadStream tests, so a reordering here
    // must be made there as well.
    const bool a[8] = {attackSent, block,         grounded,      sprint,
                       crawling,   targetChanged, healthChanged, maxHealthChanged};
    const bool b[8] = {weaponPrimaryChanged,
                       weaponSecondaryChanged,
                       teamChanged,
                       horizontalChanged,
                       verticalChanged,
                       false,
                       false,
                       false};
    flagsByteA = BitPacking::PackBoolsToByte(a);
    flagsByteB = BitPacking::PackBoolsToByte(b);
    stream.SendNext(flagsByteA);
    stream.SendNext(flagsByteB);
    if (targetChanged) stream.SendNext(targetActorId);
    if (healthChanged) stream.SendNext(health);
    if (maxHealthChanged) stream.SendNext(maxHealth);
    if (weaponPrimaryChanged) stream.SendNext(weaponPrimaryId);
    if (weaponSecondaryChanged) stream.SendNext(weaponSecondaryId);
    if (teamChanged) stream.SendNext(teamId);
    if (horizontalChanged) {
        if (noTarget)
            stream.SendNext(rotationHorizontalCompr);
        else
            stream.SendNext(offsetAngleHorizontalCompr);
    }
    if (verticalChanged) {
        if (noTarget)
            stream.SendNext(rotationVerticalCompr);
        else
            stream.SendNext(offsetAngleVerticalCompr);
    }
}

// A mistyped element throws InvalidCastError: what was read stays, the rest of the update is
// dropped (the view logs it), and the next update reads normally.
void ActorNetworkAgent::ReadStream(multiplayer::NetworkStream& stream) {
    // The client that controls the actor is the source of these values, so incoming ones must not
    // overwrite them.
    if (LocallyControlled()) return;
    flagsByteA = stream.Next<std::uint8_t>();
    attack = BitPacking::IsBitSet(flagsByteA, 0);
    block = BitPacking::IsBitSet(flagsByteA, 1);
    grounded = BitPacking::IsBitSet(flagsByteA, 2);
    sprint = BitPacking::IsBitSet(flagsByteA, 3);
    crawling = BitPacking::IsBitSet(flagsByteA, 4);
    targetChanged = BitPacking::IsBitSet(flagsByteA, 5);
    healthChanged = BitPacking::IsBitSet(flagsByteA, 6);
    maxHealthChanged = BitPacking::IsBitSet(flagsByteA, 7);
    flagsByteB = stream.Next<std::uint8_t>();
    weaponPrimaryChanged = BitPacking::IsBitSet(flagsByteB, 0);
    weaponSecondaryChanged = BitPacking::IsBitSet(flagsByteB, 1);
    teamChanged = BitPacking::IsBitSet(flagsByteB, 2);
    horizontalChanged = BitPacking::IsBitSet(flagsByteB, 3);
    verticalChanged = BitPacking::IsBitSet(flagsByteB, 4);

    ActorData* d = actorData();
    // The maximum is applied before the health, although the health comes first in the stream.
    // When an actor goes from 100/100 to 150/150, SetHealth then runs with the maximum of 150 in
    // place.
    auto applyHealth = [&] {
        if (!d) return;
        if (maxHealthChanged) d->SetHealthMax(maxHealth);
        if (healthChanged) d->SetHealth(health);
    };
    if (targetChanged) targetActorId = stream.Next<std::int32_t>();
    if (healthChanged) health = stream.Next<std::int16_t>();
    if (maxHealthChanged) maxHealth = stream.Next<std::int16_t>();
    // Once true, these stay true: they tell whether a value has ever arrived, while the changed
    // flags describe only the latest update.
    healthReceived = healthReceived || healthChanged;
    maxHealthReceived = maxHealthReceived || maxHealthChanged;
    applyHealth();
    if (weaponPrimaryChanged) weaponPrimaryId = stream.Next<std::int16_t>();
    if (weaponSecondaryChanged) weaponSecondaryId = stream.Next<std::int16_t>();
    if (teamChanged) {
        const std::int32_t team = stream.Next<std::int32_t>();
        teamId = team;
        if (d) d->SetTeam(team);
    }
    // The element's type picks the field, so the receiver need not know whether the sender had a
    // target. A byte above 239 becomes 239 and an int16 is held within -32750 to 32750. Any other
    // type leaves both fields as they were, without an exception.
    auto readAngle = [&](std::uint8_t& byteField, std::int16_t& shortField) {
        lastReceivedAngle = stream.ReceiveNext();
        if (const auto* b = lastReceivedAngle.TryGet<std::uint8_t>())
            byteField = std::min<std::uint8_t>(*b, 239);
        else if (const auto* s = lastReceivedAngle.TryGet<std::int16_t>())
            shortField = std::clamp<std::int16_t>(*s, -32750, 32750);
    };
    if (horizontalChanged) readAngle(rotationHorizontalCompr, offsetAngleHorizontalCompr);
    if (verticalChanged) readAngle(rotationVerticalCompr, offsetAngleVerticalCompr);
}

// ---- senders --------------------------------------------------------------------------------

void ActorNetworkAgent::AnnounceValues(const char* method, net::ValueArray args) {
    multiplayer::NetworkView* v = networkView();
    if (!v || !v->bound()) return;
    if (resendTarget_ != 0)
        v->Send(method, net::RpcTarget::Player, resendTarget_, std::move(args));
    else
        v->Send(method, net::RpcTarget::Others, 0, std::move(args));
}

// Each argument is wrapped with the C++ type it has here, so callers convert to the exact types of
// the receiving method, for example std::uint8_t for an effect id.
template <class... A>
void ActorNetworkAgent::Announce(const char* method, A&&... args) {
    AnnounceValues(method, net::ValueArray{net::Value(std::forward<A>(args))...});
}

// Without a bound view the shot is kept in sentShootAnims, so the list shows what would have gone
// out. Other senders below do the same with their own lists.
void ActorNetworkAgent::SendShootAnimation(std::int32_t weaponId) {
    if (!MayAnnounce()) return;
    if (networkView() && networkView()->bound())
        Announce("ShootAnimRPC", weaponId);
    else
        sentShootAnims.push_back(weaponId);
}

void ActorNetworkAgent::SendMovement(std::int32_t code) {
    if (MayAnnounce()) Announce("MovementRPC", code);
}

void ActorNetworkAgent::SendAbility(std::int32_t abilityId) {
    if (MayAnnounce()) Announce("AbilityRPC", abilityId);
}

// Takes plain values and packs times and powers in tenths, so 2.5 s becomes 25. SendPackedEffect
// is the counterpart for values that are already packed.
void ActorNetworkAgent::SendEffect(int sourcePlayerId, int sourceTeamId, int effectId, float timeLeft,
                                   float secondaryTime, float power, float damageToPowerCoeff) {
    if (!MayAnnounce()) return;
    // The id travels as one byte. Without this check 256 would wrap to 0 and name a different
    // effect on the other clients.
    if (effectId < 0 || effectId > 255) {
        engine::Debug::LogAlways(engine::LogType::Error, "EffectRPC: effect id " + std::to_string(effectId) +
                                                             " does not fit a byte; not sent");
        return;
    }
    Announce("EffectRPC", std::int32_t(sourcePlayerId), std::int32_t(sourceTeamId), std::uint8_t(effectId),
             PackScaled(timeLeft, kEffectPacking), PackScaled(secondaryTime, kEffectPacking),
             PackScaled(power, kEffectPacking), PackScaled(damageToPowerCoeff, kEffectPacking));
}

// The int16 values go out unchanged; scaling them again would make them ten times too large. The
// unbound record also notes resendTarget_, because that path never reaches AnnounceValues, where
// the target is used.
void ActorNetworkAgent::SendPackedEffect(std::int32_t sourcePlayerId, std::int32_t sourceTeamId,
                                         std::uint8_t effectId, std::int16_t timeLeft,
                                         std::int16_t secondaryTime, std::int16_t power,
                                         std::int16_t damageToPowerCoeff) {
    if (!MayAnnounce()) return;
    if (networkView() && networkView()->bound())
        Announce("EffectRPC", sourcePlayerId, sourceTeamId, effectId, timeLeft, secondaryTime, power,
                 damageToPowerCoeff);
    else
        sentEffects.push_back({sourcePlayerId, sourceTeamId, effectId, timeLeft, secondaryTime, power,
                               damageToPowerCoeff, resendTarget_});
}

void ActorNetworkAgent::SendTempLevelBonus(int bonus) {
    if (MayAnnounce()) Announce("TempLevelBonusRPC", PackByte(bonus));
}

// Packs the projectile's pose and picks one of two calls. The short one saves seven values and is
// used for a weapon whose shot has no target, no rotation and a zero position.
void ActorNetworkAgent::SendProjectileSpawn(bool ability, std::int32_t weaponId,
                                            const engine::Vector3& position,
                                            const engine::Quaternion& rotation, std::int32_t targetActorId) {
    if (!MayAnnounce()) return;
    projectileSpawnId = PackScaled(weaponId, 1);
    const engine::Vector3 e = rotation.eulerAngles();
    projectileEuler = e;
    const float p[3] = {position.x, position.y, position.z};
    const float r[3] = {e.x, e.y, e.z};
    for (int i = 0; i < 3; ++i) {
        projectilePositionCompr[i] = PackScaled(p[i], kPosePacking);
        projectileEulerCompr[i] = PackScaled(r[i], kPosePacking);
    }
    // An ability's replay needs its pose: the short form, which carries none, is for weapons only.
    const bool light = !ability && rotation == engine::Quaternion::identity && targetActorId < 0 &&
                       !(position.magnitude() > 0);
    if (!networkView() || !networkView()->bound()) {
        SentProjectileSpawn s;
        s.light = light;
        s.ability = ability;
        s.weaponId = light ? weaponId : projectileSpawnId;
        s.targetActorId = targetActorId;
        // Slots 0 to 2 hold the position and 3 to 5 the angles, the same order as the arguments of
        // ProjSpawnRPC.
        for (int i = 0; i < 3; ++i) {
            s.packed[i] = projectilePositionCompr[i];
            s.packed[3 + i] = projectileEulerCompr[i];
        }
        sentProjectileSpawns.push_back(s);
        return;
    }
    // What is left out here is filled in by ProjSpawnLightRPC: zero position, identity rotation
    // and target -1. The conditions for the short form must stay in line with those defaults.
    if (light) {
        Announce("ProjSpawnLightRPC", ability, projectileSpawnId);
        return;
    }
    Announce("ProjSpawnRPC", ability, projectileSpawnId, targetActorId, projectilePositionCompr[0],
             projectilePositionCompr[1], projectilePositionCompr[2], projectileEulerCompr[0],
             projectileEulerCompr[1], projectileEulerCompr[2]);
}

namespace {
// Keeps the map's key type, int16 for abilities and byte for weapons, since the receivers reject
// an entry of any other type.
template <class K>
net::ValueMap ToValueMap(const std::map<K, std::uint8_t>& m) {
    net::ValueMap out;
    out.reserve(m.size());
    for (const auto& [k, v] : m) out.push_back({net::Value(k), net::Value(v)});
    return out;
}
}  // namespace

// Abilities are announced only for room objects. A missing or empty table sends nothing, so
// receivers never get an empty map from here.
void ActorNetworkAgent::SendAbilitiesAmmo() {
    ActorAbilitiesManager* a = abilities();
    if (!a || !IsRoomObject() || !MayAnnounce()) return;
    const ActorAbilitiesManager::StateTable* table = a->ExportCharges();
    if (!table) return;
    abilitiesSnapshot = *table;
    if (!abilitiesSnapshot.empty()) Announce("AbilitiesAmmoRPC", ToValueMap(abilitiesSnapshot));
}

void ActorNetworkAgent::SendAbilitiesCooldown() {
    ActorAbilitiesManager* a = abilities();
    if (!a || !IsRoomObject() || !MayAnnounce()) return;
    const ActorAbilitiesManager::StateTable* table = a->ExportCooldowns();
    if (!table) return;
    // Shares its buffer with SendAbilitiesAmmo, so after ResendState has called both it holds the
    // cooldowns, if there were any to export.
    abilitiesSnapshot = *table;
    if (!abilitiesSnapshot.empty()) Announce("AbilitiesCooldownRPC", ToValueMap(abilitiesSnapshot));
}

void ActorNetworkAgent::SendWeaponsAmmo() {
    if (ActorWeaponsManager* w = weapons()) SendWeaponsSet(w->CollectWeaponStates());
}

// Unlike the ability snapshots, this is not limited to room objects. An empty map returns before
// the stored snapshot is replaced, so that keeps the last states sent.
void ActorNetworkAgent::SendWeaponsSet(const std::map<std::uint8_t, std::uint8_t>& states) {
    if (!MayAnnounce() || states.empty()) return;
    weaponsAmmoSnapshot = states;
    if (networkView() && networkView()->bound())
        Announce("WeaponsSetRPC", ToValueMap(weaponsAmmoSnapshot));
    else
        sentWeaponsSets.push_back(states);
}

void ActorNetworkAgent::SendDeath(int lastAttackerPlayerId, bool afterGameOver) {
    const multiplayer::NetworkView* v = networkView();
    const multiplayer::NetworkSession* s = v && v->bound() ? v->session() : nullptr;
    // A remote copy's death echoes nothing.
    if (!s || !v->isMine() || s->client().OfflineMode() || !s->client().InRoom()) return;
    // Goes out before the death itself, so that a copy is already marked when ActorDeathRPC makes
    // it die.
    if (afterGameOver) Announce("DeathAfterGameOverRPC");
    Announce("ActorDeathRPC", std::int32_t(lastAttackerPlayerId));
}

// Only the controlling side removes the actor. With a bound view it does so through the session,
// which takes the object away for the whole room; without one it destroys the local object
// directly.
void ActorNetworkAgent::RemoveAfterDeath() {
    multiplayer::NetworkView* v = networkView();
    if (!v || !v->bound()) {
        if (viewIsMine) engine::Destroy(gameObject());
        return;
    }
    if (multiplayer::NetworkSession* s = v->session(); s && v->isMine()) s->Destroy(gameObject());
}

// Brings a joining player up to date in two ways: the stream sends its full state to everyone, and
// the snapshots and effects go to the joiner alone.
void ActorNetworkAgent::ResendState(int joinerActorNr) {
    if (!MayAnnounce()) return;
    // Set before the rate check below, so even a repeated request still gets full stream updates.
    fullStateSendsLeft = 2;
    const int rate = [&] {
        const multiplayer::NetworkView* v = networkView();
        multiplayer::NetworkSession* s = v ? v->session() : nullptr;
        return s ? s->client().SendRate() : 0;
    }();
    const double now = NetworkTime();
    const double interval = rate > 0 ? 1.0 / rate : 0.0;
    auto it = lastResendTimeByPlayer.find(joinerActorNr);
    // Ignores a second request for the same player within one send interval. At a send rate of 20
    // the interval is 0.05 s, so a request 0.03 s after the last is skipped and one 0.06 s after
    // it goes through. Other players have their own entries.
    if (it != lastResendTimeByPlayer.end() && !(now - it->second > interval)) return;
    lastResendTimeByPlayer[joinerActorNr] = now;
    lastResendTime = now;
    // Only the joiner lacks the snapshots and effects; everyone else has them already.
    resendTarget_ = joinerActorNr;
    if (abilities()) {
        SendAbilitiesAmmo();
        SendAbilitiesCooldown();
    }
    if (weapons()) SendWeaponsAmmo();
    if (ActorEffectsManager* e = effects()) e->ResendEffects();
    // Has to be cleared before returning, or every later shot, effect or death would reach only
    // this joiner.
    resendTarget_ = 0;
}

// Creates an object for this actor, usually a projectile, and returns null when this client does
// not own the actor or there is no template. The room decides the route: a listed template goes
// through the session, anything else is made locally.
engine::GameObject* ActorNetworkAgent::NetworkInstantiate(const engine::TemplateRef& prefab,
                                                          const engine::Vector3& position,
                                                          const engine::Quaternion& rotation,
                                                          const net::ValueArray& data) {
    if (!IsOwner() || !prefab) return nullptr;
    ++networkInstantiations;
    // In a room, a listed template (one with a view) is created on every client by the service;
    // a room-owned actor's projectiles belong to the room, so they outlive a master switch.
    if (InRoom() && BulletNetworkAgent::IsListedTemplate(prefab->name())) {
        const multiplayer::NetworkView* v = networkView();
        multiplayer::NetworkSession* s = v && v->bound() ? v->session() : nullptr;
        // The agent can count as in a room through its own field while its view is unbound; the
        // global session then takes the view's place.
        if (!s) s = &multiplayer::Network::Session();
        return IsRoomObject() ? s->InstantiateRoomObject(prefab->name(), position, rotation, data, 0)
                              : s->Instantiate(prefab->name(), position, rotation, data, 0);
    }
    // Offline, or a template without a view: this client's own copy, set up from the same data.
    engine::GameObject* go = engine::Instantiate(*prefab, position, rotation);
    if (!go) return nullptr;
    // No network service announces a local copy, so the set-up call is made by hand with the same
    // data. The 0 stands where a message's lag would go.
    if (auto* agent = go->GetComponent<BulletNetworkAgent>()) agent->OnNetworkInstantiate(data, 0);
    return go;
}

// ---- remote calls ---------------------------------------------------------------------------

void ActorNetworkAgent::Drop(const std::string& why) {
    ++droppedCalls;
    engine::Debug::LogWarning(why);
}

// The gate for all remote calls on this actor. Refused actors and the controlling client ignore a
// call silently, while a call from someone other than the owner is counted and logged. If player 3
// owns the actor, a call from player 5 is dropped. For a room object the owner is the current
// master.
bool ActorNetworkAgent::AcceptCall(const char* call, const net::MessageInfo& info) {
    if (refused_) return false;
    if (LocallyControlled() || IsOwner()) return false;  // we are the source of this actor's calls
    const std::int32_t owner = OwnerActorNr();
    if (info.senderActor != owner) {
        Drop(std::string(call) + " for view " + std::to_string(viewId) + " from player " +
             std::to_string(info.senderActor) + ", who does not control it: dropped");
        return false;
    }
    return true;
}

// Seconds since the message was sent, from 0 up to the cap. With a cap of 2, a message sent at
// 100.0 and handled at 100.5 gives 0.5, and one handled at 105 gives 2. A negative result,
// possible when the clocks differ slightly, becomes 0.
float ActorNetworkAgent::Lag(const net::MessageInfo& info, float cap) const {
    const double lag = NetworkTime() - info.sentServerTime;
    if (!(lag > 0)) return 0;  // also NaN
    return lag >= cap ? cap : static_cast<float>(lag);
}

void ActorNetworkAgent::ShootAnimRPC(std::int32_t weaponId, const net::MessageInfo& info) {
    if (!AcceptCall("ShootAnimRPC", info)) return;
    if (ActorWeaponsManager* w = weapons()) w->PlayRemoteShot(weaponId);
}

void ActorNetworkAgent::MovementRPC(std::int32_t code, const net::MessageInfo& info) {
    if (!AcceptCall("MovementRPC", info)) return;
    ActorData* d = actorData();
    Actor* actor = d ? d->actor.TryGet() : nullptr;
    // A jump or roll that arrives before the actor has started, or while it has no controller, is
    // lost and not kept for later.
    if (!actor || !actor->IsStarted()) return;
    ActorController* c = actor->GetCurrentController();
    if (!c) return;
    if (code == kMovementJump) {
        ++jumpsReplayed;
        c->Jump();
    } else if (code == kMovementRoll) {
        ++rollsReplayed;
        c->Roll();
    }
}

void ActorNetworkAgent::AbilityRPC(std::int32_t abilityId, const net::MessageInfo& info) {
    if (!AcceptCall("AbilityRPC", info)) return;
    ActorData* d = actorData();
    Actor* actor = d ? d->actor.TryGet() : nullptr;
    if (!actor || !actor->IsStarted()) return;
    // Potions start through the same call: a consumable item is an ability too.
    if (!ItemsStatsContainer::GetItem(ItemType::Ability, abilityId) &&
        !ItemsStatsContainer::GetItem(ItemType::Consumable, abilityId)) {
        Drop("AbilityRPC names no ability item " + std::to_string(abilityId) + ": dropped");
        return;
    }
    // Reached only with an id that exists as an ability or a consumable, so the manager is never
    // asked to start an unknown item.
    if (ActorAbilitiesManager* a = abilities()) a->StartAbilityRemote(abilityId);
}

// Fills out entry by entry and returns false at the first bad one, so out may then be partly
// filled and callers must discard it. If a key appears twice, the later value wins.
bool ActorNetworkAgent::ReadMap16To8(const char* call, const net::ValueMap& in,
                                     std::map<std::int16_t, std::uint8_t>& out) {
    if (in.size() > kMaxSnapshotEntries) {
        Drop(std::string(call) + " with " + std::to_string(in.size()) + " entries: dropped");
        return false;
    }
    for (const net::MapEntry& e : in) {
        const auto* k = e.key.TryGet<std::int16_t>();
        const auto* v = e.value.TryGet<std::uint8_t>();
        if (!k || !v) {
            Drop(std::string(call) + " holds an entry that is not int16 to byte: dropped");
            return false;
        }
        out[*k] = *v;
    }
    return true;
}

void ActorNetworkAgent::AbilitiesAmmoRPC(const net::ValueMap& charges, const net::MessageInfo& info) {
    if (!AcceptCall("AbilitiesAmmoRPC", info)) return;
    std::map<std::int16_t, std::uint8_t> map;
    // The manager gets the map only once all its entries have passed, so a bad message changes
    // nothing.
    if (!ReadMap16To8("AbilitiesAmmoRPC", charges, map)) return;
    if (ActorAbilitiesManager* a = abilities()) a->ReceiveCharges(map);
}

void ActorNetworkAgent::AbilitiesCooldownRPC(const net::ValueMap& cooldowns, const net::MessageInfo& info) {
    if (!AcceptCall("AbilitiesCooldownRPC", info)) return;
    std::map<std::int16_t, std::uint8_t> map;
    if (!ReadMap16To8("AbilitiesCooldownRPC", cooldowns, map)) return;
    if (ActorAbilitiesManager* a = abilities()) a->ReceiveCooldowns(map);
}

// Weapon keys are bytes, not int16, so ReadMap16To8 cannot be used; the size limit and the
// all-or-nothing rule are the same.
void ActorNetworkAgent::WeaponsSetRPC(const net::ValueMap& states, const net::MessageInfo& info) {
    if (!AcceptCall("WeaponsSetRPC", info)) return;
    if (states.size() > kMaxSnapshotEntries) {
        Drop("WeaponsSetRPC with " + std::to_string(states.size()) + " entries: dropped");
        return;
    }
    std::map<std::uint8_t, std::uint8_t> map;
    for (const net::MapEntry& e : states) {
        const auto* k = e.key.TryGet<std::uint8_t>();
        const auto* v = e.value.TryGet<std::uint8_t>();
        if (!k || !v) {
            Drop("WeaponsSetRPC holds a key or value that is not a byte: dropped");
            return;
        }
        map[*k] = *v;
    }
    if (ActorWeaponsManager* w = weapons()) w->SetPendingWeaponStates(map);
}

void ActorNetworkAgent::EffectRPC(std::int32_t sourcePlayerId, std::int32_t sourceTeamId,
                                  std::uint8_t effectId, std::int16_t timeLeft, std::int16_t secondaryTime,
                                  std::int16_t power, std::int16_t damageToPowerCoeff,
                                  const net::MessageInfo& info) {
    if (!AcceptCall("EffectRPC", info)) return;
    // The effects look the record up and keep the times at 0 or more.
    if (ActorEffectsManager* e = effects())
        e->ReceiveEffect(sourcePlayerId, sourceTeamId, effectId, timeLeft, secondaryTime, power,
                         damageToPowerCoeff);
}

void ActorNetworkAgent::TempLevelBonusRPC(std::uint8_t bonus, const net::MessageInfo& info) {
    if (!AcceptCall("TempLevelBonusRPC", info)) return;
    if (ActorData* d = actorData()) d->SetTempLevelBonus(bonus);
}

// Undoes the packing of SendProjectileSpawn and passes the lag on, so that the projectile can be
// placed where it should be by now. The argument order must match the Announce call there.
void ActorNetworkAgent::ProjSpawnRPC(bool ability, std::int16_t id, std::int32_t targetActorId,
                                     std::int16_t px, std::int16_t py, std::int16_t pz, std::int16_t ex,
                                     std::int16_t ey, std::int16_t ez, const net::MessageInfo& info) {
    if (!AcceptCall("ProjSpawnRPC", info)) return;
    const float lag = Lag(info, kProjectileLagCap);
    const engine::Vector3 position(float(px / kPosePacking), float(py / kPosePacking),
                                   float(pz / kPosePacking));
    const engine::Quaternion rotation = engine::Quaternion::Euler(
        float(ex / kPosePacking), float(ey / kPosePacking), float(ez / kPosePacking));
    if (ability) {
        if (!ItemsStatsContainer::GetItem(ItemType::Ability, id) &&
            !ItemsStatsContainer::GetItem(ItemType::Consumable, id)) {
            Drop("ProjSpawnRPC names no ability item " + std::to_string(id) + ": dropped");
            return;
        }
        // The two managers take the pose in opposite order: abilities want rotation before
        // position, weapons position before rotation.
        if (ActorAbilitiesManager* a = abilities())
            a->RemoteSpawn(id, lag, rotation, position, targetActorId);
        return;
    }
    if (ActorWeaponsManager* w = weapons())
        w->SpawnRemoteProjectile(id, lag, position, rotation, targetActorId);
}

void ActorNetworkAgent::ProjSpawnLightRPC(bool ability, std::int16_t id, const net::MessageInfo& info) {
    // An ability is ignored here because it needs a pose, which this call does not carry;
    // SendProjectileSpawn uses the full form for abilities.
    if (!AcceptCall("ProjSpawnLightRPC", info) || ability) return;
    if (ActorWeaponsManager* w = weapons())
        w->SpawnRemoteProjectile(id, Lag(info, kProjectileLagCap), engine::Vector3::zero,
                                 engine::Quaternion::identity, -1);
}

// Marks the copy dead, notes when its player died and then runs the death itself. The dead flag
// lets CharacterRefusal accept the player's next character even if this actor has not finished
// dying.
void ActorNetworkAgent::ActorDeathRPC(std::int32_t lastAttackerPlayerId, const net::MessageInfo& info) {
    if (!AcceptCall("ActorDeathRPC", info)) return;
    dead = true;
    // Only players' own characters are noted, since the respawn rule does not apply to bots or
    // room objects. The send time is used so that it compares with a spawn's send time.
    if (const ActorData* data = actorData(); data && data->isHuman && !IsRoomObject())
        LastDeaths()[data->playerId] = info.sentServerTime;
    if (ActorData* data = actorData())
        if (ActorStatsManager* stats = data->statsManager.TryGet()) stats->DieKilledBy(lastAttackerPlayerId);
}

// Only sets the mark; the death follows with ActorDeathRPC.
void ActorNetworkAgent::DeathAfterGameOverRPC(const net::MessageInfo& info) {
    if (!AcceptCall("DeathAfterGameOverRPC", info)) return;
    if (ActorData* data = actorData())
        if (ActorStatsManager* stats = data->statsManager.TryGet()) stats->MarkDeathAfterGameOver();
}

VDR_DERIVED_COMPONENT(ActorNetworkAgent, ActorNetworkLink, viewIsMine, viewIsSceneObject);
// The senders name these methods as strings, so a new or renamed remote call must be changed both
// here and in its Announce call.
VDR_NETWORK_METHODS(ActorNetworkAgent, ShootAnimRPC, MovementRPC, AbilityRPC, AbilitiesAmmoRPC,
                    AbilitiesCooldownRPC, WeaponsSetRPC, EffectRPC, TempLevelBonusRPC, ProjSpawnRPC,
                    ProjSpawnLightRPC, ActorDeathRPC, DeathAfterGameOverRPC);

}  // namespace VDR
