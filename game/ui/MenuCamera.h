#pragma once
// Minimal form, to be completed by the input, controls and camera subsystem: the menu camera as
// the music finds its two sources on it.
#include "game/core/Singleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/audio/AudioSource.h"

namespace VDR {

class MenuCamera : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> regularMusicSource, intenseMusicSource;

    static MenuCamera* GetInstance() { return FindSingleton(KeptInstance<MenuCamera>()); }
};

}  // namespace VDR
