#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CoreTest.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/data/GameModeDataContainer.h"
#include "game/localization/LocalizationManager.h"
#include "game/services/AiStateSwitcher.h"
#include "game/services/GPGSManager.h"
#include "game/services/OnlineServices.h"
#include "game/session/Boot.h"
#include "game/session/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Prefs.h"

using namespace VDR;

namespace {

class SceneLoaderTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::Time::SetFixedDeltaTime(1.0f);
    }
    static void Frame() { engine::Runtime::Step(0.25); }
    // Frames until the engine reports the load done (the routine then clears isLoading).
    static int FramesUntilLoaded() {
        int frames = 0;
        while (SceneLoader::isLoading() && frames < 20) {
            Frame();
            ++frames;
        }
        return frames;
    }
    static SceneLoader* Loader() { return SceneLoader::Instance(); }
    static bool SplashShown() { return Loader()->splashScreen->activeSelf(); }
    static float Alpha() { return Loader()->canvasGroup->alpha(); }
    // Runs the hold and the fade of a load whose scene was found done this frame.
    static std::vector<float> SettleAlphas() {
        std::vector<float> alphas;
        for (int i = 0; i < 5; ++i) {
            Frame();
            alphas.push_back(SplashShown() ? Alpha() : -1);
        }
        return alphas;
    }
};

TEST_F(SceneLoaderTest, StarterBringsTheGameUpIntoTheMenu) {
    engine::Prefs::SetInt(GameConstants::DISCONNECT_REASON_ID, 3);
    ASSERT_TRUE(Boot::LoadStartScene());
    Frame();  // the starter runs
    EXPECT_FALSE(engine::Debug::enabled());
    EXPECT_TRUE(SceneLoader::isLoading());
    EXPECT_TRUE(SplashShown());
    EXPECT_EQ(Alpha(), 1);
    EXPECT_TRUE(Loader()->logoImage->gameObject()->activeSelf());
    EXPECT_FALSE(Loader()->gameModeText->gameObject()->activeSelf());
    EXPECT_EQ(Loader()->sceneImage->sprite()->name, "loading_menu");
    EXPECT_EQ(Loader()->gameObject()->name(), "(singleton) VDR.SceneLoader");
    EXPECT_EQ(GameUtils::runKey().size(), 5u);
    EXPECT_TRUE(GPGSManager::signingIn);  // the answer comes on a later frame
    EXPECT_TRUE(OnlineServices::Ads().initialized());
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::DISCONNECT_REASON_ID, -1), 0);
    EXPECT_EQ(LocalizationManager::Instance()->gameObject()->scene(), -1);

    FramesUntilLoaded();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_EQ(SceneLoader::GetActiveSceneData()->id, 0);
    SettleAlphas();
    EXPECT_FALSE(SplashShown());
    EXPECT_TRUE(Loader()->hasLoadedOnce());
    const std::string report = Boot::Report();
    EXPECT_NE(report.find("active scene: Menu (scene record id 0)"), std::string::npos) << report;
    EXPECT_NE(report.find("(singleton) VDR.SceneLoader"), std::string::npos) << report;
}

TEST_F(SceneLoaderTest, SplashTimelineAtQuarterSecondFramesAndDeferredSyncAfterTheFirstMenuLoad) {
    GPGSManager* cloud = GPGSManager::Instance();
    cloud->DeferCloudSync(2);
    SceneLoader::LoadScene("Menu", nullptr);
    EXPECT_GE(FramesUntilLoaded(), 1);
    // Load found done in frame D (just run): D+1 and D+2 hold, D+3 starts the fade at 1,
    // D+4 is at 1 - 0.25 / 0.3, D+5 hides the splash.
    const std::vector<float> alphas = SettleAlphas();
    ASSERT_EQ(alphas.size(), 5u);
    EXPECT_EQ(alphas[0], 1);
    EXPECT_EQ(alphas[1], 1);
    EXPECT_EQ(alphas[2], 1);
    EXPECT_NEAR(alphas[3], 1.0f - 0.25f / 0.3f, 1e-5f);
    EXPECT_EQ(alphas[4], -1);
    EXPECT_EQ(cloud->deferredReason, 2);  // the first menu load leaves the deferred sync alone

    SceneLoader::LoadScene("Menu", nullptr);
    FramesUntilLoaded();
    SettleAlphas();
    EXPECT_FALSE(cloud->deferredReason);
    EXPECT_EQ(cloud->lastSyncReason, 2);
}

