#pragma once
// The cameras carry the music's audio sources; the music manager takes them from the game camera,
// else from the menu camera, through these hooks (set where the session wires the UI). A hook
// answers false when its camera is not there.
#include "game/core/Hook.h"
#include "platform/engine/Object.h"

namespace engine {
class AudioSource;
}

namespace VDR {

struct MusicSources {
    engine::Ref<engine::AudioSource> regular, intense, stinger, ambient;

    VDR_HOOK(MusicSources, FromGameCamera, bool(MusicSources& out));
    VDR_HOOK(MusicSources, FromMenuCamera, bool(MusicSources& out));
};

}  // namespace VDR
