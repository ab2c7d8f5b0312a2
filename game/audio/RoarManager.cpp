/*
 * Turns RoarEvent animation events into occasional roars, checking the interval, then the chance,
 * then drawing a clip. Init has to run first, as it finds the audio source on the same object.
 */
#include "game/audio/RoarManager.h"

#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/anim/AnimationEvent.h"
#include "platform/engine/audio/AudioSource.h"

namespace VDR {

void RoarManager::Init(ComponentFinder& /*finder*/) {
    audioSource = GetComponent<engine::AudioSource>();
}

void RoarManager::RoarEvent() {
    if (!hasRoarSounds) return;
    const float now = engine::Time::time();
    // As lastRoarTime starts at 0, an interval of 2 also keeps the first 2 s of game time quiet.
    if (now < lastRoarTime + roarMinInterval) return;
    // A lost draw leaves lastRoarTime alone, so the next event may try again.
    if (SoundRandom().value() > roarChance) return;
    // An empty roar list has nothing to play; the interval is not restarted for it.
    ClipRef clip = RandomClip(roarSoundsData.roarSounds, static_cast<int>(roarSoundsData.roarSounds.size()));
    if (!clip) return;
    lastRoarTime = now;
    lastRoarClip = clip;
    if (engine::AudioSource* source = audioSource.TryGet())
        source->PlayOneShot(clip, roarSoundsData.maxVolume);
}

void RoarManager::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "RoarEvent") RoarEvent();
}

VDR_COMPONENT(RoarManager, hasRoarSounds, roarSoundsData, roarMinInterval, roarChance);
VDR_FIELD_RANGE(RoarManager, roarMinInterval, 0, 3600);
VDR_FIELD_RANGE(RoarManager, roarChance, 0, 1);

}  // namespace VDR
