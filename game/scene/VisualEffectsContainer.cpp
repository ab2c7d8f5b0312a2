#include "game/scene/VisualEffectsContainer.h"

#include "platform/engine/Fields.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

VisualEffectsContainer* VisualEffectsContainer::GetInstance() {
    engine::Ref<VisualEffectsContainer>& kept = KeptInstance<VisualEffectsContainer>();
    if (VisualEffectsContainer* c = kept.TryGet()) return c;
    if (!FindSingleton(kept)) {
        if (auto t = engine::Resources::Load("GameDataContainer")) {
            if (engine::GameObject* go = engine::Instantiate(*t)) {
                if (auto* c = go->GetComponent<VisualEffectsContainer>()) {
                    go->SetName("GameDataContainer");
                    engine::DontDestroyOnLoad(go);
                    kept = c;
                } else {
                    engine::Debug::LogError("template 'GameDataContainer' has no VisualEffectsContainer");
                    engine::DestroyImmediate(go);
                }
            }
        }
        if (!kept) kept = CreateKeptObject<VisualEffectsContainer>("GameDataContainer");
    }
    kept->BuildColorMaps();
    return kept.Get();
}

void VisualEffectsContainer::BuildColorMaps() {
    hitColors_ = {hitColorPhysical, hitColorArcane, hitColorFire,   hitColorFrost,
                  hitColorNature,   hitColorHoly,   hitColorShadow, hitColorHealing};
    slashColors_ = {slashColorPhysical, slashColorArcane, slashColorFire,   slashColorFrost,
                    slashColorNature,   slashColorHoly,   slashColorShadow, slashColorHealing};
    damageNumberColors_ = {damageNumberColorPhysical, damageNumberColorArcane, damageNumberColorFire,
                           damageNumberColorFrost,    damageNumberColorNature, damageNumberColorHoly,
                           damageNumberColorShadow,   damageNumberColorHealing};
}

VDR_COMPONENT(VisualEffectsContainer, allyNameColor, enemyNameColor, ownHealthBarColor, allyHealthBarColor,
              neutralHealthBarColor, enemyHealthBarColor, hitColorPhysical, hitColorArcane, hitColorFire,
              hitColorFrost, hitColorNature, hitColorHoly, hitColorShadow, hitColorHealing,
              slashColorPhysical, slashColorArcane, slashColorFire, slashColorFrost, slashColorNature,
              slashColorHoly, slashColorShadow, slashColorHealing, damageNumberColorPhysical,
              damageNumberColorArcane, damageNumberColorFire, damageNumberColorFrost, damageNumberColorNature,
              damageNumberColorHoly, damageNumberColorShadow, damageNumberColorHealing, uiLifeTimeColor,
              redTeamColor, blueTeamColor);

}  // namespace VDR
