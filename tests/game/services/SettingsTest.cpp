/*
 * Follows each player setting from the stored preference to the place where it takes effect: the
 * quality level, the frame rate, the audio mixer or the region list. LoadStored applies the
 * preferences without any screen, and the settings screen then shows the same values and stores
 * each change. Both work on static values of the manager, so the tests restart or reset the
 * runtime between cases. Tests that need the screen build it from bare widgets instead of loading
 * the menu scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/core/EventsManager.h"
#include "game/services/SettingsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/QualitySettings.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "tests/game/data/DataFixture.h"

namespace VDR::test {
namespace {

class SettingsTest : public DataFixture {
protected:
    // Puts each control on an object of its own and returns a reference the screen's fields can
    // hold.
    template <class T>
    static engine::Ref<T> Widget(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }
    // The settings screen with every control; the store has run as start-up runs it.
    SettingsManager* Screen() {
        engine::GameObject* go = engine::GameObject::Create("Settings");
        // Inactive while the controls are attached: the screen fills its dropdowns and sliders
        // from the stored values when it is activated, and by then it needs all of them.
        go->SetActive(false);
        auto* s = go->AddComponent<SettingsManager>();
        s->regionDropdown = Widget<engine::Dropdown>("Region");
        s->regionDropdown->captionText = Widget<engine::Text>("Caption");
        s->maxFpsDropdown = Widget<engine::Dropdown>("Fps");
        s->autoAimDropdown = Widget<engine::Dropdown>("Aim");
        s->graphicsDropdown = Widget<engine::Dropdown>("Graphics");
        s->volumeSoundsSlider = Widget<engine::Slider>("Sounds");
        s->volumeMusicSlider = Widget<engine::Slider>("Music");
        s->lookSensitivitySlider = Widget<engine::Slider>("Look");
        s->staticJoystickToggle = Widget<engine::Toggle>("Joystick");
        go->SetActive(true);
        return s;
    }
    // Asks the mixer itself and not the manager's own volume, so a test sees whether the level was
    // really applied.
    static float Level(const char* parameter) {
        float db = 0;
        SettingsManager::MasterMixer()->GetFloat(parameter, db);
        return db;
    }
};

TEST_F(SettingsTest, FirstStartDefaultsAreInForceWithNoScreen) {
    SettingsManager::LoadStored();
    EXPECT_EQ(SettingsManager::currentGraphicsQuality, 2);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(SettingsManager::currentSoundsVolume, 1.0f);
    EXPECT_EQ(SettingsManager::currentMusicVolume, 1.0f);
    EXPECT_EQ(Level("soundsVol"), 0.0f);
    EXPECT_EQ(SettingsManager::currentMaxFpsMode, 1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(SettingsManager::currentAutoAimMode, 0);
    EXPECT_EQ(SettingsManager::currentLookSensitivity, 0.5f);
    EXPECT_FALSE(SettingsManager::staticJoystickOn);

    // Stored choices hold from the start, whether or not a screen ever opens.
    engine::Prefs::SetInt("graphicsQuality", 0);
    engine::Prefs::SetInt("maxFpsMode", 3);
    engine::Prefs::SetFloat("musicVolume", 0.5f);
    engine::Prefs::SetInt("STATIC_JOYSTICK", 5);
    Restart();
    SettingsManager::LoadStored();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(engine::Application::targetFrameRate(), 120);
    // Half volume in decibels: 20 * log10(0.5) = -6.0206.
    EXPECT_NEAR(Level("musicVol"), -6.0206f, 1e-3f);
    EXPECT_TRUE(SettingsManager::staticJoystickOn);

    // Bad stored values are told and read as defaults.
    engine::Prefs::SetFloat("soundsVolume", std::numeric_limits<float>::quiet_NaN());
    // There are four frame rate modes, 0 to 3, so 9 is refused and the default mode 1 brings back
    // 60.
    engine::Prefs::SetInt("maxFpsMode", 9);
    Restart();
    logs.clear();
    SettingsManager::LoadStored();
    EXPECT_EQ(SettingsManager::currentSoundsVolume, 1.0f);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    // One line for each of the two bad values, and none for the good ones still stored.
    EXPECT_EQ(logs.size(), 2u);
}

TEST_F(SettingsTest, VolumesInDecibelsMuteBelowTwentyFive) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The level is 20 * log10(volume), and anything under -25 dB becomes -80. So 0.06 gives
    // -24.437 and is heard, while 0.05 would give about -26.02 and is muted. Zero, negative and
    // NaN volumes mute as well, and 2 is treated as 1.
    const struct {
        float volume, db;
    } cases[] = {{1, 0},           {0, -80},  {0.05f, -80}, {0.06f, -24.437f},
                 {0.5f, -6.0206f}, {-1, -80}, {nan, -80},   {2, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(SettingsManager::ToDecibels(c.volume), c.db, 1e-3f) << c.volume;
        SettingsManager::ApplySoundsVolume(c.volume);
        EXPECT_NEAR(Level("soundsVol"), c.db, 1e-3f) << c.volume;
        // Sound counts as on exactly when the level is not the mute level, so a small volume such
        // as 0.05 counts as off although it is not 0.
        EXPECT_EQ(SettingsManager::soundsOn(), c.db != -80) << c.volume;
    }
}

TEST_F(SettingsTest, TheScreenShowsTheStoredValuesAndStoresEachChange) {
    engine::Prefs::SetFloat("soundsVolume", 0.25f);
    SettingsManager::LoadStored();
    SettingsManager* s = Screen();
    EXPECT_EQ(s->volumeSoundsSlider->value(), 0.25f);
    EXPECT_EQ(s->maxFpsDropdown->value(), 1);
    EXPECT_EQ(s->maxFpsDropdown->options().size(), 4u);

    std::vector<int> quality;
    // A listener is an object pointer paired with a method. It is removed with the same pair
    // before the test ends, because the object lives on this test's stack and a later event would
    // call into dead memory.
    struct Q {
        std::vector<int>* out;
        void On(int q) { out->push_back(q); }
    } q{&quality};
    EventsManager::AddGraphicsQualityChangedListener({&q, &Q::On});
    s->OnGraphicsDropdownChanged(3);
    s->OnGraphicsDropdownChanged(4);  // a fifth entry: level 2, the event with 4
    EXPECT_EQ(quality, (std::vector<int>{3, 4}));
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    // The choice is stored as picked, 4, although the level in force is 2.
    EXPECT_EQ(engine::Prefs::GetInt("graphicsQuality"), 4);
    EventsManager::RemoveGraphicsQualityChangedListener({&q, &Q::On});

    s->maxFpsDropdown->SetValue(0);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    // The slider change reaches the mixer as mute, but the preference keeps 0.05, so the slider
    // can show the same position again.
    s->volumeMusicSlider->SetValue(0.05f);
    EXPECT_EQ(Level("musicVol"), -80);
    EXPECT_EQ(engine::Prefs::GetFloat("musicVolume"), 0.05f);
    s->OnAutoAimDropdownChanged(2);
    EXPECT_EQ(SettingsManager::AutoAimMode(), 2);

    // The joystick hears of the change before the key holds it.
    bool storedWhenHeard = true;
    struct J {
        bool* stored;
        void On(bool) { *stored = engine::Prefs::GetInt("STATIC_JOYSTICK") == 1; }
    } j{&storedWhenHeard};
    EventsManager::AddStaticJoystickChangedListener({&j, &J::On});
    s->staticJoystickToggle->SetIsOn(true);
    EXPECT_FALSE(storedWhenHeard);
    EXPECT_EQ(engine::Prefs::GetInt("STATIC_JOYSTICK"), 1);
    EXPECT_TRUE(SettingsManager::staticJoystickOn);
    EventsManager::RemoveStaticJoystickChangedListener({&j, &J::On});
}

TEST_F(SettingsTest, RegionsFollowTheBestRegionAndTheManualChoice) {
    // Only the text before the first semicolon names the best region, so "eu;12;x" selects entry
    // 0. An unknown code such as "zz" falls back to entry 8, AUTO, which then carries the mark
    // itself. A manual choice wins the selection, but the mark stays on the best region.
    const struct {
        const char* best;
        const char* manual;
        int selected;
        const char* caption;
        int marked;  // the option shown with " (AUTO)", -1 none
    } cases[] = {
        {"", "", 8, "AUTO", -1},
        {"eu;12;x", "", 0, "EUROPE (AUTO)", 0},
        {"zz;1", "", 8, "AUTO (AUTO)", 8},
        {"eu", "ru", 3, "RUSSIA", 0},
    };
    for (const auto& c : cases) {
        engine::Runtime::Reset();
        engine::Prefs::SetString(SettingsManager::kBestRegionKey, c.best);
        engine::Prefs::SetString(SettingsManager::kManualRegionKey, c.manual);
        SettingsManager* s = Screen();
        EXPECT_EQ(s->regionDropdown->value(), c.selected) << c.best << c.manual;
        EXPECT_EQ(s->regionDropdown->captionText->text(), c.caption) << c.best << c.manual;
        // Looks at all nine entries, so a mark on a wrong one fails too. With marked at -1 no
        // index matches, and no entry may carry the suffix.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(s->regionDropdown->options()[i].text.ends_with(" (AUTO)"), i == c.marked) << i;
    }
    // With "eu" best: choosing it keeps the automatic choice, another region fixes it.
    engine::Runtime::Reset();
    engine::Prefs::SetString(SettingsManager::kBestRegionKey, "eu;5");
    SettingsManager* s = Screen();
    // The order matters: each choice that must store "" follows one that stored a code, so the
    // check proves that the key is really cleared.
    for (auto [index, stored] : {std::pair{1, "us"}, {0, ""}, {3, "ru"}, {8, ""}}) {
        s->OnRegionDropdownChanged(index);
        EXPECT_EQ(engine::Prefs::GetString(SettingsManager::kManualRegionKey), stored) << index;
    }
    EXPECT_EQ(SettingsManager::RegionIndexOf(std::nullopt), 8);
    EXPECT_EQ(SettingsManager::RegionIndexOf("EU"), 8);  // case matters
    // The way back agrees: entry 8 has no region code, just as a missing code leads to entry 8.
    EXPECT_EQ(SettingsManager::RegionCodeOf(8), std::nullopt);
}

}  // namespace
}  // namespace VDR::test
