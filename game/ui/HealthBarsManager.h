#pragma once
// Minimal form, to be completed by the HUD subsystem: the manager gives each actor one health bar
// under itself.
#include <vector>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/core/Singleton.h"
#include "game/ui/HealthBar.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace VDR {

class HealthBarsManager : public engine::Behaviour {
public:
    static HealthBarsManager* Instance() { return FindSingleton(KeptInstance<HealthBarsManager>()); }

    // None without a manager; the actor's existing bar, else a new one.
    static HealthBar* GetOrCreateBar(ComponentFinder& finder) {
        HealthBarsManager* m = Instance();
        ActorData* actor = finder.actorData.TryGet();
        if (!m || !actor) return nullptr;
        if (HealthBar* bar = m->Find(*actor)) return bar;
        engine::GameObject* go = engine::GameObject::Create("HealthBar");
        go->transform()->SetParent(m->transform(), false);
        auto* bar = go->AddComponent<HealthBar>();
        m->bars_.push_back({actor, bar});
        return bar;
    }
    static void RefreshBar(ActorData& actor) {
        if (HealthBarsManager* m = Instance())
            if (HealthBar* bar = m->Find(actor)) bar->knockedStyle = actor.IsKnocked();
    }
    // Every bar re-evaluated for its actor (after a change of the local team).
    static void Refresh() {
        if (HealthBarsManager* m = Instance())
            for (const Entry& e : m->bars_)
                if (ActorData* actor = e.actor.TryGet()) RefreshBar(*actor);
    }
    static void RemoveBar(ActorData& actor) {
        HealthBarsManager* m = Instance();
        if (!m) return;
        std::erase_if(m->bars_, [&](const Entry& e) {
            if (e.actor != &actor) return false;
            if (HealthBar* bar = e.bar.TryGet()) engine::Destroy(bar->gameObject());
            return true;
        });
    }

    // The bars of every actor of the team are held visible for the given seconds.
    static void ShowTeamBars(int team, float seconds) {
        HealthBarsManager* m = Instance();
        if (!m) return;
        for (const Entry& e : m->bars_) {
            const ActorData* actor = e.actor.TryGet();
            HealthBar* bar = e.bar.TryGet();
            if (actor && bar && actor->teamId == team) bar->shownForSeconds = seconds;
        }
    }

private:
    struct Entry {
        engine::Ref<ActorData> actor;
        engine::Ref<HealthBar> bar;
    };
    HealthBar* Find(const ActorData& actor) const {
        for (const Entry& e : bars_)
            if (e.actor == &actor) return e.bar.TryGet();
        return nullptr;
    }
    std::vector<Entry> bars_;
};

}  // namespace VDR
