#pragma once
// The two character templates that players and bots are made from, one per body type; the
// equipment set's `gr` picks the male one.
#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace VDR {

class PawnSpawner : public engine::Behaviour {
public:
    engine::TemplateRef playerPrefabMale;
    engine::TemplateRef playerPrefabFemale;

    // The template for that body type; none when it is unset.
    const engine::Template* PrefabFor(bool male) const {
        return male ? playerPrefabMale.get() : playerPrefabFemale.get();
    }
};

}  // namespace VDR
