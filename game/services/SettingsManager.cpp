#include "game/services/SettingsManager.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/audio/SoundsContainer.h"
#include "game/core/EventsManager.h"
#include "game/core/GameUtils.h"
#include "game/core/ServiceHooks.h"
#include "game/core/StoredValues.h"
#include "game/localization/LocalizationManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/QualitySettings.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Slider.h"

namespace VDR {

const std::array<std::string_view, 9> SettingsManager::regionLabels = {
    "EUROPE",    "NORTH AMERICA", "SOUTH AMERICA", "RUSSIA", "SOUTHEAST ASIA",
    "EAST ASIA", "AUSTRALIA",     "INDIA",         "AUTO"};
const std::array<std::string_view, 8> SettingsManager::regionCodes = {"eu",   "us", "sa", "ru",
                                                                      "asia", "kr", "au", "in"};
const std::array<std::string_view, 4> SettingsManager::maxFpsLabels = {"30", "60", "90", "120"};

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
        SettingsManager::currentLookSensitivity = 0;
        SettingsManager::currentMusicVolume = 0;
        SettingsManager::currentSoundsVolume = 0;
        SettingsManager::currentGraphicsQuality = 0;
        SettingsManager::currentMaxFpsMode = 0;
        SettingsManager::currentAutoAimMode = 0;
    });
    (void)reset;
    return flags;
}

// Volumes and the sensitivity are sliders from 0 to 1.
float ReadFloat(std::string_view key, float def) {
    return StoredValues::Float(key, def, 0, 1);
}
void Store(std::string_view key, int v) {
    engine::Prefs::SetInt(key, v);
    engine::Prefs::Save();
}
void StoreFloat(std::string_view key, float v) {
    engine::Prefs::SetFloat(key, v);
    engine::Prefs::Save();
}
}  // namespace

namespace {
// The engine's four quality presets from content; a file that does not read keeps the built-ins.
void LoadQualityPresets() {
    const auto path = engine::Paths::ContentDir() / "settings" / "quality.json";
    try {
        const nlohmann::json j = engine::LoadJsonFile(path, 3);
        std::vector<engine::QualityPreset> presets;
        for (const auto& level : j.at("levels")) {
            engine::QualityPreset p;
            p.name = level.at("name").get<std::string>();
            p.shadowDistance = level.at("shadowDistance").get<float>();
            p.antiAliasing = level.at("antiAliasing").get<int>();
            p.lodBias = level.at("lodBias").get<float>();
            if (!std::isfinite(p.shadowDistance) || p.shadowDistance < 0 || !std::isfinite(p.lodBias) ||
                p.lodBias <= 0 ||
                (p.antiAliasing != 0 && p.antiAliasing != 2 && p.antiAliasing != 4 && p.antiAliasing != 8))
                throw std::runtime_error("level '" + p.name + "' has a value out of range");
            presets.push_back(std::move(p));
        }
        if (!engine::QualitySettings::SetPresets(std::move(presets)))
            throw std::runtime_error("'levels' must hold exactly four presets");
    } catch (const std::exception& e) {
        engine::Debug::LogAlways(engine::LogType::Error,
                                 path.string() + ": " + e.what() + "; built-in presets used");
    }
}
}  // namespace

void SettingsManager::LoadStored() {
    State();
    LoadQualityPresets();
    // The graphics index is any dropdown entry; ApplyQualityLevel maps one beyond the levels.
    currentGraphicsQuality = StoredGraphicsQuality();
    currentSoundsVolume = ReadFloat(soundsVolumeKey, 1.0f);
    currentMusicVolume = ReadFloat(musicVolumeKey, 1.0f);
    currentMaxFpsMode = StoredValues::Int(maxFpsModeKey, 1, 0, int(maxFpsLabels.size()) - 1);
    currentAutoAimMode = AutoAimMode();
    currentLookSensitivity = ReadFloat(lookSensitivityKey, 0.5f);
    LoadStaticJoystick();
    const std::string manual = engine::Prefs::GetString(kManualRegionKey);
    if (!manual.empty() && RegionIndexOf(manual) == kAutoRegion) {
        engine::Debug::LogAlways(engine::LogType::Warning, "prefs: stored '" + std::string(kManualRegionKey) +
                                                               "' names no region; the default is used");
        engine::Prefs::SetString(kManualRegionKey, "");
        engine::Prefs::Save();
    }
    ApplyQualityLevel(currentGraphicsQuality);
    ApplyMaxFps(currentMaxFpsMode);
    ApplySoundsVolume(currentSoundsVolume);
    ApplyMusicVolume(currentMusicVolume);
}

