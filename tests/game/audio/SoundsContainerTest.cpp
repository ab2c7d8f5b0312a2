// The shared sound container, its throttle and clicks, its content checks, and roars.
#include <set>
#include <string>
#include <vector>

#include "game/audio/RoarManager.h"
#include "game/audio/SoundsContainer.h"
#include "game/data/ClassesDataContainer.h"
#include "game/localization/ContentError.h"
#include "platform/engine/math/Random.h"
#include "tests/game/audio/AudioTest.h"

namespace audiotest {
namespace {

// Counts the live objects of that name, to show that the getters share one object and that a
// refused template leaves none behind.
int ObjectsNamed(const std::string& name) {
    int n = 0;
    for (GameObject* go : engine::Runtime::AllObjects())
        if (go->name() == name) ++n;
    return n;
}

// Fixture around the shared container. Its effects and clicks play on one source, so the play
// history under that object's name shows in order what got through the throttle.
class Sounds : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        sounds = SoundsContainer::GetInstance();
        ASSERT_NE(sounds, nullptr);
        Frames(10);  // past the first 0.1 s
        engine::AudioSource::ClearHistory();
    }
    // This hides the base's version that takes a source name, hence the qualified call.
    std::vector<engine::AudioPlayRecord> Played() { return AudioTest::Played("GameDataContainer"); }
    SoundsContainer* sounds = nullptr;
};

TEST_F(Sounds, OneSharedContainerObjectWhicheverGetterComesFirst) {
    EXPECT_EQ(SoundsContainer::GetInstance(), sounds);
    EXPECT_EQ(ObjectsNamed("GameDataContainer"), 1);
    // The two containers are components of one object, so whichever getter runs first brings the
    // other along.
    EXPECT_EQ(ClassesDataContainer::GetInstance()->gameObject(), sounds->gameObject());
    // The tables of the shipped template: ids 1 to 7 and the scenes' surfaces.
    for (int id = 1; id <= 7; ++id) EXPECT_NE(sounds->FindSfx(static_cast<SfxType>(id)), nullptr) << id;
    EXPECT_EQ(sounds->FindSfx(SfxType::None), nullptr);
    for (int s : {1, 5}) EXPECT_NE(sounds->GetStepSound(static_cast<SurfaceType>(s)), nullptr) << s;

    engine::Runtime::Reset();  // a new run: another getter makes the shared object first
    // The order is the reverse of SetUp, where the sounds were asked for first; the outcome must
    // be the same single object.
    ClassesDataContainer* classes = ClassesDataContainer::GetInstance();
    SoundsContainer* again = SoundsContainer::GetInstance();
    EXPECT_EQ(again->gameObject(), classes->gameObject());
    EXPECT_EQ(ObjectsNamed("GameDataContainer"), 1);
}

TEST_F(Sounds, EffectsAreThrottledToOneIn0_1SecondsAndClicksCutThem) {
    sounds->PlaySfx(SfxType{6});
    Frames(2);  // 0.04 s
    // An effect that comes too early is dropped, not queued: only the first one is in the history,
    // and this one has to be asked for again below.
    sounds->PlaySfx(SfxType{7});
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0].clip, "player_knocked");
    // Two frames and three more make 5 * 0.02 = 0.1 s, so the throttle opens at the limit itself.
    engine::Runtime::StepFrames(3, 0.02);  // 0.1 s after the first
    sounds->PlaySfx(SfxType{7});
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_EQ(Played()[1].clip, "player_revived");
    sounds->PlaySfx(SfxType::None);
    sounds->PlaySfx(999);
    EXPECT_EQ(Played().size(), 2u);

    // A click right after an effect is held back; a later one cuts the effect off.
    sounds->PlayClick(false);
    EXPECT_EQ(Played().size(), 2u);
    // Long enough for the click to be let through, yet the 1 s revive sound is still playing, so
    // there is something to cut.
    Frames(5);
    ASSERT_TRUE(sounds->audioSource->isPlaying());
    sounds->PlayClick(false);
    Frames(1);
    // Only 0.02 s after the previous click. Together with the two effects that makes four entries.
    sounds->PlayClick(true);  // clicks do not hold clicks back
    ASSERT_EQ(Played().size(), 4u);
    EXPECT_EQ(Played()[2].clip, "ui_click");
    EXPECT_EQ(Played()[3].clip, "ui_click_alt");
    // 8 frames are 0.16 s, longer than the click. Had the click only been laid over the effect,
    // the source would still be playing.
    Frames(8);  // the alternate click (0.12 s) is over; the revive sound (1 s) would still ring
    EXPECT_FALSE(sounds->audioSource->isPlaying());
}

