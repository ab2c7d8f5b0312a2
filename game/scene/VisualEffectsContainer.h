#pragma once
// Minimal form, to be completed by the visual effects subsystem: the shared colours, as far as the
// minion lifetime indicator reads them.
#include "game/core/Singleton.h"
#include "platform/engine/math/Color.h"

namespace VDR {

class VisualEffectsContainer : public engine::Behaviour {
public:
    engine::Color uiLifeTimeColor = engine::Color::grey;

    // The scene's container, else a new one kept across scene loads.
    static VisualEffectsContainer* GetInstance() {
        if (VisualEffectsContainer* c = FindSingleton(KeptInstance<VisualEffectsContainer>())) return c;
        KeptInstance<VisualEffectsContainer>() =
            CreateKeptObject<VisualEffectsContainer>("VisualEffectsContainer");
        return KeptInstance<VisualEffectsContainer>().Get();
    }
};

}  // namespace VDR
