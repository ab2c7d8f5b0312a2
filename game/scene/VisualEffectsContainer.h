#pragma once
// Minimal form, to be completed by the visual effects subsystem: the shared colours, as far as the
// minion lifetime indicator reads them, and the team and king emblems of the score bars.
#include <memory>

#include "game/core/Singleton.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Sprite.h"

namespace VDR {

class VisualEffectsContainer : public engine::Behaviour {
public:
    engine::Color uiLifeTimeColor = engine::Color::grey;
    std::shared_ptr<engine::Sprite> teamRedEmblem = Emblem("TeamRedEmblem");
    std::shared_ptr<engine::Sprite> teamBlueEmblem = Emblem("TeamBlueEmblem");
    std::shared_ptr<engine::Sprite> kingRedEmblem = Emblem("KingRedEmblem");
    std::shared_ptr<engine::Sprite> kingBlueEmblem = Emblem("KingBlueEmblem");

    // The scene's container, else a new one kept across scene loads.
    static VisualEffectsContainer* GetInstance() {
        if (VisualEffectsContainer* c = FindSingleton(KeptInstance<VisualEffectsContainer>())) return c;
        KeptInstance<VisualEffectsContainer>() =
            CreateKeptObject<VisualEffectsContainer>("VisualEffectsContainer");
        return KeptInstance<VisualEffectsContainer>().Get();
    }

private:
    static std::shared_ptr<engine::Sprite> Emblem(const char* name) {
        return engine::Sprite::Create(std::make_shared<engine::Texture2D>(name, 64, 64), name);
    }
};

}  // namespace VDR
