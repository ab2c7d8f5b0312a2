#pragma once
// Minimal form, to be completed by the settings subsystem: the player's sound and music volumes as
// levels of the master mixer's "soundsVol" and "musicVol".
#include <memory>
#include <string_view>

namespace engine {
class AudioMixer;
}

namespace VDR {

class SettingsManager {
public:
    static constexpr const char* kMixerName = "Master";
    // Server region preferences: the one chosen by hand (empty: automatic), and the multiplayer
    // client's best-region summary ("code;...").
    static constexpr std::string_view kManualRegionKey = "SERVER_REGION_MANUAL";
    static constexpr std::string_view kBestRegionKey = "SERVER_REGION_BEST";
    static constexpr float kSilentDecibels = -80;
    static constexpr float kMuteBelowDecibels = -25;

    // The master mixer with its two exposed levels at 0 dB.
    static std::shared_ptr<engine::AudioMixer> MasterMixer();
    // Volume 0 to 1 (clamped) as 20 log10(v) dB; below -25 dB the level is -80 dB and the sound
    // (music) is off.
    static void SetSoundVolume(float volume);
    static void SetMusicVolume(float volume);
    static bool soundsOn();
    static bool musicOn();
    // Aim assistance: 0 always, 1 not for melee attacks, 2 never (stored under "AUTO_AIM_MODE").
    static int AutoAimMode();

    // The static-stick setting ("STATIC_JOYSTICK", int above 0 for static); false until loaded.
    static inline bool staticJoystickOn = false;
    static constexpr std::string_view kStaticJoystickKey = "STATIC_JOYSTICK";
    static void LoadStaticJoystick();
    // The settings screen's toggle: the field, then StaticJoystickChanged, then the stored value.
    static void SetStaticJoystick(bool on);

private:
    static float ToDecibels(float volume, bool& on);
};

}  // namespace VDR
