#pragma once
// The cameras carry the music's audio sources; the music manager takes them from the game camera,
// else from the menu camera, through these hooks (set where the session wires the UI). A hook
// answers false when its camera is not there.
#include "platform/engine/Object.h"

namespace engine {
class AudioSource;
}

namespace VDR {

struct MusicSources {
    engine::Ref<engine::AudioSource> regular, intense, stinger, ambient;

    static inline bool (*fromGameCamera)(MusicSources& out) = nullptr;
    static inline bool (*fromMenuCamera)(MusicSources& out) = nullptr;
};

}  // namespace VDR