TEST_F(SceneLoaderTest, LoadDuringTheHoldReplacesTheEarlierRoutine) {
    SceneLoader::LoadScene("Menu", nullptr);
    FramesUntilLoaded();
    SettleAlphas();  // first load done

    GPGSManager* cloud = GPGSManager::Instance();
    cloud->DeferCloudSync(1);
    SceneLoader::LoadScene("Menu", nullptr);
    FramesUntilLoaded();
    Frame();  // holding: isLoading is clear, so a new load is accepted
    SceneLoader::LoadScene("Menu", nullptr);
    EXPECT_TRUE(SceneLoader::isLoading());
    for (int i = 0; i < 4; ++i) Frame();  // past the frame the earlier routine would have ended in
    EXPECT_TRUE(SplashShown());
    EXPECT_EQ(cloud->deferredReason, 1);
    FramesUntilLoaded();
    SettleAlphas();
    EXPECT_FALSE(SplashShown());
    EXPECT_EQ(cloud->lastSyncReason, 1);
}

TEST_F(SceneLoaderTest, MatchScenesShowTheirNamesAndBadRequestsLoadNothing) {
    // The shipped content with the first arena's scene file broken (the data refuses a missing one).
    const auto content = dataDir / "content";
    std::filesystem::create_directories(dataDir);
    std::filesystem::copy(VDR_SOURCE_DIR "/content", content, std::filesystem::copy_options::recursive);
    std::ofstream(content / "scenes" / "ArenaColosseum.json") << "{\"objects\": ";
    setenv("VDR_CONTENT_DIR", content.c_str(), 1);
    const SceneData* arena = SceneLoader::GetSceneDataById(1);
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(SceneLoader::GetSceneDataByName(arena->sceneFileName), arena);
    EXPECT_EQ(SceneLoader::GetSceneDataById(77), nullptr);
    EXPECT_EQ(SceneLoader::GetMenuSceneName(), "Menu");

    // Unknown scene, or a match scene without its mode: reported, nothing starts.
    SceneLoader::LoadScene("Nowhere", nullptr);
    SceneLoader::LoadScene(arena->sceneFileName, nullptr);
    EXPECT_FALSE(SceneLoader::isLoading());
    EXPECT_FALSE(SplashShown());
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("Nowhere"), std::string::npos);
    EXPECT_NE(logs[1].find("needs a game mode"), std::string::npos);
    logs.clear();

    const GameModeData* mode = GameModeDataContainer::Instance()->defaultGameModeData;
    ASSERT_NE(mode, nullptr);
    SceneLoader::LoadScene(arena->sceneFileName, mode);
    EXPECT_FALSE(Loader()->logoImage->gameObject()->activeSelf());
    EXPECT_TRUE(Loader()->sceneNameText->gameObject()->activeSelf());
    EXPECT_EQ(Loader()->sceneNameText->text(), arena->TranslatedName().value_or("?"));
    EXPECT_EQ(Loader()->gameModeText->text(), mode->TranslatedName().value_or("?"));
    EXPECT_EQ(SceneLoader::GetActiveSceneData(), arena);  // already the target during the load

    // The arena's scene file is broken: the load fails, the splash goes, the error names the scene.
    FramesUntilLoaded();
    EXPECT_FALSE(SplashShown());
    EXPECT_NE(SceneLoader::GetActiveSceneData(), arena);
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find(arena->sceneFileName), std::string::npos) << logs.back();
}

}  // namespace
