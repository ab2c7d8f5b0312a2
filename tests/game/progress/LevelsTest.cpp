// The class level store: the levels table and its remote parameters, fractional levels, the cap,
// notices, corrupt stored experience, and the cloud export and merge.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "game/core/GameConstants.h"
#include "game/data/ClassesDataContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/services/RemoteSettingsManager.h"
#include "tests/game/progress/ProgressFixture.h"

namespace VDR {
namespace {

class LevelsTest : public test::ProgressFixture {
protected:
    static LightBakingManager* Levels() { return LightBakingManager::Instance(); }
};

TEST_F(LevelsTest, DefaultTableThresholdsAndMultipliers) {
    auto* m = Levels();
    const int expected[] = {3000, 6149, 9455, 12926, 16570};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(m->GetThresholdOrZero(k), expected[k]) << k;
    EXPECT_EQ(m->GetThresholdOrZero(49), 626435);
    EXPECT_EQ(m->GetMaxXp(), 626435);
    EXPECT_EQ(LightBakingManager::experienceCap, 626435);
    EXPECT_EQ(m->GetThresholdOrZero(-1), 0);
    EXPECT_EQ(m->GetThresholdOrZero(50), 0);

    struct Case {
        int level;
        float multiplier;
    };
    for (const Case c : {Case{0, 1.0f}, {10, 1.5f}, {49, 3.45f}, {78, 4.9f}, {79, 1.0f}, {-1, 1.0f}})
        EXPECT_FLOAT_EQ(m->GetLevelMultiplier(c.level), c.multiplier) << c.level;
}

TEST_F(LevelsTest, LevelsAndFractionalLevels) {
    auto* m = Levels();
    struct Case {
        int xp, level;
        float fractional;
    };
    const Case cases[] = {{0, 0, 0.0f},        {1500, 0, 0.5f},
                          {2999, 0, 1.0f},     {3000, 1, 1.0f},
                          {4574, 1, 1.5f},     {626434, 49, 49.0f},
                          {626435, 49, 49.0f}, {std::numeric_limits<int>::max(), 49, 49.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(m->XpToLevel(c.xp), c.level) << c.xp;
        EXPECT_FLOAT_EQ(m->GetFractionalLevel(c.xp), c.fractional) << c.xp;
    }
    // A whole level stands for the start of that level; fractions are part of its span.
    EXPECT_EQ(m->GetXpForFractionalLevel(0.0f), 0);
    EXPECT_EQ(m->GetXpForFractionalLevel(1.0f), 3000);
    EXPECT_EQ(m->GetXpForFractionalLevel(1.5f), 4574);
    EXPECT_EQ(m->GetXpForFractionalLevel(80.0f), m->GetThresholdOrZero(48));
}

TEST_F(LevelsTest, FreshInstallStoresZeroForEveryClassWithBothEvents) {
    auto* m = Levels();
    const auto& classes = ClassesDataContainer::GetInstance()->classes;
    ASSERT_EQ(classes.size(), 3u);
    for (const ClassData* cd : classes) {
        const std::string key = "peerData" + std::to_string(cd->id);
        ASSERT_TRUE(engine::Prefs::HasKey(key)) << key;
        EXPECT_EQ(SaveScrambler::DecryptString(engine::Prefs::GetString(key), cd->ClassInfo()), "0");
        EXPECT_EQ(m->GetClassLevel(cd->id), 0);
        EXPECT_EQ(m->LoadClassXp(cd->id), 0);
    }
    const std::vector<test::EventLog::Entry> expected = {{"xp", 0, 0},     {"level", 0, 0}, {"xp", 1, 0},
                                                         {"level", 1, 0},  {"xp", 2, 0},    {"level", 2, 0},
                                                         {"balance", 0, 0}};  // the wallet wakes beside
    EXPECT_EQ(events.entries, expected);
    // Unknown classes: stored value 0, class level 1.
    EXPECT_EQ(m->GetStoredValue(77), 0);
    EXPECT_EQ(m->GetClassLevel(77), 1);
}

TEST_F(LevelsTest, EveryClassHasItsOwnStableKey) {
    std::set<std::string> keys;
    for (const ClassData* cd : ClassesDataContainer::GetInstance()->classes) {
        EXPECT_FALSE(cd->ClassInfo().empty()) << cd->id;
        keys.insert(cd->ClassInfo());
    }
    EXPECT_EQ(keys.size(), ClassesDataContainer::GetInstance()->classes.size());
    // The stored form depends only on the key: the same experience gives the same text.
    EXPECT_EQ(SaveScrambler::EncryptString("0", ClassesDataContainer::GetClassData(0)->ClassInfo()), "Rw==");
}

TEST_F(LevelsTest, ClassWithoutKeyStoresNothingAndDoesNotFail) {
    auto* m = Levels();
    const_cast<ClassData*>(ClassesDataContainer::GetClassData(2))->classInfo.clear();
    m->AddClassXp(2, 500);
    EXPECT_EQ(m->LoadClassXp(2), 0);
    EXPECT_TRUE(Logged("classInfo"));
    m->AddClassXp(1, 500);
    EXPECT_EQ(m->LoadClassXp(1), 500);
}

// Progress stored or imported for a class the content does not have reads as none, and a gain
// for it is refused with a line, never a crash.
TEST_F(LevelsTest, AnUnknownClassReadsAsNoExperienceAndStoresNothing) {
    auto* m = Levels();
    for (const std::int32_t id : {99, -1}) {
        SCOPED_TRACE(id);
        const std::string key = m->xpKeyPrefix + std::to_string(id);
        engine::Prefs::SetString(key, "Rw==");
        EXPECT_EQ(m->LoadClassXp(id), 0);
        EXPECT_TRUE(Logged("unknown class " + std::to_string(id)));
        m->AddClassXp(id, 500);
        EXPECT_EQ(engine::Prefs::GetString(key), "Rw==") << "nothing written for it";
    }
    m->AddClassXp(1, 500);
    EXPECT_EQ(m->LoadClassXp(1), 500);
}

TEST_F(LevelsTest, GainsAnnounceOneLevelUpPerChangeAndStopAtTheCap) {
    auto* hud = AddNotifications();
    auto* m = Levels();
    events.entries.clear();

    m->AddClassXp(1, 7000);  // level 0 -> 2 in one change
    EXPECT_EQ(m->LoadClassXp(1), 7000);
    EXPECT_EQ(m->GetStoredValue(1), 2);
    const std::vector<test::EventLog::Entry> expected = {{"xp", 1, 7000}, {"level", 1, 2}};
    EXPECT_EQ(events.entries, expected);
    ASSERT_EQ(Panels(hud, 10).size(), 1u);
    EXPECT_FLOAT_EQ(Panels(hud, 10)[0].value, 3.0f);
    const ClassData* archer = ClassesDataContainer::GetClassData(1);
    EXPECT_EQ(Panels(hud, 10)[0].icon, archer->BadgeSprite());
    EXPECT_EQ(Panels(hud, 10)[0].color1, archer->BadgeColor());
    ASSERT_EQ(Panels(hud, 9).size(), 1u);
    EXPECT_FLOAT_EQ(Panels(hud, 9)[0].value, 7000.0f);
    EXPECT_EQ(Cloud()->lastSyncReason, 2);

    // Within a level: no level notice; the shown experience panel is reused.
    m->AddClassXp(1, 10);
    EXPECT_EQ(Panels(hud, 10).size(), 1u);
    ASSERT_EQ(Panels(hud, 9).size(), 1u);
    EXPECT_EQ(Panels(hud, 9)[0].updates, 1);

    // Nothing for amounts below 1.
    events.entries.clear();
    m->AddClassXp(1, 0);
    m->AddClassXp(1, -50);
    EXPECT_TRUE(events.entries.empty());
    EXPECT_EQ(m->LoadClassXp(1), 7010);

    // Sums near the 32-bit limit are held to the cap, not wrapped; the notice shows the amount.
    m->AddClassXp(1, std::numeric_limits<int>::max());
    EXPECT_EQ(m->LoadClassXp(1), 626435);
    EXPECT_EQ(m->GetStoredValue(1), 49);
    events.entries.clear();
    m->AddClassXp(1, 500);
    EXPECT_EQ(m->LoadClassXp(1), 626435);
    EXPECT_EQ(events.Count("xp"), 1);
    EXPECT_EQ(events.Count("level"), 1);
    EXPECT_FLOAT_EQ(Panels(hud, 9).back().value, 500.0f);
    EXPECT_EQ(Panels(hud, 10).size(), 2u);  // 2 -> 49 once
}

TEST_F(LevelsTest, RaiseClassToLevelBuysToOnePointAboveTheStart) {
    auto* m = Levels();
    m->RaiseClassToLevel(0, 3);
    EXPECT_EQ(m->LoadClassXp(0), 9455 + 1);
    EXPECT_EQ(m->GetStoredValue(0), 3);
    m->RaiseClassToLevel(0, 2);  // already above
    EXPECT_EQ(m->LoadClassXp(0), 9456);
}

TEST_F(LevelsTest, StoredExperienceParsing) {
    struct Case {
        const char* text;
        std::optional<int> xp;
    };
    const Case cases[] = {
        {"0", 0},           {"626435", 626435},    {"xp 42 more 7", 42},         {"-5", std::nullopt},
        {"", std::nullopt}, {"abc", std::nullopt}, {"99999999999", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(LightBakingManager::ParseStoredXp(c.text), c.xp) << c.text;
}

TEST_F(LevelsTest, CorruptStoredExperienceIsLoggedKeptAndTheRestIntact) {
    Levels()->AddClassXp(0, 5000);
    engine::Prefs::SetString("peerData1", "%%not base64%%");
    engine::Prefs::SetString("peerData2", SaveScrambler::EncryptString("no digits", "s0rc3r"));
    RestartGame();

    auto* m = Levels();
    EXPECT_EQ(m->LoadClassXp(0), 5000);
    EXPECT_EQ(m->LoadClassXp(1), 0);
    EXPECT_EQ(m->GetStoredValue(1), 0);
    EXPECT_TRUE(Logged("peerData1"));
    EXPECT_TRUE(Logged("peerData2"));
    // Nothing was written over the unreadable texts at start-up; the raw texts are kept.
    EXPECT_EQ(engine::Prefs::GetString("peerData1"), "%%not base64%%");
    EXPECT_EQ(engine::Prefs::GetString("peerData1_backup"), "%%not base64%%");
    EXPECT_TRUE(engine::Prefs::HasKey("peerData2_backup"));
    // A later gain starts from 0 and keeps the backup.
    m->AddClassXp(1, 100);
    EXPECT_EQ(m->LoadClassXp(1), 100);
    EXPECT_EQ(engine::Prefs::GetString("peerData1_backup"), "%%not base64%%");
}

TEST_F(LevelsTest, ExportAndMergeRaiseOnlyWithoutNotices) {
    auto* hud = AddNotifications();
    auto* m = Levels();
    m->SetClassXp(0, 4574, false);  // 1.5
    m->SetClassXp(1, 9455, false);  // 3.0
    EXPECT_EQ(m->ExportLevels(), R"({"d":[{"i":0,"v":1.5},{"i":1,"v":3.0},{"i":2,"v":0.0}]})");
    ASSERT_TRUE(m->LastExport().has_value());
    EXPECT_EQ(m->LastExport()->d.size(), 3u);

    events.entries.clear();
    EXPECT_TRUE(m->ImportLevels(R"({"d":[{"i":0,"v":1.0},{"i":1,"v":3.5},{"i":2,"v":2.25}]})"));
    EXPECT_EQ(m->LoadClassXp(0), 4574);  // lower in the cloud: kept
    EXPECT_FLOAT_EQ(m->GetFractionalLevel(m->LoadClassXp(1)), 3.5f);
    EXPECT_FLOAT_EQ(m->GetFractionalLevel(m->LoadClassXp(2)), 2.25f);
    EXPECT_EQ(events.Count("xp"), 2);
    EXPECT_TRUE(hud->panels.empty());

    // Equal level: nothing changes.
    events.entries.clear();
    m->MergeClassLevel(0, 1.5f);
    EXPECT_TRUE(events.entries.empty());
}

TEST_F(LevelsTest, UnreadableCloudLevelsChangeNothing) {
    auto* m = Levels();
    m->SetClassXp(0, 4574, false);
    for (const char* bad : {"", "not json", "[]", R"({"x":1})", R"({"d":{}})", R"({"d":[[[[[[1]]]]]]})"}) {
        EXPECT_FALSE(m->ImportLevels(bad)) << bad;
        EXPECT_EQ(m->LoadClassXp(0), 4574);
        EXPECT_EQ(m->LoadClassXp(2), 0) << bad;
    }
    EXPECT_TRUE(Logged("'l'"));
    EXPECT_TRUE(m->ImportLevels(R"({"d":[]})"));
}

// A class level from the cloud passes one check, a record's node or a leaderboard's score alike: a
// node that fails is named and left out, and the record's other nodes are merged.
TEST_F(LevelsTest, CloudLevelsOutsideTheTableOrOfNoClassAreNamedAndLeftOut) {
    struct Case {
        const char* node;
        const char* said;
    };
    const Case cases[] = {
        {R"({"i":1,"v":1e30})", "node 0: class 1 level 1e+30 is outside 0 to 49; left out"},
        {R"({"i":1,"v":49.5})", "node 0: class 1 level 49.5 is outside 0 to 49; left out"},
        {R"({"i":1,"v":-0.5})", "node 0: class 1 level -0.5 is outside 0 to 49; left out"},
        {R"({"i":7,"v":3})", "node 0: class 7 is unknown; left out"},
        {R"({"i":"1","v":3})", "node 0: 'i' is not a whole 32-bit class id; left out"},
        {R"({"i":4294967297,"v":3})", "node 0: 'i' is not a whole 32-bit class id; left out"},
        {R"({"i":1,"v":"9"})", "node 0: 'v' is not a number; left out"},
        {R"({"i":1})", "node 0 lacks 'i' or 'v'; left out"},
        {"5", "node 0 lacks 'i' or 'v'; left out"},
    };
    auto* m = Levels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        m->SetClassXp(1, 0, false);
        m->SetClassXp(2, 0, false);
        logs.clear();
        EXPECT_TRUE(m->ImportLevels(std::string(R"({"d":[)") + c.node + R"(,{"i":2,"v":5}]})"));
        EXPECT_TRUE(Logged(std::string("cloud class levels 'l' ") + c.said))
            << ::testing::PrintToString(logs);
        EXPECT_EQ(m->LoadClassXp(1), 0);
        EXPECT_FLOAT_EQ(m->GetFractionalLevel(m->LoadClassXp(2)), 5.0f);
        ASSERT_EQ(m->LastExport()->d.size(), 1u);
    }
    // The level at the very top is a level.
    EXPECT_TRUE(m->ImportLevels(R"({"d":[{"i":1,"v":49}]})"));
    EXPECT_EQ(m->GetLevelForXp(1), 49);
    // A leaderboard's score goes through the same check.
    m->SetClassXp(0, 0, false);
    logs.clear();
    m->MergeClassLevel(0, 9e15f);
    EXPECT_EQ(m->LoadClassXp(0), 0);
    EXPECT_TRUE(Logged("cloud level: class 0 level 9e+15 is outside 0 to 49; left out"))
        << ::testing::PrintToString(logs);
}

// Remote table changes reach the levels at the next start, keeping every fractional level.
TEST_F(LevelsTest, RemoteTableChangesKeepFractionalLevelsThroughRestarts) {
    const int xp[] = {10000, 50000, 600000};
    float before[3];
    {
        auto* m = Levels();
        for (int c = 0; c < 3; ++c) {
            m->SetClassXp(c, xp[c], false);
            before[c] = m->GetFractionalLevel(xp[c]);
        }
    }
    struct Change {
        double first, growth;
    };
    // A larger table, then two changed fetches in one run (the second must not lose the first's
    // old table), then a smaller one.
    const std::vector<std::vector<Change>> runs = {
        {{4000, 1.08}}, {{2500, 1.03}, {5000, 1.06}}, {{2000, 1.02}}};
    for (const auto& fetches : runs) {
        RemoteSettingsManager::LoadCachedSettings();
        for (const Change& ch : fetches) {
            RemoteSettingsManager::ApplyRemoteValues({{"SE_Android", ch.first}, {"LRS_Android", ch.growth}});
            RemoteSettingsManager::FetchCompleted(true);
            EXPECT_EQ(engine::Prefs::GetInt("rrspk"), 1);
        }
        RestartGame();
        auto* m = Levels();
        EXPECT_EQ(engine::Prefs::GetInt("rrspk", -1), 0);
        EXPECT_EQ(m->GetThresholdOrZero(0), static_cast<int>(fetches.back().first));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m->GetFractionalLevel(m->LoadClassXp(c)), before[c], 0.001) << "class " << c;
    }
}

TEST_F(LevelsTest, UnchangedFetchLeavesTheLevelsAlone) {
    Levels()->SetClassXp(0, 12345, false);
    RemoteSettingsManager::LoadCachedSettings();
    RemoteSettingsManager::FetchCompleted(true);
    EXPECT_EQ(engine::Prefs::GetInt("rrspk", 0), 0);
    EXPECT_EQ(engine::Prefs::GetInt("seck"), 3000);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("grmk"), 1.0f);
    RemoteSettingsManager::FetchCompleted(false);
    RestartGame();
    EXPECT_EQ(Levels()->LoadClassXp(0), 12345);
}

TEST_F(LevelsTest, OutOfRangeTableParametersFallBack) {
    engine::Prefs::SetInt("seck", -5);
    engine::Prefs::SetFloat("lrsk", 50.0f);
    engine::Prefs::SetFloat("rrsk", std::numeric_limits<float>::quiet_NaN());
    auto* m = Levels();
    EXPECT_EQ(m->GetThresholdOrZero(0), 3000);
    EXPECT_EQ(m->GetMaxXp(), 626435);
    EXPECT_FLOAT_EQ(m->GetLevelMultiplier(10), 1.5f);
    EXPECT_TRUE(Logged("'seck'"));
}

}  // namespace
}  // namespace VDR
