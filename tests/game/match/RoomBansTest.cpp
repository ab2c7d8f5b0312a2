// The player's room bans: their stored form, their end on the UTC clock, a second kick that keeps
// the first end, the old stored form read once, and stored texts that do not read, which cost the
// game nothing but their bans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "game/core/GameConstants.h"
#include "game/match/RelationsManager.h"
#include "game/network/NetworkLauncher.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Prefs.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/ScopedTimeZone.h"

namespace VDR::test {
namespace {

class RoomBansTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        NetworkLauncher::SetBanClock([this] { return now; });
    }
    static std::string Stored() { return engine::Prefs::GetString(GameConstants::BANNED_ROOMS_DATA); }
    static void Store(const std::string& text) {
        engine::Prefs::SetString(GameConstants::BANNED_ROOMS_DATA, text);
        engine::Prefs::Save();
    }
    // A restart: the stored preferences read back and the bans loaded as the starter does.
    void Restart() {
        DataFixture::Restart();
        NetworkLauncher::SetBanClock([this] { return now; });
        RelationsManager::LoadBans();
    }
    double now = 1000.5;
    testsupport::ScopedTimeZone zone;
};

TEST_F(RoomBansTest, ABanIsStoredInItsFormEndsAfterFiveMinutesAndASecondKickKeepsItsEnd) {
    RelationsManager::AddBan("duel");
    EXPECT_EQ(Stored(), R"({"brl":[{"rid":"duel","bt":1300.5}]})");
    now += 100;
    RelationsManager::AddBan("duel");
    RelationsManager::AddBan("arena \"2\"");
    EXPECT_EQ(Stored(), R"({"brl":[{"rid":"duel","bt":1300.5},{"rid":"arena \"2\"","bt":1400.5}]})");

    // Read back after a restart; still banned at the end itself, gone after it, and saved.
    Restart();
    EXPECT_TRUE(RelationsManager::IsRoomBanned("duel"));
    EXPECT_TRUE(RelationsManager::IsRoomBanned("arena \"2\""));
    now = 1300.5;
    RelationsManager::PruneBans();
    EXPECT_TRUE(RelationsManager::IsRoomBanned("duel"));
    now = 1300.75;
    RelationsManager::PruneBans();
    EXPECT_FALSE(RelationsManager::IsRoomBanned("duel"));
    EXPECT_TRUE(RelationsManager::HasBans());
    EXPECT_EQ(Stored(), R"({"brl":[{"rid":"arena \"2\"","bt":1400.5}]})");
    now = 2000;
    RelationsManager::PruneBans();
    EXPECT_FALSE(RelationsManager::HasBans());
    EXPECT_EQ(Stored(), R"({"brl":[]})");
}

TEST_F(RoomBansTest, EndsAreUtcSoATimeZoneChangeBetweenSaveAndLoadMovesNone) {
    NetworkLauncher::SetBanClock(nullptr);  // the real clock
    zone.Use("Pacific/Kiritimati");         // 14 hours ahead of UTC
    const double before = NetworkLauncher::SecondsSince2020();
    RelationsManager::AddBan("duel");
    const std::string saved = Stored();
    zone.Use("Pacific/Pago_Pago");  // 11 hours behind
    DataFixture::Restart();
    RelationsManager::LoadBans();
    EXPECT_EQ(Stored(), saved);
    ASSERT_TRUE(RelationsManager::IsRoomBanned("duel"));
    const double end = RelationsManager::banIndex.at("duel");
    // A clock of local time would be 25 hours off here; the UTC one a moment.
    EXPECT_LT(std::abs(NetworkLauncher::SecondsSince2020() - before), 3600);
    EXPECT_GT(end - NetworkLauncher::SecondsSince2020(), 0);
    EXPECT_LE(end - NetworkLauncher::SecondsSince2020(), RelationsData::kBanSeconds);
}

