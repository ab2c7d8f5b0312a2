/*
 * Keeps two records of the hovering bars: a map from actor address to entry for lookups, and a
 * list for ticking. The public static calls find the manager first, then the entry, and check that
 * its references still resolve, since an actor or its bar can be destroyed before the entry is
 * removed. GetOrCreateBar adds a new bar to both records and RemoveBar takes it out of both. Awake
 * has to fill the template table before a bar can be created. The local player's screen bar is in
 * neither record and comes from ObjectFinder.
 */
#include "game/ui/hud/HealthBarsManager.h"

#include <algorithm>

#include "game/core/Session.h"
#include "game/core/Singleton.h"
#include "game/core/UpdateManager.h"
#include "game/match/ScoreCounter.h"
#include "game/ui/ObjectFinder.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace VDR {

HealthBarsManager* HealthBarsManager::Instance() {
    return FindSingleton(KeptInstance<HealthBarsManager>());
}

void HealthBarsManager::Awake() {
    for (int t = 0; t <= static_cast<int>(ActorType::Type8); ++t) {
        const auto type = static_cast<ActorType>(t);
        // An unset template is stored as it is; TemplateFor turns it into null later.
        templatesByActorType_[type] = type == ActorType::Player ? healthBarPlayer
                                      : type == ActorType::King ? healthBarKing
                                                                : healthBarDefault;
    }
    KeptInstance<HealthBarsManager>() = this;
}

void HealthBarsManager::OnEnable() {
    UpdateManager::RegisterUpdate(this);
}

void HealthBarsManager::OnDisable() {
    UpdateManager::UnregisterUpdate(this);
    // Another manager may have taken the slot in its own Awake; then it is left alone.
    if (KeptInstance<HealthBarsManager>().TryGet() == this) KeptInstance<HealthBarsManager>().Reset();
}

HealthBar* HealthBarsManager::ScreenBar() {
    ObjectFinder* objects = ObjectFinder::Instance();
    return objects ? objects->playerHealthBar.TryGet() : nullptr;
}

const engine::TemplateRef* HealthBarsManager::TemplateFor(ActorType type) const {
    auto it = templatesByActorType_.find(type);
    // The pointer aims into the table, which only Awake writes, so it stays valid while a bar is
    // built.
    return it != templatesByActorType_.end() && it->second ? &it->second : nullptr;
}

void HealthBarsManager::RefreshWith(HealthBar& bar, const ActorData& actor) {
    // Ally and own are worked out at call time, so a change of local team shows only after another
    // refresh.
    bar.Refresh(actor.teamId == Session::LocalTeamId(), actor.playerId == Session::LocalPlayerId(),
                actor.teamId, actor.IsKnocked());
}

HealthBar* HealthBarsManager::GetOrCreateBar(ComponentFinder& finder) {
    HealthBarsManager* m = Instance();
    ActorData* actor = finder.actorData.TryGet();
    if (!m || !actor) return nullptr;
    if (actor->IsLocalPlayer()) return ScreenBar();
    if (auto it = m->barsByActor_.find(actor); it != m->barsByActor_.end()) {
        // While the actor lives, a bar that is gone gives null here, and no replacement is built
        // until RemoveBar has erased the entry.
        if (it->second.actor.TryGet() == actor) return it->second.bar.TryGet();
        m->barsByActor_.erase(it);  // a gone actor's entry at a reused address
    }
    const engine::TemplateRef* t = m->TemplateFor(actor->actorType);
    if (!t) return nullptr;
    engine::GameObject* copy = engine::Instantiate(**t);
    HealthBar* bar = copy ? copy->GetComponent<HealthBar>() : nullptr;
    if (!bar) {  // the content check refuses such templates
        if (copy) engine::Destroy(copy);
        return nullptr;
    }
    std::string name;
    // Other actor types, and a player without a score counter, go in with an empty name.
    if (actor->actorType == ActorType::Player)
        if (const ScoreCounter* counter = ScoreCounter::FindByPlayerId(actor->playerId))
            name = counter->playerName;
    bar->Init(finder, name, actor->teamId == Session::LocalTeamId(),
              actor->playerId == Session::LocalPlayerId(), actor->IsKnocked(), 0);
    m->barsByActor_[actor] = Entry{actor, bar};
    m->healthBarsList_.push_back(bar);
    return bar;
}

void HealthBarsManager::RefreshBar(ActorData& actor) {
    HealthBarsManager* m = Instance();
    if (!m) return;
    HealthBar* bar = nullptr;
    if (actor.IsLocalPlayer()) {
        bar = ScreenBar();
    } else if (auto it = m->barsByActor_.find(&actor); it != m->barsByActor_.end()) {
        bar = it->second.bar.TryGet();
    }
    if (bar) RefreshWith(*bar, actor);
}

void HealthBarsManager::RefreshAllBars() {
    HealthBarsManager* m = Instance();
    if (!m) return;
    for (auto& [key, entry] : m->barsByActor_) {
        const ActorData* actor = entry.actor.TryGet();
        HealthBar* bar = entry.bar.TryGet();
        if (actor && bar) RefreshWith(*bar, *actor);
    }
}

void HealthBarsManager::RemoveBar(ActorData& actor) {
    HealthBarsManager* m = Instance();
    if (!m) return;
    auto it = m->barsByActor_.find(&actor);
    if (it == m->barsByActor_.end()) return;
    // Copied out, because the erase below destroys the entry that holds it.
    engine::Ref<HealthBar> bar = it->second.bar;
    m->barsByActor_.erase(it);
    // A bar that destroyed itself when its anchor went is dropped without a call on it.
    std::erase_if(m->healthBarsList_,
                  [&](const engine::Ref<HealthBar>& b) { return b.identity() == bar.identity(); });
    // Released last, when neither record can lead back to it.
    if (HealthBar* live = bar.TryGet()) live->Release();
}

void HealthBarsManager::ShowTeamBars(int teamId, float seconds) {
    HealthBarsManager* m = Instance();
    if (!m) return;
    for (auto& [key, entry] : m->barsByActor_) {
        const ActorData* actor = entry.actor.TryGet();
        HealthBar* bar = entry.bar.TryGet();
        if (actor && bar && actor->teamId == teamId) bar->ShowFor(seconds);
    }
}

void HealthBarsManager::Tick() {
    // Indexing with the size read each pass holds up if a Tick adds or removes bars, which could
    // invalidate an iterator.
    for (std::size_t i = 0; i < healthBarsList_.size(); ++i)
        if (HealthBar* bar = healthBarsList_[i].TryGet()) bar->Tick();
}

VDR_COMPONENT(HealthBarsManager, healthBarDefault, healthBarPlayer, healthBarKing);

}  // namespace VDR
