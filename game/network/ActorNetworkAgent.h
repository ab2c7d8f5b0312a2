#pragma once
// A character's end of the multiplayer service: its replicated state record (the link's, written by
// the client that controls the character, read by every other one), its remote calls, its set-up from the
// instantiation record and its hand-over when the master client changes. Without a bound view
// (offline rigs) the character is controlled here and nothing is sent.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/actor/ActorNetworkLink.h"
#include "game/actor/ComponentFinder.h"
#include "game/data/ActorEffectActivator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/multiplayer/NetworkBehaviour.h"
#include "platform/net/View.h"

namespace multiplayer {
class NetworkStream;
}

namespace VDR {

class ActorAbilitiesManager;
class ActorData;
class ActorEffectsManager;
class ActorWeaponsManager;

class ActorNetworkAgent : public ActorNetworkLink {
public:
    // ---- stream bookkeeping ----
    bool hasAimBone = false;
    std::int32_t fullStateSendsLeft = 0;
    bool attackStarted = false;
    bool attackSent = false;
    bool targetChanged = false, healthChanged = false, maxHealthChanged = false, weaponPrimaryChanged = false,
         weaponSecondaryChanged = false, teamChanged = false, horizontalChanged = false,
         verticalChanged = false;
    std::int32_t sentTargetActorId = -1;
    std::int16_t sentHealth = 0, sentMaxHealth = 0, sentWeaponPrimaryId = 0, sentWeaponSecondaryId = 0;
    std::int32_t sentTeamId = 0;
    std::uint8_t sentRotationHorizontal = 0, sentRotationVertical = 0;
    std::int16_t sentOffsetAngleHorizontal = 0, sentOffsetAngleVertical = 0;
    std::uint8_t flagsByteA = 0, flagsByteB = 0;
    net::Value lastReceivedAngle;

    // ---- remote-call scratch ----
    std::int16_t projectileSpawnId = 0;
    std::int16_t projectilePositionCompr[3] = {};
    engine::Vector3 projectileEuler;
    std::int16_t projectileEulerCompr[3] = {};
    std::map<std::uint8_t, std::uint8_t> weaponsAmmoSnapshot;
    std::map<std::int16_t, std::uint8_t> abilitiesSnapshot;
    ActorEffectActivator effectActivator;
    double lastResendTime = 0;
    // The last full resend per joining player: a burst of joins resends once per send interval each.
    std::map<std::int32_t, double> lastResendTimeByPlayer;
    double spawnTimeMark = 0;

    // ---- ownership without a bound view (offline rigs and tests) ----
    bool viewIsMine = true;
    bool viewIsSceneObject = false;
    bool inRoom = false;
    std::int32_t viewOwnerActor = 0;
    std::int32_t masterClientActor = 0;
    double serverTime = 0;
    // Calls an unbound rig would have sent, for its checks; a bound view sends them instead.
    std::vector<std::int32_t> sentShootAnims;
    std::vector<std::map<std::uint8_t, std::uint8_t>> sentWeaponsSets;
    struct SentProjectileSpawn {
        bool light = false;
        bool ability = false;
        std::int32_t weaponId = 0;
        std::int32_t targetActorId = -1;
        std::int16_t packed[6] = {};
    };
    std::vector<SentProjectileSpawn> sentProjectileSpawns;
    // "EffectRPC" as packed by the effects; `toPlayer` is the joiner of a resend, else 0.
    struct SentEffect {
        std::int32_t playerId, teamId;
        std::uint8_t effectId;
        std::int16_t time, secondaryTime, power, coefficient;
        std::int32_t toPlayer;
    };
    std::vector<SentEffect> sentEffects;
    int networkInstantiations = 0;
    int droppedCalls = 0;
    int jumpsReplayed = 0, rollsReplayed = 0;  // "MovementRPC"s handed to this copy's controller
    bool dead = false;

    // ---- set-up (the actor's wake-up and start) ----
    void Initialize(ComponentFinder& finder) override;
    void OnActorStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnNetworkInstantiate(const net::MessageInfo& info) override;
    void OnMasterClientSwitched(const net::Player& newMaster) override;
    void OnPlayerLeftRoom(const net::Player& player) override {
        lastResendTimeByPlayer.erase(player.actorNr);
    }
    void HandleMasterClientSwitch();
    // Whole seconds since the instantiation was sent, never negative.
    int GetSpawnAge() const;

    // ---- ownership ----
    bool IsOwner() const override;
    bool IsRoomObject() const;
    bool InRoom() const;         // online, in a room: calls go out
    bool OfflineMode() const;    // the service's offline mode (or no bound view)
    double NetworkTime() const;  // the service's clock, seconds
    std::int32_t OwnerActorNr() const;

    // ---- the record (the rest is the link's) ----
    void SetAttack(bool value) override;

    // ---- state stream ----
    void OnNetworkSerializeView(multiplayer::NetworkStream& stream, const net::MessageInfo& info) override;
    void WriteStream(multiplayer::NetworkStream& stream);
    void ReadStream(multiplayer::NetworkStream& stream);

