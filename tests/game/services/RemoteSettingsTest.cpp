/*
 * Plays the server through a file: a test writes JSON to it, starts the settings component and
 * steps a few frames so that the fetch completes. Fetched values are checked in two places, the
 * stored preferences and the statics the game reads, because some rules apply only to one of them.
 * A reset of the runtime stands for a restart of the game, and what outlives it must come from the
 * preferences.
 */
#include <cmath>
#include <fstream>
#include <limits>

#include "game/core/GameConstants.h"
#include "game/data/DataServices.h"
#include "game/network/NetworkLauncher.h"
#include "game/services/OnlineServices.h"
#include "game/services/RemoteSettingsManager.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "tests/game/data/DataFixture.h"

namespace VDR::test {
namespace {

class RemoteSettingsTest : public DataFixture {
protected:
    // The base set-up runs first and TearDown goes in reverse order. The directory has to be
    // created here because opening an output file does not create its parent directories.
    void SetUp() override {
        DataFixture::SetUp();
        OnlineServices::SetCloudDir(dataDir() / "cloud");
        std::filesystem::create_directories(dataDir() / "cloud");
    }
    void TearDown() override {
        OnlineServices::SetCloudDir({});
        DataFixture::TearDown();
    }
    // The server serves `json`; a start of the component fetches it.
    static void Serve(const std::string& json) { std::ofstream(OnlineServices::RemoteServerFile()) << json; }
    // Each call adds a new component, whose start triggers the fetch. The world is not reset, so
    // values from an earlier fetch still hold, and tests use that to serve one change after
    // another.
    static void StartAndFetch() {
        engine::GameObject::Create("RemoteSettings")->AddComponent<RemoteSettingsManager>();
        engine::Runtime::StepFrames(3, 1.0 / 60);
    }
    // The next start of the game: a clean world reading the stored preferences back.
    static void NextStart() {
        // The flush must come before the reset, so that what was set is written out before the
        // world that set it goes away.
        engine::Prefs::Flush();
        engine::Runtime::Reset();
    }
    // Whether the menu, started with what is stored, opens with a question.
    static bool MenuAsks() {
        // The result is also false if the scene does not load or has no manager or dialog.
        if (!engine::SceneManager::LoadScene("Menu")) return false;
        engine::Runtime::StepFrames(2, 1.0 / 60);
        UIManager* ui = UIManager::Instance();
        return ui && ui->confirmDialog && ui->confirmDialog->IsShown();
    }
    bool Logged(const std::string& part) const {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

TEST_F(RemoteSettingsTest, FirstStartWithoutAConnectionCachesTheBuiltIns) {
    StartAndFetch();
    EXPECT_EQ(engine::Prefs::GetInt("app_v"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("seck"), 3000);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("lrsk"), 1.05f);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("rrsk"), 0.05f);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("srsrk"), 0.12f);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("sppsk"), 0.055f);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("opmk"), 3.0f);
    // The two rates are not written to the preferences without a fetched value, yet reading them
    // gives the defaults 16 and 12.
    EXPECT_FALSE(engine::Prefs::HasKey("ntw_p_0"));
    EXPECT_FALSE(engine::Prefs::HasKey("ntw_p_1"));
    EXPECT_EQ(NetworkLauncher::SendRate(), 16);
    EXPECT_EQ(NetworkLauncher::SerializationRate(), 12);
    EXPECT_FALSE(MenuAsks());
}

TEST_F(RemoteSettingsTest, ANewerBuildPromptsAtTheNextMenuStart) {
    // The limit lies between the two versions: 41 asks and 40 does not. Both are stored alike, so
    // the decision is made when the menu starts and not when the value arrives.
    for (auto [version, prompts] : {std::pair{41, true}, {40, false}}) {
        engine::Runtime::Reset();
        engine::Prefs::DeleteAll();
        Serve("{\"AppVersion_Android\": " + std::to_string(version) + "}");
        StartAndFetch();
        EXPECT_EQ(engine::Prefs::GetInt("app_v"), version);
        NextStart();
        EXPECT_EQ(MenuAsks(), prompts) << version;
    }
}