TEST_F(RoomBansTest, TheOldStoredFormIsReadOnceAndWrittenInTheNewOne) {
    Store(R"([{"room": "kept", "end": 1200}, {"room": "ended", "end": 900}])");
    Restart();
    EXPECT_TRUE(RelationsManager::IsRoomBanned("kept"));
    EXPECT_FALSE(RelationsManager::IsRoomBanned("ended"));
    EXPECT_EQ(Stored(), R"({"brl":[{"rid":"kept","bt":1200.0}]})");
}

TEST_F(RoomBansTest, StoredBansThatDoNotReadAreNamedAndTheRestKept) {
    struct Case {
        const char* text;
        std::vector<std::string> banned;
        const char* logged;
    };
    const Case cases[] = {
        {"not json", {}, "not read, no room bans kept"},
        {R"({"brl": 5})", {}, "not a {\"brl\": [...]} list"},
        {R"({"brl": [], "more": 1})", {}, "not a {\"brl\": [...]} list"},
        {R"({"brl": [{"rid": "a", "bt": 1500}, {"rid": "a", "bt": 1900}]})",
         {"a"},
         "its room is banned already"},
        {R"({"brl": [{"rid": "b", "bt": "soon"}, {"rid": "", "bt": 1500}, {"rid": "c", "bt": 1500}, 7]})",
         {"c"},
         "ban 0 dropped: no room name"},
        {R"({"brl": [{"rid": "a", "bt": 1e999}]})", {}, "number overflow"},
        {R"({"brl": [{"rid": "a", "rid": "b", "bt": 1500}]})", {}, "not read"},
        {"[[[[[[[[[[]]]]]]]]]]", {}, "not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        logs.clear();
        Store(c.text);
        Restart();
        for (const std::string& room : c.banned) EXPECT_TRUE(RelationsManager::IsRoomBanned(room)) << room;
        EXPECT_EQ(RelationsManager::bannedRooms.brl.size(), c.banned.size());
        EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [&](const std::string& l) {
            return l.find("\"" + std::string(GameConstants::BANNED_ROOMS_DATA) + "\"") != std::string::npos &&
                   l.find(c.logged) != std::string::npos;
        })) << ::testing::PrintToString(logs);
    }
    // A ban no vote could make ends when the longest one would; one within it is kept as stored.
    const struct {
        const char* end;
        double kept;
        bool said;
    } ends[] = {{"1300.5", 1300.5, false},
                {"1300.75", 1300.5, true},
                {"979016400", 1300.5, true},  // 31 years on
                {"1e300", 1300.5, true},
                {"1100", 1100, false}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e.end);
        logs.clear();
        Store(std::string(R"({"brl": [{"rid": "far", "bt": )") + e.end + "}]}");
        Restart();
        ASSERT_TRUE(RelationsManager::IsRoomBanned("far"));
        EXPECT_EQ(RelationsManager::banIndex.at("far"), e.kept);
        EXPECT_EQ(std::any_of(logs.begin(), logs.end(),
                              [](const std::string& l) {
                                  return l.find("past the longest ban") != std::string::npos;
                              }),
                  e.said)
            << ::testing::PrintToString(logs);
        now = 1300.5;
        RelationsManager::PruneBans();
        now = 1301;
        RelationsManager::PruneBans();
        EXPECT_FALSE(RelationsManager::IsRoomBanned("far"));
        now = 1000.5;
    }
    // A list stored as a number is said, not taken for no bans in silence.
    logs.clear();
    engine::Prefs::SetInt(GameConstants::BANNED_ROOMS_DATA, 5);
    engine::Prefs::Save();
    Restart();
    EXPECT_FALSE(RelationsManager::HasBans());
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
        return l.find("stored as a number, not as the text of a list") != std::string::npos;
    })) << ::testing::PrintToString(logs);

    // The game starts through all of that, the bans empty.
    Store("{broken");
    Restart();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Start")) << ::testing::PrintToString(logs);
    engine::Runtime::StepFrames(10, 0.02);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_FALSE(RelationsManager::HasBans());
}

}  // namespace
}  // namespace VDR::test
