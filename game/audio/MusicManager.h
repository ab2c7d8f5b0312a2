#pragma once
// Minimal form, to be completed by the music and sound subsystem: the scene's music as a hit on
// the local player keeps it intense, and the shared sound effects.
#include "game/core/Singleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"

namespace VDR {

class MusicManager : public engine::Behaviour {
public:
    float intenseUntil = -1;  // game time until which the combat music holds

    static MusicManager* GetInstance() { return FindSingleton(KeptInstance<MusicManager>()); }
    void HoldIntense() { intenseUntil = engine::Time::time() + 5.0f; }
};

class SoundsContainer : public engine::Behaviour {
public:
    int lastSfx = 0;

    static SoundsContainer* GetInstance() { return FindSingleton(KeptInstance<SoundsContainer>()); }
    void PlaySfx(int soundId) {
        if (soundId != 0) lastSfx = soundId;
    }
};

}  // namespace VDR
