// Damage records, the threat account, death with its rewards, and the minion rules.
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "game/actor/Actor.h"
#include "game/actor/ActorCustomizer.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorMovement.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DamageReciever.h"
#include "game/actor/DeadBodyLink.h"
#include "game/actor/animation/IKTargeting.h"
#include "game/core/ClassProgress.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/MatchView.h"
#include "game/core/SceneUi.h"
#include "game/core/Session.h"
#include "game/loot/LootSpawner.h"
#include "game/scene/DamageVisualizer.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

using engine::Vector3;

namespace {
// Killer fallback: a hit older than this credits nobody.
constexpr float kFallbackHitAge = 3;
// Limits for the assist in ComputeLocalPlayerReward: less than a quarter of the recent damage pays
// nothing, and even nearly all of it pays at most half of a kill.
constexpr float kAssistMinShare = 0.25f;
constexpr float kAssistMaxShare = 0.5f;
}  // namespace

// The pointer leads into damageByPlayer_, so use it before another hit is recorded or the credit
// is cleared; either can invalidate it.
const engine::Vector2* ActorStatsManager::DamageRecordOf(int playerId) const {
    for (const auto& [id, record] : damageByPlayer_)
        if (id == playerId) return &record;
    return nullptr;
}

bool ActorStatsManager::SawHitBy(int playerId) const {
    return std::find(hitBy_.begin(), hitBy_.end(), playerId) != hitBy_.end();
}

// Feeds three separate accounts from one hit: who was seen hitting, damage per player for assists,
// and threat per actor for the AI. Each has its own filter, so a hit can land in one and not in
// the others.
void ActorStatsManager::RecordDamage(float raw, int playerId, int actorId) {
    if (raw < 0) return;
    const float now = engine::Time::time();
    // A hit from a fighter (one gone since, as a mine's maker may be, too). An effect received
    // from its sender names none, so it makes no hit.
    const ActorData* by = actorId > 0 ? ActorData::FindByActorId(actorId) : nullptr;
    // A hit by the character on itself doesn't count, nor does one whose actor is found but
    // belongs to another player. An actor that can't be found any more is taken at its word.
    const bool fighter = actorId > 0 && actorId != actorData_->actorId && (!by || by->playerId == playerId);
    if (fighter && !SawHitBy(playerId)) hitBy_.push_back(playerId);
    // Only ids above the enemy id get a damage record; the actors at or below it are told apart by
    // actor id in the threat list instead.
    if (playerId > GameConstants::ENEMY_PLAYER_ID) {
        auto it = std::find_if(damageByPlayer_.begin(), damageByPlayer_.end(),
                               [playerId](const auto& entry) { return entry.first == playerId; });
        if (it == damageByPlayer_.end())
            damageByPlayer_.emplace_back(playerId, engine::Vector2(raw, now));
        else  // a record older than the credit window starts over
            it->second = engine::Vector2(now - it->second.y > creditWindow_ ? raw : it->second.x + raw, now);
    }
    if (actorData_->isHuman) return;
    auto hitter = std::find_if(hitters_.begin(), hitters_.end(),
                               [actorId](const Hitter& h) { return h.actorId == actorId; });
    if (hitter != hitters_.end()) {
        hitter->damageAccumulated += raw;
        return;
    }
    hitters_.emplace_back(actorId).damageAccumulated = raw;
}

