#pragma once
// The armory's preview dummies, one per character slot, each a copy of a character template
// standing at its slot's point of the menu scene. The armory dresses and arms them; this only
// creates, replaces and returns them.
#include <array>
#include <vector>

#include "game/core/GameConstants.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"

namespace VDR {

class ActorCustomizerPlayer;

class ArmoryDummyManager : public engine::Behaviour {
public:
    engine::TemplateRef grDummyTemplate;       // a set whose gr flag is set
    engine::TemplateRef defaultDummyTemplate;  // every other set
    std::vector<engine::Ref<engine::Transform>> dummyPoints;
    std::array<engine::Ref<ActorCustomizerPlayer>, GameConstants::EQUIPMENT_SETS_AMOUNT_MAX> dummies;

    void SetPositions();
    // Replaces the slot's dummy; none for an index outside the slots or the points, or when the
    // template does not build.
    ActorCustomizerPlayer* CreateDummy(bool gr, int index);
    ActorCustomizerPlayer* GetDummy(int index) const;
};

}  // namespace VDR
