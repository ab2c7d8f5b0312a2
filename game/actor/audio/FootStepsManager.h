#pragma once
// A walking character's footsteps: the clips' step, landing and roll events play sounds of the
// ground it stands on and leave dust and footprints on that ground. The ground is the scene's
// surface, or a surface zone's while the character is inside one.
#include <array>

#include "game/audio/FootStepData.h"
#include "game/audio/SoundData.h"
#include "game/core/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/ParticleSystem.h"

namespace engine {
class AudioSource;
}

namespace VDR {

class ActorAnimationManager;
class ComponentFinder;

class FootStepsManager : public engine::Behaviour {
public:
    static constexpr float kPrintDistance = 12;

    // Template fields.
    FootStepData footStepData;

    engine::Ref<ComponentFinder> componentFinder;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<ActorAnimationManager> animationManager;
    float baseVolume = 0;
    ClipRef lastClip;
    SurfaceType currentSurface{};
    SurfaceType sceneSurface{};
    float audibleDistanceSq = 0;
    float printDistance = kPrintDistance;  // squared once set up
    engine::Ref<engine::Transform> selfTransform;
    engine::Ref<engine::Transform> listener;
    std::array<engine::Ref<engine::Transform>, 4> footPoints{};
    int landings = 0;  // landing events received

    void Init(ComponentFinder& finder);
    void SetSurface(SurfaceType surface);
    virtual void StepEvent(const engine::AnimationEvent& event);
    void LandingEvent();
    void RollEvent();
    void RollMidEvent();
    void LeavePrint(int pointIndex);
    void EmitRollDust();

    void OnAnimationEvent(const engine::AnimationEvent& event) override;

protected:
    bool IsSetUp() const { return setUp_ && enabled(); }
    bool ListenerWithin(float distanceSq) const;
    bool PrintsAllowed() const;
    // Plays a clip once on the own source at the given source volume.
    void Play(const ClipRef& clip, float volume);

    engine::EmitParams dustParams_, printParams_;
    bool setUp_ = false;
};

}  // namespace VDR