// Called every tick but works once per period: with the default values each hitter loses 10 threat
// a second, and the AI's main target is then chosen from what is left.
void ActorStatsManager::DecayThreat() {
    hitterDecayTimer_ -= engine::Time::deltaTime();
    if (hitterDecayTimer_ > 0) return;
    ActorData& data = *actorData_;
    float bestDamage = -1, currentDamage = -1;
    int bestId = data.actorId;
    const int currentId = data.mainAttackerActorId;
    hitterDecayTimer_ = hitterDecayPeriod_;
    // Runs from the back so that erasing an entry doesn't shift the ones still to be visited.
    for (size_t i = hitters_.size(); i-- > 0;) {
        Hitter& h = hitters_[i];
        h.damageAccumulated -= hitterDecayAmount_;
        // An entry at exactly 0 stays for one more round; only a negative one is removed.
        if (h.damageAccumulated < 0) {
            hitters_.erase(hitters_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (h.actorId == currentId) currentDamage = h.damageAccumulated;
        if (h.damageAccumulated > bestDamage) {
            bestDamage = h.damageAccumulated;
            bestId = h.actorId;
        }
    }
    // A new target needs more than 1.25 times the threat of the current one, which keeps the AI
    // from flipping between two similar attackers. Against 100, a current target at 80 is kept and
    // one at 79 is replaced. With no hitters left both values are still -1, and the target stays
    // as it was.
    if (std::fabs(bestDamage) > std::fabs(currentDamage) * 1.25f) data.mainAttackerActorId = bestId;
}

bool ActorStatsManager::KilledByItself() const {
    const ActorData& data = *actorData_;
    return lastAttackerPlayerId_ == data.playerId &&
           DamageReciever::IsOwnHit(data, lastAttackerPlayerId_, lastAttackerActorId_);
}

// Finds a killer when the last attacker is nobody: the player with the latest damage record,
// provided it is at most 3 seconds old.
int ActorStatsManager::FindKillerFallback() const {
    int killer = GameConstants::NEUTRAL_PLAYER_ID;
    float latest = -100;
    for (const auto& [id, record] : damageByPlayer_)
        if (record.y > latest) {
            latest = record.y;
            killer = id;
        }
    if (killer == GameConstants::NEUTRAL_PLAYER_ID || engine::Time::time() - latest > kFallbackHitAge)
        return GameConstants::NEUTRAL_PLAYER_ID;
    // A fall or hazard death right after a knock-back goes to the attacker who knocked.
    if (const ActorMovement* movement = movement_.TryGet();
        movement && movement->GetTakeoffImpulse().sqrMagnitude() < 0.01f)
        return GameConstants::NEUTRAL_PLAYER_ID;
    return killer;
}

int ActorStatsManager::LocalPlayerClassId() const {
    return ClassProgress::CurrentClassId();
}

ActorStatsManager::Reward ActorStatsManager::ComputeLocalPlayerReward() {
    // This changes state as well as computing: the fallback killer is stored, so the later steps
    // of Die and OnKnockedDown see it. Both therefore compare the last attacker after this call,
    // not before.
    if (lastAttackerPlayerId_ == GameConstants::NEUTRAL_PLAYER_ID)
        lastAttackerPlayerId_ = FindKillerFallback();
    const ActorData& data = *actorData_;
    const int local = Session::LocalPlayerId();
    const float now = engine::Time::time();

    float share = 0;
    // Checked first, because a character that killed itself must pay no assist either, however
    // much damage others did.
    if (KilledByItself()) {
        share = 0;
    } else if (lastAttackerPlayerId_ == local) {
        share = 1;
    } else if (const engine::Vector2* mine = DamageRecordOf(local); mine && now - mine->y <= creditWindow_) {
        // Only records inside the window enter the total, so old attackers don't dilute the share.
        // With 60 from the local player and 40 from another, q is 0.6 and the share 0.3; with 20
        // against 80, q is 0.2 and the share 0.
        float total = 0;
        for (const auto& [id, record] : damageByPlayer_)
            if (now - record.y <= creditWindow_) total += record.x;
        const float q = total > 0 ? mine->x / total : 0.0f;
        share = q < kAssistMinShare ? 0.0f : engine::Mathf::Clamp(q * 0.5f, 0.0f, kAssistMaxShare);
    }

    Reward r;
    if (share < 0.001f) return r;
    r.share = share;
    r.level = ClassProgress::GetLevelForXp(LocalPlayerClassId());
    // An actor without power pays no experience, but the share is kept, so Die can still drop loot
    // for it.
    const int reward = data.actorPower != 0 ? data.GetKillReward(r.level) : 0;
    r.xp = static_cast<int>(share * static_cast<float>(reward));
    return r;
}

bool ActorStatsManager::IsMinionOfThis(const ActorData& minion) const {
    const ActorData& owner = *actorData_;
    // A known owner actor decides alone. The player id is only the fallback, and negative ids are
    // refused there so that ownerless actors don't match one another.
    if (minion.ownerActorId >= 0) return minion.ownerActorId == owner.actorId;
    return owner.playerId >= 0 && minion.playerId == owner.playerId;
}

void ActorStatsManager::Die() {
    Actor* self = actor_.TryGet();
    // Several paths lead here, from ChangeHealth and from DieKilledBy, so a second call must end
    // before any reward is paid again.
    if (!self || self->isDead()) return;
    ActorData& data = *actorData_;
    ComponentFinder* finder = componentFinder_.TryGet();
    if (finder)
        if (IKTargeting* ik = finder->ikTargeting.TryGet()) ik->suspended = true;
    // Marked before the body, rewards and events, so that a hit caused by one of those steps finds
    // a dead actor and is turned away by ApplyDamage.
    self->MarkDead();

    if (finder) {
        DeadBodyLink* second = finder->secondDeadBodySpawner.TryGet();
        // A self-inflicted death uses the second spawner where one is set, otherwise the normal
        // one.
        DeadBodyLink* spawner = KilledByItself() && second ? second : finder->deadBodySpawner.TryGet();
        // A broken body must not cost the kill: rewards, credit, the event and the call still follow.
        if (spawner) try {
                spawner->SpawnDeadBody(lastImpulse_);
            } catch (const std::exception& e) {
                engine::Debug::LogAlways(engine::LogType::Error,
                                         "dead body of '" + gameObject()->name() + "' failed: " + e.what());
            }
    }

    const int local = Session::LocalPlayerId();
    Reward r;
    // The local player's own character and teammates pay nothing, and for them the fallback killer
    // isn't looked up either.
    if (data.playerId != local && data.teamId != Session::LocalTeamId()) r = ComputeLocalPlayerReward();
    if (data.IsKnocked())
        r.xp = static_cast<int>(static_cast<float>(r.xp) * 0.5f);  // half was paid at the knock
    if (r.xp >= 1) ClassProgress::AddClassXp(LocalPlayerClassId(), r.xp);
    LootSpawner* loot = finder ? finder->lootSpawner.TryGet() : nullptr;
    // Depends on the share and not on the experience, so loot can drop even when the reward rounds
    // down to 0.
    if (r.share > 0 && loot) loot->SpawnLoot(r.share, r.level);

    // A bot this client runs takes its loot directly; bots share a player id, so go by its actor.
    if (lastAttackerPlayerId_ != local && loot)
        if (ActorData* killer = ActorData::FindByActorId(lastAttackerActorId_);
            killer && killer != &data && killer->isMine && killer->actorArchetype == ActorArchetype::Player)
            loot->GiveLootToKiller(*killer);

    // A copy another game controls dies on that game's word, which names its side of the whistle.
    ActorNetworkLink* link = networkAgent_.TryGet();
    diedAfterGameOver_ = link && !data.isMine ? ownerSaidAfterGameOver_ : MatchView::WhistleGoneHere();
    if (link) link->SendDeath(lastAttackerPlayerId_, diedAfterGameOver_);
    EventsManager::RaiseActorKilled(data, lastAttackerPlayerId_);
    if (lastAttackerPlayerId_ == local) DamageVisualizer::ShowKillIndicator(false);
    if (finder)
        if (ActorCustomizer* customizer = finder->customizer.TryGet()) customizer->SetHighlight(false);
    if (data.IsLocalPlayer()) SceneUi::ShowKnockedPanel(false);
    if (data.isMine) data.RemoveLifetimeVisualizer();

    if (data.actorArchetype == ActorArchetype::Player) {
        // Walks a copy, because each Kill below runs a full death routine that may change the
        // shared list.
        const std::vector<engine::Ref<ActorData>> minions = ActorData::minionActors;
        for (size_t i = minions.size(); i-- > 0;) {
            ActorData* m = minions[i].TryGet();
            if (!m || m == &data || !m->isMine || !IsMinionOfThis(*m)) continue;
            // Passing false names the minion itself as the attacker, so the owner's killer gets no
            // credit for its minions.
            if (ActorStatsManager* stats = m->statsManager.TryGet()) stats->Kill(false);
        }
    }
    // Stays last, since the steps above still work with this actor and its components.
    if (ActorNetworkLink* agent = networkAgent_.TryGet()) agent->RemoveAfterDeath();
}

// Replaces the attacker this client had noted before calling Die, which reads it for the reward,
// the network message and the event. No hit is simulated, so there is no damage number or
// reaction.
void ActorStatsManager::DieKilledBy(int killerPlayerId) {
    if (!actor_ || ActorIsDead()) return;
    lastAttackerPlayerId_ = killerPlayerId;
    Die();
}

// Kills through the normal hit path, so feedback, records and the event still happen. Without a
// credited attacker the character counts as its own attacker.
void ActorStatsManager::Kill(bool creditLastAttacker) {
    const ActorData& data = *actorData_;
    int playerId = data.playerId;
    int actorId = data.actorId;
    if (creditLastAttacker && lastAttackerPlayerId_ > GameConstants::NEUTRAL_PLAYER_ID) {
        playerId = lastAttackerPlayerId_;
        actorId = lastAttackerActorId_;  // keeps the killer's actor, so a bot's kill is no suicide
    }
    const Vector3 forward = data.actorTransform ? data.actorTransform->forward() : transform()->forward();
    // One point more than the maximum with all modifiers ignored: a maximum of 100 takes 101,
    // enough from any health. The direction is a weak push backwards, which reads as a hit from
    // the front and so never as a back-stab.
    ApplyDamage(Hit{.attackerActorId = actorId,
                    .attackerPlayerId = playerId,
                    .attackerTeamId = data.teamId,
                    .damage = data.GetHealthMax() + 1,
                    .ignoreModifiers = true,
                    .direction = forward * -0.25f});
}

void ActorStatsManager::MoveHealthBarAnchor(const Vector3& localPosition) {
    if (ComponentFinder* finder = componentFinder_.TryGet())
        if (engine::Transform* anchor = finder->healthBarAnchor.TryGet())
            anchor->SetLocalPosition(localPosition);
}

// Pays half of the reward now; Die halves its own payment for a knocked character, so a reward of
// 100 is split 50 and 50.
void ActorStatsManager::OnKnockedDown() {
    if (ActorIsDead()) return;
    MoveHealthBarAnchor(anchorLoweredPosition_);
    Reward r;
    if (!KilledByItself()) {
        r = ComputeLocalPlayerReward();
        r.xp = static_cast<int>(static_cast<float>(r.xp) * 0.5f);
    }
    if (r.xp >= 1) ClassProgress::AddClassXp(LocalPlayerClassId(), r.xp);
    if (lastAttackerPlayerId_ == Session::LocalPlayerId()) DamageVisualizer::ShowKillIndicator(true);
    // A self-inflicted knock-down stores nobody, which makes CreditKnocker return at once. This
    // follows the reward computation, which may just have filled in the attacker.
    knockerPlayerId_ = KilledByItself() ? GameConstants::NEUTRAL_PLAYER_ID : lastAttackerPlayerId_;
    knockerActorId_ = lastAttackerActorId_;
    EventsManager::RaiseActorKnockedDown(*actorData_, lastAttackerPlayerId_);
}

void ActorStatsManager::CreditKnocker() {
    // Left to bleed out, a fighter is the kill of whoever knocked it down, whatever touched it
    // since: a hazard's hit or its own heal would make it a suicide.
    if (knockerPlayerId_ <= GameConstants::NEUTRAL_PLAYER_ID) return;
    // A real attacker who hit after the knock-down keeps the kill; only a last touch by nobody or
    // by the character itself is replaced.
    if (lastAttackerPlayerId_ > GameConstants::NEUTRAL_PLAYER_ID && !KilledByItself()) return;
    lastAttackerPlayerId_ = knockerPlayerId_;
    // Player and actor id are restored together, because KilledByItself and the loot for bots also
    // go by the actor.
    lastAttackerActorId_ = knockerActorId_;
}

void ActorStatsManager::OnRevived() {
    if (ActorIsDead()) return;
    MoveHealthBarAnchor(anchorLocalPosition_);
    const ActorData& data = *actorData_;
    const int local = Session::LocalPlayerId();
    // Heals pass through ApplyDamage, so the last attacker here can be the player whose heal came
    // last. That player earns a quarter of the kill reward, 50 for 200, but nothing for reviving
    // its own character.
    if (MatchView::LocalPlayer() && lastAttackerPlayerId_ == local && local != data.playerId) {
        const int xp = static_cast<int>(static_cast<float>(data.GetKillReward(data.levelInitial)) * 0.25f);
        if (xp != 0) ClassProgress::AddClassXp(LocalPlayerClassId(), xp);
    }
}

void ActorStatsManager::DestroyMinionsOverLimit() {
    const ActorData& data = *actorData_;
    if (data.actorType != ActorType::Minion) return;
    // A quick way out: when all minions together are within the limit, no single owner can be over
    // it.
    if (ActorData::minionActors.size() <= static_cast<size_t>(GameConstants::MINIONS_MAX)) return;
    auto& mine = ActorData::ownerMinions;
    mine.clear();
    for (size_t i = ActorData::minionActors.size(); i-- > 0;) {
        ActorData* m = ActorData::minionActors[i].TryGet();
        if (!m || !m->isMine || !m->statsManager) continue;
        // The same ownership rule as IsMinionOfThis, but comparing two minions through their owner
        // instead of a minion with its owner.
        const bool sameOwner = data.ownerActorId >= 0 ? m->ownerActorId == data.ownerActorId
                                                      : data.playerId >= 0 && m->playerId == data.playerId;
        if (sameOwner) mine.emplace_back(m);
    }
    if (mine.size() <= static_cast<size_t>(GameConstants::MINIONS_MAX)) return;
    // Newest first, so those past the limit are the oldest. Equal spawn times keep the order in
    // which they were gathered, which is from the end of the shared list.
    std::stable_sort(mine.begin(), mine.end(),
                     [](const engine::Ref<ActorData>& a, const engine::Ref<ActorData>& b) {
                         return a->spawnServerTime > b->spawnServerTime;
                     });
    // ownerMinions is shared and refilled by each call of this method, so the killing works on a
    // private copy that a death can't disturb.
    const std::vector<engine::Ref<ActorData>> sorted = mine;
    // Goes from the oldest down to the index equal to the limit. With a limit of 3 and 5 minions,
    // entries 4 and 3 die and 0 to 2 stay.
    for (size_t i = sorted.size(); i-- > static_cast<size_t>(GameConstants::MINIONS_MAX);)
        if (ActorData* m = sorted[i].TryGet()) m->statsManager->Kill(false);
}

}  // namespace VDR