void SettingsManager::Awake() {
    State();
    if (!masterMixer) masterMixer = MasterMixer();
    if (auto* b = controlsSettingsButton.TryGet())
        b->onClick.AddListener([this] { OnControlsSettingsClicked(); });
    if (auto* d = regionDropdown.TryGet()) d->AddOptions({regionLabels.begin(), regionLabels.end()});
    auto addNames = [](engine::Dropdown* d, const std::vector<std::string>& keys) {
        if (!d) return;
        std::vector<std::string> names;
        for (const auto& key : keys) names.push_back(LocalizationManager::Translate(key).value_or(""));
        d->AddOptions(names);
    };
    addNames(graphicsDropdown.TryGet(), graphicsListData);
    if (auto* d = maxFpsDropdown.TryGet()) d->AddOptions({maxFpsLabels.begin(), maxFpsLabels.end()});
    addNames(autoAimDropdown.TryGet(), autoAimListData);
    manualRegion = engine::Prefs::GetString(kManualRegionKey);
    if (manualRegion->empty()) manualRegion.reset();

    if (auto* d = graphicsDropdown.TryGet())
        d->onValueChanged.AddListener([this](int i) { OnGraphicsDropdownChanged(i); });
    if (auto* d = regionDropdown.TryGet())
        d->onValueChanged.AddListener([this](int i) { OnRegionDropdownChanged(i); });
    if (auto* d = maxFpsDropdown.TryGet())
        d->onValueChanged.AddListener([this](int i) { OnMaxFpsDropdownChanged(i); });
    if (auto* d = autoAimDropdown.TryGet())
        d->onValueChanged.AddListener([this](int i) { OnAutoAimDropdownChanged(i); });
    if (auto* s = volumeSoundsSlider.TryGet())
        s->onValueChanged.AddListener([this](float v) { OnSoundsVolumeChanged(v); });
    if (auto* s = volumeMusicSlider.TryGet())
        s->onValueChanged.AddListener([this](float v) { OnMusicVolumeChanged(v); });
    if (auto* s = lookSensitivitySlider.TryGet())
        s->onValueChanged.AddListener([this](float v) { OnLookSensitivityChanged(v); });
    if (auto* t = staticJoystickToggle.TryGet())
        t->onValueChanged.AddListener([this](bool on) { OnStaticJoystickToggled(on); });

    // The store applied these at start-up; the screen only shows them, so nothing is stored or
    // applied again by showing.
    if (auto* d = graphicsDropdown.TryGet()) d->SetValueWithoutNotify(currentGraphicsQuality);
    if (regionDropdown.TryGet()) InitRegionDropdown();
    if (auto* d = maxFpsDropdown.TryGet()) d->SetValueWithoutNotify(currentMaxFpsMode);
    if (auto* d = autoAimDropdown.TryGet()) d->SetValueWithoutNotify(currentAutoAimMode);
    if (auto* s = lookSensitivitySlider.TryGet()) s->SetValueWithoutNotify(currentLookSensitivity);
    if (auto* s = volumeSoundsSlider.TryGet()) s->SetValueWithoutNotify(currentSoundsVolume);
    if (auto* s = volumeMusicSlider.TryGet()) s->SetValueWithoutNotify(currentMusicVolume);
    if (auto* t = staticJoystickToggle.TryGet()) t->SetIsOnWithoutNotify(staticJoystickOn);
    for (auto* d : {graphicsDropdown.TryGet(), maxFpsDropdown.TryGet(), autoAimDropdown.TryGet()})
        if (d) d->RefreshShownValue();
    StartCoroutine(ApplyVolumesNextFrame());
}

engine::Coroutine SettingsManager::ApplyVolumesNextFrame() {
    co_await engine::NextFrame{};
    ApplySoundsVolume(currentSoundsVolume);
    ApplyMusicVolume(currentMusicVolume);
}

void SettingsManager::OnGraphicsDropdownChanged(int index) {
    currentGraphicsQuality = index;
    Store(graphicsQualityKey, index);
    ApplyQualityLevel(index);
}

void SettingsManager::ApplyQualityLevel(int index) {
    engine::QualitySettings::SetQualityLevel(index >= 0 && index <= 3 ? index : 2, false);
    EventsManager::RaiseGraphicsQualityChanged(index);
}

void SettingsManager::OnMaxFpsDropdownChanged(int index) {
    currentMaxFpsMode = index;
    Store(maxFpsModeKey, index);
    ApplyMaxFps(index);
}

void SettingsManager::ApplyMaxFps(int index) {
    // Outside the table the program sets no cap of its own (the engine's -1).
    engine::Application::SetTargetFrameRate(index >= 0 && index <= 3 ? 30 * (index + 1) : -1);
}

void SettingsManager::OnAutoAimDropdownChanged(int index) {
    currentAutoAimMode = index;
    Store(autoAimModeKey, index);
}

void SettingsManager::OnLookSensitivityChanged(float value) {
    currentLookSensitivity = value;
    StoreFloat(lookSensitivityKey, value);
}

void SettingsManager::OnSoundsVolumeChanged(float value) {
    currentSoundsVolume = value;
    StoreFloat(soundsVolumeKey, value);
    ApplySoundsVolume(value);
}

void SettingsManager::OnMusicVolumeChanged(float value) {
    currentMusicVolume = value;
    StoreFloat(musicVolumeKey, value);
    ApplyMusicVolume(value);
}