    // ---- senders ----
    void SendShootAnimation(std::int32_t weaponId);
    void SendShootAnim(std::int32_t weaponId) override { SendShootAnimation(weaponId); }
    void SendMovement(std::int32_t code) override;
    void SendAbility(std::int32_t abilityId) override;
    void SendEffect(int sourcePlayerId, int sourceTeamId, int effectId, float timeLeft, float secondaryTime,
                    float power, float damageToPowerCoeff);
    // The same with the values the effects packed (tenths, saturated).
    void SendPackedEffect(std::int32_t sourcePlayerId, std::int32_t sourceTeamId, std::uint8_t effectId,
                          std::int16_t timeLeft, std::int16_t secondaryTime, std::int16_t power,
                          std::int16_t damageToPowerCoeff) override;
    void SendTempLevelBonus(int bonus) override;
    void SendProjectileSpawn(bool ability, std::int32_t weaponId, const engine::Vector3& position,
                             const engine::Quaternion& rotation, std::int32_t targetActorId) override;
    void SendAbilitiesAmmo() override;
    void SendAbilitiesCooldown() override;
    void SendWeaponsAmmo();
    // "WeaponsSetRPC" with the ammunition the weapons manager collected.
    void SendWeaponsSet(const std::map<std::uint8_t, std::uint8_t>& states) override;
    void SendDeath(int lastAttackerPlayerId, bool afterGameOver) override;
    void RemoveAfterDeath() override;
    // A player's score counter started here: the next two writes carry everything, and that
    // player gets the snapshots and effects once per send interval.
    void ResendState(int joinerActorNr);
    // This client's copy of a networked object made by this actor; none on other clients.
    engine::GameObject* NetworkInstantiate(const engine::TemplateRef& prefab, const engine::Vector3& position,
                                           const engine::Quaternion& rotation,
                                           const net::ValueArray& data) override;

    // ---- remote calls ----
    void ShootAnimRPC(std::int32_t weaponId, const net::MessageInfo& info);
    void MovementRPC(std::int32_t code, const net::MessageInfo& info);
    void AbilityRPC(std::int32_t abilityId, const net::MessageInfo& info);
    void AbilitiesAmmoRPC(const net::ValueMap& charges, const net::MessageInfo& info);
    void AbilitiesCooldownRPC(const net::ValueMap& cooldowns, const net::MessageInfo& info);
    void WeaponsSetRPC(const net::ValueMap& states, const net::MessageInfo& info);
    void EffectRPC(std::int32_t sourcePlayerId, std::int32_t sourceTeamId, std::uint8_t effectId,
                   std::int16_t timeLeft, std::int16_t secondaryTime, std::int16_t power,
                   std::int16_t damageToPowerCoeff, const net::MessageInfo& info);
    void TempLevelBonusRPC(std::uint8_t bonus, const net::MessageInfo& info);
    void ProjSpawnRPC(bool ability, std::int16_t id, std::int32_t targetActorId, std::int16_t px,
                      std::int16_t py, std::int16_t pz, std::int16_t ex, std::int16_t ey, std::int16_t ez,
                      const net::MessageInfo& info);
    void ProjSpawnLightRPC(bool ability, std::int16_t id, const net::MessageInfo& info);
    void ActorDeathRPC(std::int32_t lastAttackerPlayerId, const net::MessageInfo& info = {});
    // The owner's word that the death which follows came after its game over.
    void DeathAfterGameOverRPC(const net::MessageInfo& info = {});

private:
    // Sender check of every handler: acts only on a call from the view's owner (the master
    // client for room objects), ignores calls on a character controlled here, logs the rest.
    bool AcceptCall(const char* call, const net::MessageInfo& info);
    void Drop(const std::string& why);
    float Lag(const net::MessageInfo& info, float cap) const;
    bool MayAnnounce() const { return IsOwner() && InRoom(); }
    template <class... A>
    void Announce(const char* method, A&&... args);
    void AnnounceValues(const char* method, net::ValueArray args);
    bool ReadMap16To8(const char* call, const net::ValueMap& in, std::map<std::int16_t, std::uint8_t>& out);
    bool LocallyControlled() const;
    void SetUpFromRecord(const net::MessageInfo& info);
    // Takes no part in the match: disabled, said once.
    void Refuse(const std::string& why);
    // Why another game's character of a player is not taken, if it is not: one live character a
    // player, the next only after the respawn time since its last death (by the server's stamps),
    // so a member can neither field a crowd of characters nor have them die faster than play does.
    std::string CharacterRefusal(const ActorData& data, double spawnedAt) const;
    // Allowance for the two stamps' delays on their way to the server.
    static constexpr double kRespawnSlack = 1.0;
    // Each player's last character death as this game heard it, by the server's clock.
    static std::unordered_map<std::int32_t, double>& LastDeaths() {
        static std::unordered_map<std::int32_t, double> deaths;
        return deaths;
    }

    ActorData* actorData() const;
    ActorWeaponsManager* weapons() const;
    ActorAbilitiesManager* abilities() const;
    ActorEffectsManager* effects() const;

    static std::int32_t& NextOfflineViewId() {
        static std::int32_t next = 1;
        return next;
    }
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] {
        NextOfflineViewId() = 1;
        LastDeaths().clear();
    });

    engine::Ref<ComponentFinder> componentFinder_;
    std::int32_t resendTarget_ = 0;  // while resending to one joiner: its actor number
    bool refused_ = false;
};

}  // namespace VDR
