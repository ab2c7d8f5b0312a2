/*
 * Holds the random stream behind the sound choices, the clip draw that uses it and the allowed
 * ranges of the sound records' fields.
 */
#include "game/audio/SoundData.h"

#include <algorithm>

#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioClip.h"

namespace VDR {

namespace {
constexpr int kSoundSeed = 0x536e64;
}

OwnRandomStream& SoundRandom() {
    static OwnRandomStream stream(kSoundSeed);
    // The static registers the callback once, on the first call; each reset then restarts the same
    // sequence.
    static const bool resetRegistered = engine::Runtime::OnReset([] { stream.Reseed(kSoundSeed); });
    (void)resetRegistered;
    return stream;
}

ClipRef RandomClip(const std::vector<ClipRef>& clips, int count) {
    const int n = std::min(count, static_cast<int>(clips.size()));
    if (n <= 0) return nullptr;
    // The upper bound is left out: three clips give indexes 0 to 2.
    return clips[static_cast<size_t>(SoundRandom().Range(0, n))];
}

VDR_FIELD_RANGE(SfxData, sfxType, 0, 7);
VDR_FIELD_RANGE(SfxData, volumeScale, 0, 1);
VDR_FIELD_RANGE(SurfaceSoundsData, surfaceType, 0, 10);
VDR_FIELD_RANGE(SurfaceSoundsData, maxVolume, 0, 1);
VDR_FIELD_RANGE(MusicData, volumeScale, 0, 1);
VDR_FIELD_RANGE(RoarSoundsData, maxVolume, 0, 1);

}  // namespace VDR