void SettingsManager::OnStaticJoystickToggled(bool on) {
    SetStaticJoystick(on);
}

void SettingsManager::SetStaticJoystick(bool on) {
    State();  // a clean world clears the flag too
    staticJoystickOn = on;
    // The joystick hears of it before the key holds it.
    EventsManager::RaiseStaticJoystickChanged(on);
    Store(staticJoystickKey, on ? 1 : 0);
}

void SettingsManager::LoadStaticJoystick() {
    State();
    staticJoystickOn = StoredValues::Flag(staticJoystickKey, false);
}

void SettingsManager::OnControlsSettingsClicked() {
    if (ServiceHooks::openControlsPanel) ServiceHooks::openControlsPanel();
    if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlayClick(false);
}

float SettingsManager::ToDecibels(float volume) {
    const float v = std::isfinite(volume) ? std::fmin(std::fmax(volume, 0.0f), 1.0f) : 0.0f;
    const float db = v > 0 ? 20.0f * std::log10(v) : kSilentDecibels;
    return db < kMuteBelowDecibels ? kSilentDecibels : db;
}

void SettingsManager::ApplySoundsVolume(float value) {
    const float db = ToDecibels(value);
    State().sounds = db != kSilentDecibels;
    MasterMixer()->SetFloat(kSoundsLevel, db);
}

void SettingsManager::ApplyMusicVolume(float value) {
    const float db = ToDecibels(value);
    State().music = db != kSilentDecibels;
    MasterMixer()->SetFloat(kMusicLevel, db);
}

int SettingsManager::RegionIndexOf(const std::optional<std::string>& text) {
    if (!text) return kAutoRegion;
    const std::string head = GameUtils::GetFirstSemicolonField(*text).value_or("");
    for (std::size_t i = 0; i < regionCodes.size(); ++i)
        if (regionCodes[i] == head) return static_cast<int>(i);
    return kAutoRegion;
}

std::optional<std::string> SettingsManager::RegionCodeOf(int index) {
    if (index < 0 || index >= static_cast<int>(regionCodes.size())) return std::nullopt;
    return std::string(regionCodes[index]);
}

void SettingsManager::InitRegionDropdown() {
    engine::Dropdown* d = regionDropdown.TryGet();
    if (!d) return;
    const std::string best = engine::Prefs::GetString(kBestRegionKey);
    int index = kAutoRegion;
    if (!best.empty()) {
        index = RegionIndexOf(best);
        std::vector<engine::OptionData> options = d->options();
        if (index < static_cast<int>(options.size())) {
            options[index].text += " (AUTO)";
            d->ClearOptions();
            d->AddOptionData(options);
        }
    }
    if (!manualRegion) {
        d->SetValueWithoutNotify(index);
        if (best.empty()) {
            d->RefreshShownValue();
            return;
        }
    } else {
        index = RegionIndexOf(manualRegion);
        d->SetValueWithoutNotify(index);
    }
    d->RefreshShownValue();
}

void SettingsManager::OnRegionDropdownChanged(int index) {
    std::optional<std::string> code;
    if (index != kAutoRegion) {
        code = RegionCodeOf(index);
        if (code && code == GameUtils::GetFirstSemicolonField(engine::Prefs::GetString(kBestRegionKey)))
            code.reset();
    }
    engine::Prefs::SetString(kManualRegionKey, code.value_or(""));
    engine::Prefs::Save();
}

// Declared at load, so a file's route is checked against them before any mixer is made.
[[maybe_unused]] static const bool kMasterLevels = engine::AudioMixer::DeclareLevels(
    SettingsManager::kMixerName, {SettingsManager::kMusicLevel, SettingsManager::kSoundsLevel});

std::shared_ptr<engine::AudioMixer> SettingsManager::MasterMixer() {
    return engine::AudioMixer::Get(kMixerName, {{kMusicLevel, 0.0f}, {kSoundsLevel, 0.0f}});
}

bool SettingsManager::soundsOn() {
    return State().sounds;
}
bool SettingsManager::musicOn() {
    return State().music;
}

int SettingsManager::AutoAimMode() {
    // The store and the screen write the key with the member; a test may set the key alone.
    return StoredValues::Int(autoAimModeKey, 0, 0, 2);
}

int SettingsManager::StoredGraphicsQuality() {
    // The graphics index is any dropdown entry; ApplyQualityLevel maps one beyond the levels.
    return StoredValues::Int(graphicsQualityKey, 2, 0, 63);
}

VDR_COMPONENT(SettingsManager, controlsSettingsButton, graphicsDropdown, regionDropdown, maxFpsDropdown,
              autoAimDropdown, volumeSoundsSlider, volumeMusicSlider, lookSensitivitySlider,
              staticJoystickToggle, masterMixer, graphicsListData, autoAimListData);
VDR_REQUIRED_REFS(SettingsManager, maxFpsDropdown, autoAimDropdown, volumeSoundsSlider, volumeMusicSlider,
                  lookSensitivitySlider, staticJoystickToggle);

}  // namespace VDR