TEST_F(Sounds, APausedClockHoldsNoSoundBack) {
    sounds->PlaySfx(SfxType{5});
    engine::Time::PushPause();
    // The throttle counts real time: these 10 frames are 0.2 s of it, though the game clock does
    // not move.
    Frames(10);
    sounds->PlayClick(false);
    // This effect follows the click in the same frame and is still heard, so a click does not
    // start the wait for effects.
    sounds->PlaySfx(SfxType{6});
    engine::Time::PopPause();
    // Real time went on while the game clock stood: neither is held back.
    const auto played = Played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[1].clip, "ui_click");
    EXPECT_EQ(played[2].clip, "player_knocked");
}

TEST_F(Sounds, BrokenTablesAreRefusedByRecordAndIndexingSkipsDuplicatesWhole) {
    // A container on an object of its own, so the broken tables never touch the shared one.
    SoundsContainer& c = *GameObject::Create("Scene sounds")->AddComponent<SoundsContainer>();
    SurfaceSoundsData sand;
    sand.surfaceType = SurfaceType{1};
    sand.stepSounds = {std::make_shared<engine::AudioClip>(engine::AudioClip{"a", 0.2f})};
    sand.landSounds = sand.stepSounds;
    SurfaceSoundsData sand2 = sand;
    // The duplicate differs in its volume, which later tells which of the two records was kept.
    sand2.maxVolume = 0.1f;
    SurfaceSoundsData mute;
    mute.surfaceType = SurfaceType{4};
    c.surfaceSounds = {sand, sand2, mute};
    // The last record is wrong twice over, in its id and in its missing clip, and each fault must
    // be reported separately.
    c.sfxList = {SfxData{SfxType{2}, sand.stepSounds[0], 1}, SfxData{SfxType{2}, sand.stepSounds[0], 0.5f},
                 SfxData{SfxType{9}, nullptr, 1}};
    // Validate goes on after the first problem and returns them all; each names the file, the
    // table and the index of the record, the later one where two clash.
    const std::vector<std::string> problems = c.Validate("sounds.json");
    auto has = [&](const std::string& text) {
        for (const auto& p : problems)
            if (p.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("sounds.json: SoundsContainer.surfaceSounds[1]: surface 1 given twice"));
    EXPECT_TRUE(has("surfaceSounds[2]: surface 4 has no step or landing clips"));
    EXPECT_TRUE(has("sfxList[1]: sound id 2 given twice"));
    EXPECT_TRUE(has("sfxList[2]: sound id 9 is not 1 to 7"));
    EXPECT_TRUE(has("sfxList[2]: no clip"));

    // Init does not throw on these tables: it logs and keeps what it can use.
    c.Init();
    // Had the second record been merged into the first, the volume would be 0.1.
    EXPECT_EQ(c.GetSurfaceMaxVolume(SurfaceType{1}), 1);  // the first record, whole
    EXPECT_EQ(c.FindSfx(SfxType{2})->volumeScale, 1);
    EXPECT_EQ(c.GetStepSound(SurfaceType{4}), nullptr);  // an empty list plays nothing
    EXPECT_EQ(c.GetStepSound(SurfaceType{7}), nullptr);  // nor a surface without a record
    EXPECT_GE(logs.size(), 2u);
}

TEST_F(Sounds, ABrokenSoundsTemplateStopsTheSharedObjectNamingFileAndRecord) {
    // SetUp has already made the shared object from the good template. The reset drops it, so the
    // next getter must read the file again.
    engine::Runtime::Reset();
    const auto path = content / "templates" / "GameDataContainer.json";
    // This overwrites the test's own copy of the content, not the shipped template.
    WriteFile(
        path,
        R"({"components": {"AudioSource": {"output": "Master/soundsVol"}, "SoundsContainer": {"sfxList": [
        {"sfxType": 3, "audioClip": {"name": "a", "length": 1}},
        {"sfxType": 3, "audioClip": {"name": "b", "length": 1}}]}}})");
    try {
        SoundsContainer::GetInstance();
        FAIL() << "accepted";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("GameDataContainer.json: SoundsContainer.sfxList[1]: sound id 3 given twice"),
                  std::string::npos)
            << what;
        // The same message also carries a problem that involves another file: the arena scene uses
        // surface 1, and this template has no surface records at all.
        EXPECT_NE(what.find("no record for surface 1 of scene 'ArenaColosseum'"), std::string::npos) << what;
    }
    // The object was under construction when the check failed; it must not stay behind half made.
    EXPECT_EQ(ObjectsNamed("GameDataContainer"), 0);
}

