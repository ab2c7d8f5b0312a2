#include "game/services/SettingsManager.h"

#include <cmath>

#include "game/core/EventsManager.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {

namespace {
struct Flags {
    bool sounds = true;
    bool music = true;
};
Flags& State() {
    static Flags flags;
    static const bool reset = engine::Runtime::OnReset([] {
        flags = {};
        SettingsManager::staticJoystickOn = false;
    });
    (void)reset;
    return flags;
}
}  // namespace

std::shared_ptr<engine::AudioMixer> SettingsManager::MasterMixer() {
    return engine::AudioMixer::Get(kMixerName, {{"musicVol", 0.0f}, {"soundsVol", 0.0f}});
}

float SettingsManager::ToDecibels(float volume, bool& on) {
    // NaN or out of range from a stored preference must not reach the mixer.
    const float v = std::isfinite(volume) ? std::fmin(std::fmax(volume, 0.0f), 1.0f) : 0.0f;
    const float db = v > 0 ? 20.0f * std::log10(v) : kSilentDecibels;
    on = !(db < kMuteBelowDecibels);
    return on ? db : kSilentDecibels;
}

void SettingsManager::SetSoundVolume(float volume) {
    const float db = ToDecibels(volume, State().sounds);
    MasterMixer()->SetFloat("soundsVol", db);
}

void SettingsManager::SetMusicVolume(float volume) {
    const float db = ToDecibels(volume, State().music);
    MasterMixer()->SetFloat("musicVol", db);
}

bool SettingsManager::soundsOn() {
    return State().sounds;
}
bool SettingsManager::musicOn() {
    return State().music;
}

int SettingsManager::AutoAimMode() {
    return engine::Prefs::GetInt("AUTO_AIM_MODE", 0);
}

void SettingsManager::LoadStaticJoystick() {
    State();  // a clean world clears the flag too
    staticJoystickOn = engine::Prefs::GetInt(kStaticJoystickKey, 0) > 0;
}

void SettingsManager::SetStaticJoystick(bool on) {
    State();
    staticJoystickOn = on;
    EventsManager::RaiseStaticJoystickChanged(on);
    engine::Prefs::SetInt(kStaticJoystickKey, on ? 1 : 0);
    engine::Prefs::Save();
}

}  // namespace VDR
