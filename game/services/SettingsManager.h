#pragma once
// The player's settings: graphics quality, server region, frame-rate cap, auto-aim, sound and music
// volumes, look sensitivity and the static joystick, kept in stored preferences and held in the
// static members below for everyone to read. LoadStored (start-up) reads and applies them without
// any screen; the settings screen's component only shows and edits them.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/system/QualitySettings.h"

namespace engine {
class AudioMixer;
class Button;
class Dropdown;
class Slider;
class Toggle;
}  // namespace engine

namespace VDR {

class SettingsManager : public engine::Behaviour {
public:
    static constexpr const char* kMixerName = "Master";
    // Its two levels, the music and the sounds sliders': every audio source in content names one.
    static constexpr const char* kMusicLevel = "musicVol";
    static constexpr const char* kSoundsLevel = "soundsVol";
    // Server region preferences: the one chosen by hand (empty: automatic), and the multiplayer
    // client's best-region summary ("code;...").
    static constexpr std::string_view kManualRegionKey = "PUNCloudManualRegion";
    static constexpr std::string_view kBestRegionKey = "PUNCloudBestRegion";
    static constexpr float kSilentDecibels = -80;
    static constexpr float kMuteBelowDecibels = -25;
    static constexpr int kAutoRegion = 8;

    // Inspector fields of the settings screen.
    engine::Ref<engine::Button> controlsSettingsButton;
    engine::Ref<engine::Dropdown> graphicsDropdown;
    engine::Ref<engine::Dropdown> regionDropdown;
    engine::Ref<engine::Dropdown> maxFpsDropdown;
    engine::Ref<engine::Dropdown> autoAimDropdown;
    engine::Ref<engine::Slider> volumeSoundsSlider;
    engine::Ref<engine::Slider> volumeMusicSlider;
    engine::Ref<engine::Slider> lookSensitivitySlider;
    engine::Ref<engine::Toggle> staticJoystickToggle;
    std::shared_ptr<engine::AudioMixer> masterMixer;
    // Localization keys of the dropdowns' entries, in level and mode order.
    std::vector<std::string> graphicsListData;
    std::vector<std::string> autoAimListData;

    static inline bool staticJoystickOn = false;
    static inline float currentLookSensitivity = 0;
    static inline float currentMusicVolume = 0;
    static inline float currentSoundsVolume = 0;
    static inline int currentGraphicsQuality = 0;
    static inline int currentMaxFpsMode = 0;
    static inline int currentAutoAimMode = 0;
    static constexpr std::string_view graphicsQualityKey = "graphicsQuality";
    // The stored graphics index, checked as the screen's dropdown writes it.
    static int StoredGraphicsQuality();
    static constexpr std::string_view manualRegionKey = kManualRegionKey;
    static constexpr std::string_view bestRegionKey = kBestRegionKey;

    static constexpr std::string_view autoAimModeKey = "AUTO_AIM_MODE";
    static constexpr std::string_view lookSensitivityKey = "lookSensitivity";
    static constexpr std::string_view staticJoystickKey = "STATIC_JOYSTICK";
    static constexpr std::string_view soundsVolumeKey = "soundsVolume";
    static constexpr std::string_view musicVolumeKey = "musicVolume";
    static constexpr std::string_view maxFpsModeKey = "maxFpsMode";
    static const std::array<std::string_view, 9> regionLabels;
    static const std::array<std::string_view, 8> regionCodes;
    static const std::array<std::string_view, 4> maxFpsLabels;

    // Start-up: every stored setting into the statics, and quality, frame-rate cap and volumes
    // applied to the engine. Out-of-range stored values are told on stderr and read as defaults.
    static void LoadStored();
    // The four quality presets of content/settings/quality.json; every problem (naming the file,
    // the level and the field) in `problems`, and none returned when there is one.
    static std::vector<engine::QualityPreset> ReadQualityPresets(std::vector<std::string>& problems);

    void Awake() override;

    void OnGraphicsDropdownChanged(int index);
    void OnRegionDropdownChanged(int index);
    void OnMaxFpsDropdownChanged(int index);
    void OnAutoAimDropdownChanged(int index);
    void OnSoundsVolumeChanged(float value);
    void OnMusicVolumeChanged(float value);
    void OnLookSensitivityChanged(float value);
    void OnStaticJoystickToggled(bool on);
    void OnControlsSettingsClicked();

    static void ApplyQualityLevel(int index);
    static void ApplyMaxFps(int index);
    static void ApplySoundsVolume(float value);
    static void ApplyMusicVolume(float value);
    void InitRegionDropdown();
    static int RegionIndexOf(const std::optional<std::string>& text);
    static std::optional<std::string> RegionCodeOf(int index);

    // Volume 0 to 1 (clamped; NaN as 0) as 20 log10(v) dB; below -25 dB (and for 0) -80 dB, off.
    static float ToDecibels(float volume);

    // The mixer the volume sliders drive, and whether each level is above off.
    static std::shared_ptr<engine::AudioMixer> MasterMixer();
    static bool soundsOn();
    static bool musicOn();
    // Aim assistance: 0 always, 1 left to the weapon or ability, 2 never.
    static int AutoAimMode();

    // The static-stick setting read again (the stick at its start) and set as the screen's toggle
    // sets it: the field, then StaticJoystickChanged, then the stored value.
    static void LoadStaticJoystick();
    static void SetStaticJoystick(bool on);

private:
    engine::Coroutine ApplyVolumesNextFrame();
    std::optional<std::string> manualRegion;
};

}  // namespace VDR
