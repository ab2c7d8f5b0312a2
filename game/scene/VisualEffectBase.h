#pragma once
// Minimal form, to be completed with the visual effects: a timed effect on an object that ends it
// after `delay` + `lifeTime` seconds, by destroying it, handing it back to the object pool or
// switching it off. Re-armed whenever the object is switched on again.
#include <cstdint>

#include "platform/engine/Component.h"

namespace VDR {

enum class VisualEffectEndAction : std::int32_t { Destroy = 0, Recycle = 1, Disable = 2 };

class VisualEffectBase : public engine::Behaviour {
public:
    float delay = 0;
    float lifeTime = 1;
    float fadeTime = 0;
    VisualEffectEndAction endAction = VisualEffectEndAction::Destroy;

    float elapsed = 0;

    void OnEnable() override { elapsed = 0; }
    void Update() override;
};

}  // namespace VDR
