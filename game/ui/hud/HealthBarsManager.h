#pragma once
// Gives every actor its health bar: a hovering bar from one of three templates by actor type for
// every actor but the local player's character, which gets the HUD's screen bar. Ticks the bars
// every frame and refreshes, shows and removes them when the actor core, the game manager or an
// ability asks. Every static call does nothing without a manager.
#include <map>
#include <vector>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/core/IUpdatable.h"
#include "game/ui/hud/HealthBar.h"
#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace VDR {

class HealthBarsManager : public engine::Behaviour, public IUpdatable {
public:
    engine::TemplateRef healthBarDefault, healthBarPlayer, healthBarKing;

    static HealthBarsManager* Instance();

    // The local player's screen bar, the actor's bar, a new bar, or none (no manager, no
    // template for the type).
    static HealthBar* GetOrCreateBar(ComponentFinder& finder);
    static void RefreshBar(ActorData& actor);
    // Every hovering bar, after the local team changed.
    static void RefreshAllBars();
    static void RemoveBar(ActorData& actor);
    static void ShowTeamBars(int teamId, float seconds);

    std::size_t barCount() const { return healthBarsList_.size(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Tick() override;

private:
    struct Entry {
        engine::Ref<ActorData> actor;
        engine::Ref<HealthBar> bar;
    };
    static HealthBar* ScreenBar();
    static void RefreshWith(HealthBar& bar, const ActorData& actor);
    const engine::TemplateRef* TemplateFor(ActorType type) const;

    std::vector<engine::Ref<HealthBar>> healthBarsList_;
    std::map<const ActorData*, Entry> barsByActor_;
    std::map<ActorType, engine::TemplateRef> templatesByActorType_;
};

}  // namespace VDR
