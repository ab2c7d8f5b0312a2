#pragma once
// Step sounds only, from one fixed surface record, for characters without the actor set-up.
#include "game/audio/SoundData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {
class AudioSource;
}

namespace VDR {

class FootStepsManagerLite : public engine::Component {
public:
    static constexpr float kAudibleDistanceSq = 12 * 12;

    SurfaceSoundsData surfaceSoundsData;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Transform> selfTransform;
    engine::Ref<engine::Transform> listener;
    ClipRef lastClip;

    void Awake() override { Init(); }
    void Init();
    void StepEvent(const engine::AnimationEvent& event);
    void OnAnimationEvent(const engine::AnimationEvent& event) override;
};

}  // namespace VDR
