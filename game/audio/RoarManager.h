#pragma once
// A roaring character: the clips' "RoarEvent" plays a random roar, at most once per interval and
// only with the given chance.
#include "game/audio/SoundData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class AudioSource;
}

namespace VDR {

class ComponentFinder;

class RoarManager : public engine::Component {
public:
    bool hasRoarSounds = false;  // without roar sounds the character never roars
    RoarSoundsData roarSoundsData;
    float roarMinInterval = 2;
    float roarChance = 0.5f;

    engine::Ref<engine::AudioSource> audioSource;
    float lastRoarTime = 0;
    ClipRef lastRoarClip;

    void Init(ComponentFinder& finder);
    void RoarEvent();
    void OnAnimationEvent(const engine::AnimationEvent& event) override;
};

}  // namespace VDR
