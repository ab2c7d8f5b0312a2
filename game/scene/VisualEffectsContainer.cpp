#include "game/scene/VisualEffectsContainer.h"

#include "platform/engine/Fields.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"

namespace VDR {

VisualEffectsContainer* VisualEffectsContainer::GetInstance() {
    engine::Ref<VisualEffectsContainer>& kept = KeptInstance<VisualEffectsContainer>();
    if (VisualEffectsContainer* c = FindSingleton(kept)) return c;
    if (auto t = engine::Resources::Load("GameDataContainer")) {
        if (engine::GameObject* go = engine::Instantiate(*t)) {
            if (auto* c = go->GetComponent<VisualEffectsContainer>()) {
                go->SetName("GameDataContainer");
                engine::DontDestroyOnLoad(go);
                kept = c;
                return c;
            }
            engine::DestroyImmediate(go);
        }
    }
    kept = CreateKeptObject<VisualEffectsContainer>("VisualEffectsContainer");
    return kept.Get();
}

const engine::Color& VisualEffectsContainer::GetDamageNumberColor(DamageType type) const {
    switch (type) {
        case DamageType::Physical:
            return damageNumberColorPhysical;
        case DamageType::Arcane:
            return damageNumberColorArcane;
        case DamageType::Fire:
            return damageNumberColorFire;
        case DamageType::Frost:
            return damageNumberColorFrost;
        case DamageType::Nature:
            return damageNumberColorNature;
        case DamageType::Holy:
            return damageNumberColorHoly;
        case DamageType::Shadow:
            return damageNumberColorShadow;
        case DamageType::Healing:
            return damageNumberColorHealing;
    }
    return damageNumberColorPhysical;
}

VDR_COMPONENT(VisualEffectsContainer, uiLifeTimeColor, hitColorPhysical, slashColorPhysical, hitColors,
              slashColors, allyNameColor, enemyNameColor, ownHealthBarColor, allyHealthBarColor,
              neutralHealthBarColor, enemyHealthBarColor, damageNumberColorPhysical, damageNumberColorArcane,
              damageNumberColorFire, damageNumberColorFrost, damageNumberColorNature, damageNumberColorHoly,
              damageNumberColorShadow, damageNumberColorHealing, redTeamColor, blueTeamColor);

}  // namespace VDR
