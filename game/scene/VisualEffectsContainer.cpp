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

VDR_COMPONENT(VisualEffectsContainer, uiLifeTimeColor, hitColorPhysical, slashColorPhysical, hitColors,
              slashColors, redTeamColor, blueTeamColor);

}  // namespace VDR
