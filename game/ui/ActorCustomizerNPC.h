#pragma once
// The look of NPCs and bots that keep their model's look: the model's own body material, or the
// red or blue team's shared material once the actor joins that team.
#include <memory>

#include "game/actor/ActorCustomizer.h"

namespace VDR {

class ActorCustomizerNPC : public ActorCustomizer {
public:
    std::shared_ptr<engine::Material> materialTeam0;  // red
    std::shared_ptr<engine::Material> materialTeam1;  // blue

    void Initialize(ComponentFinder& componentFinder) override;
    void SetTeam(int teamId) override;
};

}  // namespace VDR
