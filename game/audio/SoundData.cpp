#include "game/audio/SoundData.h"

#include <algorithm>

#include "platform/engine/math/Random.h"

namespace VDR {

ClipRef RandomClip(const std::vector<ClipRef>& clips, int count) {
    const int n = std::min(count, static_cast<int>(clips.size()));
    if (n <= 0) return nullptr;
    return clips[static_cast<size_t>(engine::Random::Range(0, n))];
}

}  // namespace VDR
