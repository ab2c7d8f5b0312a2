/*
 * Plays a random step clip when an animation raises StepEvent. Init, run from Awake, keeps the
 * character's own transform and the listener's; each event must then pass a blend weight check and
 * a distance check before a clip is drawn and played.
 */
#include "game/audio/FootStepsManagerLite.h"

#include <algorithm>

#include "platform/engine/Fields.h"
#include "platform/engine/anim/AnimationEvent.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Camera.h"

namespace VDR {

void FootStepsManagerLite::Init() {
    selfTransform = transform();
    engine::Camera* camera = engine::Camera::main();
    // Without a main camera the character is its own listener: the distance is 0 and the steps
    // always count as audible.
    listener = camera ? camera->transform() : transform();
}

void FootStepsManagerLite::StepEvent(const engine::AnimationEvent& event) {
    // Blended clips each raise their own events; in a 0.7 to 0.3 blend only the stronger one is
    // heard.
    if (event.animatorClipInfo.weight < 0.5f) return;
    const engine::Transform* self = selfTransform.TryGet();
    const engine::Transform* ear = listener.TryGet();
    if (!self || (ear && (self->position() - ear->position()).sqrMagnitude() > kAudibleDistanceSq)) return;
    // The list's real size bounds the draw, whatever the stored count says.
    const int count = std::min(surfaceSoundsData.stepSoundsArrayLength > 0
                                   ? surfaceSoundsData.stepSoundsArrayLength
                                   : static_cast<int>(surfaceSoundsData.stepSounds.size()),
                               static_cast<int>(surfaceSoundsData.stepSounds.size()));
    const ClipRef clip = RandomClip(surfaceSoundsData.stepSounds, count);
    engine::AudioSource* source = audioSource.TryGet();
    if (!clip || !source) return;
    lastClip = clip;
    source->SetVolume(surfaceSoundsData.maxVolume);
    source->PlayOneShot(clip);
}

void FootStepsManagerLite::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "StepEvent") StepEvent(event);
}

VDR_COMPONENT(FootStepsManagerLite, surfaceSoundsData, audioSource);

}  // namespace VDR
