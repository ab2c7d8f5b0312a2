#include "game/audio/SoundData.h"

#include <algorithm>

#include "platform/engine/Fields.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/math/Random.h"

namespace VDR {

ClipRef RandomClip(const std::vector<ClipRef>& clips, int count) {
    const int n = std::min(count, static_cast<int>(clips.size()));
    if (n <= 0) return nullptr;
    return clips[static_cast<size_t>(engine::Random::Range(0, n))];
}

VDR_FIELD_RANGE(SfxData, sfxType, 0, 7);
VDR_FIELD_RANGE(SfxData, volumeScale, 0, 1);
VDR_FIELD_RANGE(SurfaceSoundsData, surfaceType, 0, 10);
VDR_FIELD_RANGE(SurfaceSoundsData, maxVolume, 0, 1);
VDR_FIELD_RANGE(MusicData, volumeScale, 0, 1);
VDR_FIELD_RANGE(RoarSoundsData, maxVolume, 0, 1);

}  // namespace VDR
