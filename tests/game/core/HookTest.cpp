// Every hook the game's lower layers call is answered in every program that links the game, and a
// program in which one is not says which, before anything runs.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/core/Hook.h"
#include "game/core/MatchCamera.h"
#include "game/core/MatchHud.h"
#include "game/core/Session.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RunGame.h"

namespace VDR {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(Hooks, EveryFamilyIsListedAndAnswered) {
    const std::vector<std::string> names = HookRegistry::Names();
    for (const char* name :
         {"MatchHud::AddRadarActor", "MatchHud::ReloadArmory", "SceneUi::ShowDialog",
          "SceneUi::ShowClassProgressScreen", "MatchCamera::LookAngles", "MatchView::SpawnPointTransforms",
          "Session::LoadScene", "SceneObjects::MainCamera", "PlayerInput::AssignAbilityButton",
          "ClassProgress::CurrentClassId", "MusicSources::FromMenuCamera", "HazardTargets::Hit",
          "SceneActorHooks::ModelTransform", "MusicManager::LocalThreatNow", "GameDataContainer::AddSounds",
          "VisualEffectBase::PickWeaponSound"}) {
        SCOPED_TRACE(name);
        EXPECT_THAT(names, ::testing::Contains(std::string(name)));
    }
    // The names above are a sample, while this check covers each registered hook, including ones
    // added later without a line here.
    EXPECT_THAT(HookRegistry::Unset(), ::testing::IsEmpty());
}

using HooksInAnEmptyScene = enginetest::EngineTest;

TEST_F(HooksInAnEmptyScene, AnswerNone) {
    // Headless, no camera or HUD is in the scene: the answers say so instead of failing.
    EXPECT_FALSE(MatchCamera::Present());
    EXPECT_EQ(MatchCamera::GetCameraTransform(), nullptr);
    EXPECT_EQ(MatchCamera::DistanceToTarget(), 0.0f);
    EXPECT_EQ(MatchHud::PlayerStaminaBar(), nullptr);
    // Nothing is returned to compare; the check is that the call comes back without a HUD.
    MatchHud::ShowDamage(0.5f, 1.0f);
}

TEST(Hooks, AProgramWithAHookLeftUnsetNamesItAndRunsNoTest) {
    // The process id keeps test programs that run at the same time from sharing output files.
    const fs::path base = fs::path(::testing::TempDir()) / ("vdr-hook-probe-" + std::to_string(getpid()));
    // The two streams go to separate files, since the hook message is looked for in the error
    // output and the test banner in the normal output.
    const int status = std::system(
        (std::string(VDR_HOOK_PROBE_EXE) + " >'" + base.string() + ".out' 2>'" + base.string() + ".err'")
            .c_str());
    const std::string out = testsupport::ReadAll(base.string() + ".out");
    const std::string err = testsupport::ReadAll(base.string() + ".err");
    // The files are removed before the first assertion that can leave the test, so a failure
    // leaves none behind.
    fs::remove(base.string() + ".out");
    fs::remove(base.string() + ".err");
    // The exit code can be read only after a normal exit, not when a signal ended the program.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_THAT(err, HasSubstr("hook left unset: Probe::LeftUnset"));
    EXPECT_THAT(err, Not(HasSubstr("Probe::Answered")));
    EXPECT_THAT(err, Not(HasSubstr("MatchHud::")));
    // GoogleTest prints this marker as a test begins, so its absence shows that none was started.
    EXPECT_THAT(out, Not(HasSubstr("[ RUN")));
}

TEST(HooksDeathTest, ACallThatFindsItsHookUnsetStopsNamingIt) {
    // This style runs the test program afresh for the child instead of continuing from a fork,
    // which matters if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, so the hook stays set in this one. Restoring it is
    // reached only if the call wrongly returns.
    EXPECT_DEATH(
        {
            const auto kept = MatchHud::SetAmmo.Get();
            MatchHud::SetAmmo.Set(nullptr);
            MatchHud::SetAmmo(3);
            MatchHud::SetAmmo.Set(kept);
        },
        "hook left unset: MatchHud::SetAmmo");
}

}  // namespace
}  // namespace VDR