TEST_F(RemoteSettingsTest, AnXpTableChangeIsRecordedOnceUntilTheLevelsAreCarriedOver) {
    StartAndFetch();
    Serve(R"({"SE_Android": 4000})");
    StartAndFetch();
    // The change from 3000 to 4000 sets the mark and copies the old pair, 3000 and 1.05, to keys
    // of its own, while seck takes the new 4000.
    EXPECT_EQ(engine::Prefs::GetInt("rrspk"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("secpk"), 3000);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("lrspk"), 1.05f);
    EXPECT_EQ(engine::Prefs::GetInt("seck"), 4000);
    // A second change before the carry-over keeps the table the levels were earned under.
    Serve(R"({"SE_Android": 5000, "LRS_Android": 1.1})");
    StartAndFetch();
    // Still 3000 and not 4000: while the mark is set, a further change must not overwrite the
    // saved pair.
    EXPECT_EQ(engine::Prefs::GetInt("secpk"), 3000);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("lrspk"), 1.05f);
    // A change of the reward step alone leaves the bookkeeping alone.
    engine::Prefs::SetInt("rrspk", 0);
    Serve(R"({"SE_Android": 5000, "LRS_Android": 1.1, "RRS_Android": 0.1})");
    StartAndFetch();
    EXPECT_EQ(engine::Prefs::GetInt("rrspk"), 0);
    EXPECT_FLOAT_EQ(RemoteSettingsManager::levelRewardStep, 0.1f);
}

TEST_F(RemoteSettingsTest, RatesAreStoredAsReceivedAndLimitedWhereTheyAreUsed) {
    // 30 is used as 16 and 5 as 10, while 12 lies inside the limits and passes unchanged. The
    // preference keeps the number that was sent in each case.
    for (auto [sent, used] : {std::pair{30, 16}, {5, 10}, {12, 12}}) {
        Serve("{\"SendRate\": " + std::to_string(sent) + "}");
        StartAndFetch();
        EXPECT_EQ(engine::Prefs::GetInt("ntw_p_0"), sent);
        EXPECT_EQ(NetworkLauncher::SendRate(), used) << sent;
        engine::Runtime::Reset();
    }
}

TEST_F(RemoteSettingsTest, ValuesOutOfRangeOrOfTheWrongTypeKeepThePreviousValue) {
    Serve(R"({"PC_Android": 1.5, "SPPA": 0.2})");
    StartAndFetch();
    EXPECT_FLOAT_EQ(RemoteSettingsManager::priceCoefficient, 1.5f);
    EXPECT_FLOAT_EQ(DataServices::PriceCoefficient(), 1.5f);
    EXPECT_FLOAT_EQ(GameConstants::STAMINA_PRICE_PROP_ACTIONS, 0.2f);
    // Each JSON pairs a refused price, 0, negative or a text, with a valid SPPA. This shows that
    // fields are judged one by one and a bad one does not discard the rest.
    for (const char* bad : {R"({"PC_Android": 0, "SPPA": 0.3})", R"({"PC_Android": -1, "SPPA": 0.3})",
                            R"({"PC_Android": "cheap", "SPPA": 0.3})"}) {
        logs.clear();
        Serve(bad);
        StartAndFetch();
        EXPECT_FLOAT_EQ(RemoteSettingsManager::priceCoefficient, 1.5f) << bad;
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("pck"), 1.5f) << bad;
        EXPECT_FLOAT_EQ(GameConstants::STAMINA_PRICE_PROP_ACTIONS, 0.3f) << bad;  // the good part applies
        EXPECT_TRUE(Logged("PC_Android")) << bad;
        // Brings back 1.5 and 0.2 for the next round. Without it SPPA would already be 0.3, and
        // its check would pass even if nothing had been applied.
        Serve(R"({"PC_Android": 1.5, "SPPA": 0.2})");
        StartAndFetch();
    }
    // NaN cannot come through JSON; a cached NaN is refused at start.
    engine::Prefs::SetFloat("pck", std::numeric_limits<float>::quiet_NaN());
    NextStart();
    logs.clear();
    RemoteSettingsManager::LoadCachedSettings();
    // The result is the built-in 1.0 and not the earlier 1.5: after a restart the cache is the
    // only source of the old value, and the cache holds NaN.
    EXPECT_FLOAT_EQ(RemoteSettingsManager::priceCoefficient, 1.0f);
    EXPECT_TRUE(Logged("pck"));
    // A fetch from the server that changed nothing applies nothing.
    RemoteSettingsManager::pendingValues.priceCoefficient = 3;
    RemoteSettingsManager::OnSettingsCompleted(true, false, 200);
    EXPECT_FLOAT_EQ(RemoteSettingsManager::priceCoefficient, 1.0f);
}

}  // namespace
}  // namespace VDR::test