// ---- roars -------------------------------------------------------------------------------------

class Roars : public AudioTest {
protected:
    // Builds a bare object with a source and a roar manager and no character around them, so the
    // source is assigned by hand.
    RoarManager& Monster(float chance) {
        GameObject* go = GameObject::Create("Monster");
        go->AddComponent<engine::AudioSource>();
        auto* roar = go->AddComponent<RoarManager>();
        roar->hasRoarSounds = true;
        roar->roarSoundsData.roarSounds = {
            std::make_shared<engine::AudioClip>(engine::AudioClip{"roar", 1.5f})};
        roar->roarSoundsData.maxVolume = 0.8f;
        roar->roarChance = chance;
        ComponentFinder* none = nullptr;
        (void)none;
        roar->audioSource = go->GetComponent<engine::AudioSource>();
        return *roar;
    }
};

TEST_F(Roars, AtMostOneRoarPerIntervalAndOnlyWithItsChance) {
    engine::Random::InitState(11);
    RoarManager& sure = Monster(1);
    std::vector<int> roaredAt;
    // Events come at frames 25, 50, 75 and so on, but only those at least 2 s, or 100 frames,
    // after the start or the last roar may sound. With a chance of 1 each of these does.
    for (int frame = 1; frame <= 300; ++frame) {  // 6 s, an event every 0.5 s
        Frames(1);
        if (frame % 25 == 0) {
            const size_t before = Played("Monster").size();
            sure.RoarEvent();
            if (Played("Monster").size() > before) roaredAt.push_back(frame);
        }
    }
    // Nothing before 2 s; then every 2 s.
    EXPECT_EQ(roaredAt, (std::vector<int>{100, 200, 300}));
    EXPECT_FLOAT_EQ(Played("Monster").back().volume, 0.8f);

    engine::AudioSource::ClearHistory();
    // This object has the same name as the first, which is why the history was cleared just
    // before.
    RoarManager& never = Monster(0);
    // 100 rounds of 10 frames are 20 s, so the interval has passed many times over and only the
    // chance of 0 keeps it silent.
    for (int i = 0; i < 100; ++i) {
        Frames(10);
        never.RoarEvent();
    }
    EXPECT_TRUE(Played("Monster").empty());

    RoarManager& empty = Monster(1);
    empty.roarSoundsData.roarSounds.clear();
    empty.RoarEvent();
    empty.hasRoarSounds = false;
    empty.RoarEvent();
    EXPECT_TRUE(Played("Monster").empty());
}

TEST_F(Roars, WhatIsHeardDrawsNothingFromTheGamesRandomStream) {
    // Whether a sound plays hangs on where the listener stands (a window's camera): its choices
    // must leave the draws of bots and loot as they were.
    SoundsContainer* sounds = SoundsContainer::GetInstance();
    ASSERT_NE(sounds, nullptr);
    RoarManager& monster = Monster(0.5f);
    // Without an interval every event gets as far as its chance, even though no frame runs in the
    // loop below.
    monster.roarMinInterval = 0;
    const std::vector<ClipRef> three = {std::make_shared<engine::AudioClip>(engine::AudioClip{"a", 1}),
                                        std::make_shared<engine::AudioClip>(engine::AudioClip{"b", 1}),
                                        std::make_shared<engine::AudioClip>(engine::AudioClip{"c", 1})};
    engine::Random::InitState(23);
    // The whole state of the game's stream is kept, so even a single draw in the loop would show
    // in the comparison.
    const engine::Random::State before = engine::Random::GetState();
    std::set<std::string> picked;
    for (int i = 0; i < 300; ++i) {
        sounds->GetStepSound(SurfaceType{1});
        sounds->GetLandSound(SurfaceType{1});
        sounds->GetRollSound();
        monster.RoarEvent();
        picked.insert(RandomClip(three, 3)->name);
    }
    EXPECT_EQ(engine::Random::GetState(), before);
    EXPECT_EQ(picked, (std::set<std::string>{"a", "b", "c"})) << "the sounds' own stream still varies";
    // At even odds some of the 300 events must sound; this shows that the roars really took place
    // while the game's stream stood still.
    EXPECT_FALSE(Played("Monster").empty());
}

}  // namespace
}  // namespace audiotest
