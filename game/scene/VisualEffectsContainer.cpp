/*
 * Finds or creates the shared colour container and copies its separate colour fields into three
 * arrays, which the getters index by damage type. The arrays are derived data and start zeroed, so
 * colours are to be read through the pointer GetInstance returns, after it has filled them.
 */
#include "game/scene/VisualEffectsContainer.h"

#include "game/data/GameDataContainer.h"

#include "platform/engine/Fields.h"

namespace VDR {

VisualEffectsContainer* VisualEffectsContainer::GetInstance() {
    engine::Ref<VisualEffectsContainer>& kept = KeptInstance<VisualEffectsContainer>();
    // While the kept container lives the tables are not rebuilt, so a colour field changed later
    // does not reach the getters.
    if (VisualEffectsContainer* c = kept.TryGet()) return c;
    // Its colours sit on the one shared data object, never on a second one.
    if (!FindSingleton(kept)) {
        kept = GameDataContainer::AddFromTemplate<VisualEffectsContainer>();
        if (!kept) kept = CreateKeptObject<VisualEffectsContainer>("GameDataContainer");
    }
    kept->BuildColorMaps();
    return kept.Get();
}

void VisualEffectsContainer::BuildColorMaps() {
    // The order must match the numeric values of DamageType, because Lookup uses the value as the
    // index: 2 gives the Fire colour, and 8 falls back to entry 0, Physical.
    hitColors_ = {hitColorPhysical, hitColorArcane, hitColorFire,   hitColorFrost,
                  hitColorNature,   hitColorHoly,   hitColorShadow, hitColorHealing};
    slashColors_ = {slashColorPhysical, slashColorArcane, slashColorFire,   slashColorFrost,
                    slashColorNature,   slashColorHoly,   slashColorShadow, slashColorHealing};
    damageNumberColors_ = {damageNumberColorPhysical, damageNumberColorArcane, damageNumberColorFire,
                           damageNumberColorFrost,    damageNumberColorNature, damageNumberColorHoly,
                           damageNumberColorShadow,   damageNumberColorHealing};
}

// The three tables are not listed, as BuildColorMaps derives them from these fields.
VDR_COMPONENT(VisualEffectsContainer, allyNameColor, enemyNameColor, ownHealthBarColor, allyHealthBarColor,
              neutralHealthBarColor, enemyHealthBarColor, hitColorPhysical, hitColorArcane, hitColorFire,
              hitColorFrost, hitColorNature, hitColorHoly, hitColorShadow, hitColorHealing,
              slashColorPhysical, slashColorArcane, slashColorFire, slashColorFrost, slashColorNature,
              slashColorHoly, slashColorShadow, slashColorHealing, damageNumberColorPhysical,
              damageNumberColorArcane, damageNumberColorFire, damageNumberColorFrost, damageNumberColorNature,
              damageNumberColorHoly, damageNumberColorShadow, damageNumberColorHealing, uiLifeTimeColor,
              redTeamColor, blueTeamColor);

}  // namespace VDR
