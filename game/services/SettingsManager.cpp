/*
 * Turns stored player preferences into static values, pushes them to the engine's quality,
 * frame-rate and audio systems, and binds them to a settings screen. LoadStored runs first: it
 * reads and checks the keys, fills the statics and applies them. Awake later fills the dropdowns,
 * hooks up the change handlers and shows the statics. A handler for a dropdown other than the
 * region's, or for a slider, updates its static, saves the key and then applies the value where
 * there is something to apply. The region is kept only as a preference string, with no static of
 * its own. Whether sounds and music count as on lives in a file-local state, which also resets the
 * statics when the runtime is reset.
 */
#include "game/services/SettingsManager.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/audio/SoundsContainer.h"
#include "game/core/EventsManager.h"
#include "game/core/GameUtils.h"
#include "game/core/ServiceHooks.h"
#include "game/core/StoredValues.h"
#include "game/data/RecordReader.h"
#include "game/localization/ContentError.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizationRecords.h"
#include "platform/engine/Fields.h"
#include "platform/engine/RequiredFields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/QualitySettings.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Slider.h"

namespace VDR {

// An index here is the dropdown's entry and also the position in regionCodes: entry 4, SOUTHEAST
// ASIA, goes with "asia". AUTO has to stay last, at kAutoRegion (8), because it has no code of its
// own. Reorder both tables together.
const std::array<std::string_view, 9> SettingsManager::regionLabels = {
    "EUROPE",    "NORTH AMERICA", "SOUTH AMERICA", "RUSSIA", "SOUTHEAST ASIA",
    "EAST ASIA", "AUSTRALIA",     "INDIA",         "AUTO"};
const std::array<std::string_view, 8> SettingsManager::regionCodes = {"eu",   "us", "sa", "ru",
                                                                      "asia", "kr", "au", "in"};
// Entry i must read 30 * (i + 1), since ApplyMaxFps computes the cap from the index and never
// parses these labels.
const std::array<std::string_view, 4> SettingsManager::maxFpsLabels = {"30", "60", "90", "120"};

namespace {
// Both flags read true until the first ApplySoundsVolume or ApplyMusicVolume sets them from the
// slider value.
struct Flags {
    bool sounds = true;
    bool music = true;
};
// The first call registers the reset callback, once, through the function-local static. Code that
// fills the public statics calls this first, so that a reset can put them back. A new static
// setting needs a line in the callback too, or its value survives the reset.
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
// Saves at once, so a choice does not depend on some later save to be kept.
void Store(std::string_view key, int v) {
    engine::Prefs::SetInt(key, v);
    engine::Prefs::Save();
}
void StoreFloat(std::string_view key, float v) {
    engine::Prefs::SetFloat(key, v);
    engine::Prefs::Save();
}
}  // namespace

// Collects as many problems as it can in one pass instead of stopping at the first, and returns
// presets only when it added none.
std::vector<engine::QualityPreset> SettingsManager::ReadQualityPresets(std::vector<std::string>& problems) {
    static constexpr FieldRange kShadowDistance{0, 100000, "from 0 to 100000 metres"};
    static constexpr FieldRange kLodBias{0.01, 100, "from 0.01 to 100"};
    static constexpr FieldRange kAntiAliasing{0, 8, "0, 2, 4 or 8 samples"};
    // The caller's list may already hold problems from elsewhere; only those added after this
    // point make the result empty.
    const std::size_t before = problems.size();
    const auto path = engine::Paths::ContentDir() / "settings" / "quality.json";
    const std::string file = path.filename().string();
    const std::optional<nlohmann::json> doc = ReadDataFile(path, problems);
    if (!doc) return {};
    std::vector<engine::QualityPreset> presets;
    {
        // The readers live in this inner block, so they are gone before the problem count is
        // compared and whatever they report up to then is counted.
        RecordReader top(*doc, file, problems);
        const nlohmann::json* levels = top.List("levels");
        if (!levels || levels->size() != engine::QualitySettings::kLevels)
            top.Problem("levels must list exactly " + std::to_string(engine::QualitySettings::kLevels) +
                        " presets, lowest first");
        // A list of the wrong length is still read entry by entry, so its field problems are told
        // together with the wrong count. A missing list skips the loop.
        for (std::size_t i = 0; levels && i < levels->size(); ++i) {
            RecordReader rd((*levels)[i], file + ": levels[" + std::to_string(i) + "]", problems);
            engine::QualityPreset& p = presets.emplace_back();
            for (const char* field : {"name", "shadowDistance", "antiAliasing", "lodBias"})
                if (!rd.Has(field)) rd.Problem(std::string("no field ") + field);
            rd.Read("name", p.name);
            rd.Read("shadowDistance", p.shadowDistance, kShadowDistance);
            rd.Read("antiAliasing", p.antiAliasing, kAntiAliasing);
            rd.Read("lodBias", p.lodBias, kLodBias);
            // The range check alone would let 3 or 5 through, as both lie between 0 and 8; only
            // the four listed sample counts are accepted.
            if (p.antiAliasing != 0 && p.antiAliasing != 2 && p.antiAliasing != 4 && p.antiAliasing != 8)
                rd.Problem("field antiAliasing is " + std::to_string(p.antiAliasing) + ", must be " +
                           kAntiAliasing.says);
        }
    }
    // Presets read before a problem turned up are dropped as well, so a caller never gets a partly
    // read set.
    if (problems.size() != before) return {};
    return presets;
}

namespace {
// The engine's four quality presets from content; a file with problems keeps the built-ins, each
// problem said on stderr (the start-up check refuses such content before this runs).
void LoadQualityPresets() {
    std::vector<std::string> problems;
    std::vector<engine::QualityPreset> presets = SettingsManager::ReadQualityPresets(problems);
    for (const std::string& p : problems)
        engine::Debug::LogAlways(engine::LogType::Error, p + "; built-in presets used");
    if (problems.empty()) engine::QualitySettings::SetPresets(std::move(presets));
}

// The dropdowns' entries: one localization key per quality level or aim mode, each a known text.
std::string CheckListKeys(const std::vector<std::string>& keys, std::size_t count, const char* what) {
    // An empty result means the list is good. The count is checked first, because an entry's
    // position is the level or mode it selects; a list one short would leave the last one out of
    // reach.
    if (keys.size() != count)
        return "has " + std::to_string(keys.size()) + " entries, must have " + std::to_string(count) +
               ", one per " + what;
    const LocalizationRecords* texts = nullptr;
    try {
        texts = &LocalizationRecords::Get();
    } catch (const ContentError&) {
        return {};  // the texts' own check names what is wrong with them
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!texts->Find(keys[i]))
            return "entry " + std::to_string(i) + " names no localization record \"" + keys[i] + "\"";
    return {};
}
std::string CheckGraphicsList(const std::vector<std::string>& keys) {
    return CheckListKeys(keys, engine::QualitySettings::kLevels, "graphics quality level");
}
std::string CheckAutoAimList(const std::vector<std::string>& keys) {
    // The three modes are the values 0 to 2 that AutoAimMode accepts; the two must change
    // together.
    return CheckListKeys(keys, 3, "aim mode (always, left to the weapon, never)");
}
}  // namespace

// All values are read before any is applied, so a listener to the quality event raised below
// already finds every static filled.
void SettingsManager::LoadStored() {
    State();
    // Must come before ApplyQualityLevel below, so that the level is chosen with the content's
    // presets in place.
    LoadQualityPresets();
    // The graphics index is any dropdown entry; ApplyQualityLevel maps one beyond the levels.
    currentGraphicsQuality = StoredGraphicsQuality();
    currentSoundsVolume = ReadFloat(soundsVolumeKey, 1.0f);
    currentMusicVolume = ReadFloat(musicVolumeKey, 1.0f);
    // The default, 1, is the "60" entry; the upper bound follows the label table, now 3.
    currentMaxFpsMode = StoredValues::Int(maxFpsModeKey, 1, 0, int(maxFpsLabels.size()) - 1);
    currentAutoAimMode = AutoAimMode();
    currentLookSensitivity = ReadFloat(lookSensitivityKey, 0.5f);
    LoadStaticJoystick();
    const std::string manual = engine::Prefs::GetString(kManualRegionKey);
    // RegionIndexOf gives kAutoRegion for text whose first field is no known code. A stored "xx"
    // is therefore cleared to the empty string, which means automatic, while "eu" gives 0 and
    // stays.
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

// Options go in first, then the listeners, then the current values, so each value set has its
// entry to show. Every widget is tested before use, and a screen lacking one still sets up the
// rest.
void SettingsManager::Awake() {
    State();
    // A mixer already set on the component is kept. The volume methods do not read this field;
    // they call MasterMixer() themselves.
    if (!masterMixer) masterMixer = MasterMixer();
    if (auto* b = controlsSettingsButton.TryGet())
        b->onClick.AddListener([this] { OnControlsSettingsClicked(); });
    if (auto* d = regionDropdown.TryGet()) d->AddOptions({regionLabels.begin(), regionLabels.end()});
    auto addNames = [](engine::Dropdown* d, const std::vector<std::string>& keys) {
        if (!d) return;
        std::vector<std::string> names;
        // A key without a translation still adds an entry, a blank one, so the entries after it
        // keep their index.
        for (const auto& key : keys) names.push_back(LocalizationManager::Translate(key).value_or(""));
        d->AddOptions(names);
    };
    addNames(graphicsDropdown.TryGet(), graphicsListData);
    if (auto* d = maxFpsDropdown.TryGet()) d->AddOptions({maxFpsLabels.begin(), maxFpsLabels.end()});
    addNames(autoAimDropdown.TryGet(), autoAimListData);
    // An empty preference becomes no value at all, which is how InitRegionDropdown tells automatic
    // from a region chosen by hand.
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
    // Needs both the region labels and manualRegion from above. It refreshes its own dropdown,
    // which is why the loop below leaves that one out.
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

// Sets both levels again one frame after Awake. The statics are read after the wait, so a slider
// moved in between counts with its new value.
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

// An index outside 0 to 3 runs at level 2, but the event carries the index as given: 5 sets level
// 2 and raises 5. Listeners must be ready for numbers beyond the levels.
void SettingsManager::ApplyQualityLevel(int index) {
    engine::QualitySettings::SetQualityLevel(index >= 0 && index <= 3 ? index : 2, false);
    EventsManager::RaiseGraphicsQualityChanged(index);
}

void SettingsManager::OnMaxFpsDropdownChanged(int index) {
    currentMaxFpsMode = index;
    Store(maxFpsModeKey, index);
    ApplyMaxFps(index);
}

// Index 0 gives 30 frames per second, 1 gives 60 and 3 gives 120, in step with maxFpsLabels.
void SettingsManager::ApplyMaxFps(int index) {
    // Outside the table the program sets no cap of its own (the engine's -1).
    engine::Application::SetTargetFrameRate(index >= 0 && index <= 3 ? 30 * (index + 1) : -1);
}

// Nothing is pushed to the engine here. The static and the key are written together, so
// AutoAimMode, which reads the key, agrees with the static.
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

// The static is set before the event, so listeners may read it or take the argument. A listener
// that called LoadStaticJoystick would bring back the earlier stored value, as the key is written
// last.
void SettingsManager::SetStaticJoystick(bool on) {
    State();  // a clean world clears the flag too
    staticJoystickOn = on;
    // The joystick hears of it before the key holds it.
    EventsManager::RaiseStaticJoystickChanged(on);
    Store(staticJoystickKey, on ? 1 : 0);
}

// Only refreshes the static; no event is raised, so whoever calls this must read the field
// afterwards.
void SettingsManager::LoadStaticJoystick() {
    State();
    staticJoystickOn = StoredValues::Flag(staticJoystickKey, false);
}

// The click is played whether or not a panel hook is set.
void SettingsManager::OnControlsSettingsClicked() {
    if (ServiceHooks::openControlsPanel) ServiceHooks::openControlsPanel();
    if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlayClick(false);
}

// Infinite values count as 0, like NaN. A volume of 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives
// -20 dB; 0.05 comes to about -26 dB, under the -25 limit, and so becomes -80. The slider is thus
// silent below roughly 0.056, not just at 0.
float SettingsManager::ToDecibels(float volume) {
    const float v = std::isfinite(volume) ? std::fmin(std::fmax(volume, 0.0f), 1.0f) : 0.0f;
    const float db = v > 0 ? 20.0f * std::log10(v) : kSilentDecibels;
    return db < kMuteBelowDecibels ? kSilentDecibels : db;
}

void SettingsManager::ApplySoundsVolume(float value) {
    const float db = ToDecibels(value);
    // The exact float comparison works because ToDecibels returns the constant itself for silence,
    // and any other result is at least -25.
    State().sounds = db != kSilentDecibels;
    MasterMixer()->SetFloat(kSoundsLevel, db);
}

void SettingsManager::ApplyMusicVolume(float value) {
    const float db = ToDecibels(value);
    State().music = db != kSilentDecibels;
    MasterMixer()->SetFloat(kMusicLevel, db);
}

// Only the first field counts, so "us;..." gives 1. Absent, empty or unknown text gives
// kAutoRegion, so a caller cannot tell these cases apart by the result.
int SettingsManager::RegionIndexOf(const std::optional<std::string>& text) {
    if (!text) return kAutoRegion;
    const std::string head = GameUtils::GetFirstSemicolonField(*text).value_or("");
    for (std::size_t i = 0; i < regionCodes.size(); ++i)
        if (regionCodes[i] == head) return static_cast<int>(i);
    return kAutoRegion;
}

// The AUTO entry, 8, is one past the last code and so gives no value, as does a negative index.
std::optional<std::string> SettingsManager::RegionCodeOf(int index) {
    if (index < 0 || index >= static_cast<int>(regionCodes.size())) return std::nullopt;
    return std::string(regionCodes[index]);
}

// Marks the best region's label and selects an entry: the manual region if there is one, else the
// best region, else AUTO. With best "eu;..." and no manual choice, entry 0 reads "EUROPE (AUTO)"
// and is selected; with manual "us" the mark stays there but entry 1 is selected.
void SettingsManager::InitRegionDropdown() {
    engine::Dropdown* d = regionDropdown.TryGet();
    if (!d) return;
    const std::string best = engine::Prefs::GetString(kBestRegionKey);
    int index = kAutoRegion;
    if (!best.empty()) {
        index = RegionIndexOf(best);
        // The label is changed on a copy, since clearing the dropdown empties its own list before
        // the entries are added back.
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

// Stores the chosen code, or an empty string for automatic. Picking the region that is already the
// best one also counts as automatic: with best "eu;...", entry 0 stores "" and entry 1 stores
// "us". The screen still shows the same entry next time, because InitRegionDropdown selects the
// best region when there is no manual one.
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

// Both levels are passed at 0 dB, which is what ToDecibels gives for a full slider.
std::shared_ptr<engine::AudioMixer> SettingsManager::MasterMixer() {
    return engine::AudioMixer::Get(kMixerName, {{kMusicLevel, 0.0f}, {kSoundsLevel, 0.0f}});
}

bool SettingsManager::soundsOn() {
    return State().sounds;
}
bool SettingsManager::musicOn() {
    return State().music;
}

// Reads the preference on every call, not the static; a value outside 0 to 2 counts as 0.
int SettingsManager::AutoAimMode() {
    // The store and the screen write the key with the member; a test may set the key alone.
    return StoredValues::Int(autoAimModeKey, 0, 0, 2);
}

// The default, 2, is also the level ApplyQualityLevel falls back on. A stored 5 comes back as 5,
// so the dropdown keeps that entry while the engine runs at level 2.
int SettingsManager::StoredGraphicsQuality() {
    // The graphics index is any dropdown entry; ApplyQualityLevel maps one beyond the levels.
    return StoredValues::Int(graphicsQualityKey, 2, 0, 63);
}

VDR_COMPONENT(SettingsManager, controlsSettingsButton, graphicsDropdown, regionDropdown, maxFpsDropdown,
              autoAimDropdown, volumeSoundsSlider, volumeMusicSlider, lookSensitivitySlider,
              staticJoystickToggle, masterMixer, graphicsListData, autoAimListData);
// The check functions return an empty string for a good list and otherwise the words describing
// the problem.
VDR_REQUIRED_FIELD(SettingsManager, graphicsListData, CheckGraphicsList);
VDR_REQUIRED_FIELD(SettingsManager, autoAimListData, CheckAutoAimList);
// The controls button and the graphics and region dropdowns are not listed here; Awake passes over
// each of them when it is absent.
VDR_REQUIRED_REFS(SettingsManager, maxFpsDropdown, autoAimDropdown, volumeSoundsSlider, volumeMusicSlider,
                  lookSensitivitySlider, staticJoystickToggle);

}  // namespace VDR
