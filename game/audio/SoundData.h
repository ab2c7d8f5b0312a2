#pragma once
// The sound design records: one sound effect, the sounds of one kind of ground, a music track and
// a monster's roars. Shared design data; only indexing writes the surface clip counts.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/GameEnums.h"
#include "game/scene/OwnRandomStream.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/audio/AudioClip.h"

namespace VDR {

// Sound effect ids: 0 is silence; 5 an item saved in the armory, 6 the local player knocked down,
// 7 revived; 1 to 4 are chosen by notification types.
enum class SfxType : std::int32_t { None = 0 };

using ClipRef = std::shared_ptr<const engine::AudioClip>;

struct SfxData {
    SfxType sfxType = SfxType::None;
    ClipRef audioClip;
    float volumeScale = 1;
};
VDR_STRUCT(SfxData, sfxType, audioClip, volumeScale);

struct SurfaceSoundsData {
    SurfaceType surfaceType{};
    std::vector<ClipRef> landSounds;
    std::vector<ClipRef> stepSounds;
    float maxVolume = 1;
    int landSoundsArrayLength = 0;
    int stepSoundsArrayLength = 0;

    void Init() {
        landSoundsArrayLength = static_cast<int>(landSounds.size());
        stepSoundsArrayLength = static_cast<int>(stepSounds.size());
    }
};
VDR_STRUCT(SurfaceSoundsData, surfaceType, landSounds, stepSounds, maxVolume);

struct MusicData {
    ClipRef audioClip;
    float volumeScale = 1;
};
VDR_STRUCT(MusicData, audioClip, volumeScale);

struct RoarSoundsData {
    std::vector<ClipRef> roarSounds;
    float maxVolume = 1;
};
VDR_STRUCT(RoarSoundsData, roarSounds, maxVolume);

// The draws that choose what is heard: a stream of their own, reseeded with each reset, so that
// whether a sound plays (the listener near enough, a window's camera) never shifts the game's.
OwnRandomStream& SoundRandom();

// A clip of the list at a uniformly drawn index below `count` (clamped to the list); none for an
// empty list.
ClipRef RandomClip(const std::vector<ClipRef>& clips, int count);

}  // namespace VDR
