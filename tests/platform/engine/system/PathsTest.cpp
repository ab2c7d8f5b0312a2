#include "platform/engine/system/Paths.h"

#include <gtest/gtest.h>

#include "tests/platform/engine/system/TestSupport.h"

namespace engine {
namespace {
using test::ScopedEnv;
using test::TempDir;

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override { Paths::Reset(); }
    void TearDown() override { Paths::Reset(); }
    TempDir tmp_;
};

TEST_F(PathsTest, DataDirDefaultsFromEnvironmentAndIsCreated) {
    const auto t = tmp_.path().string();
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {t + "/xdg", t + "/home", t + "/xdg/valdrune"},
        {std::nullopt, t + "/home", t + "/home/.local/share/valdrune"},
        {"", t + "/home", t + "/home/.local/share/valdrune"},
        {"relative/xdg", t + "/home", t + "/home/.local/share/valdrune"},  // relative XDG is ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("<unset>"));
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        Paths::Reset();
        EXPECT_EQ(Paths::DataDir(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }

    Paths::SetDataDir(tmp_.path() / "given" / "deep");
    EXPECT_EQ(Paths::DataDir(), tmp_.path() / "given" / "deep");
    EXPECT_TRUE(std::filesystem::is_directory(tmp_.path() / "given" / "deep"));
}

TEST_F(PathsTest, ContentDirPrefersEnvironmentThenSetValueThenDefault) {
    {
        ScopedEnv env("VDR_CONTENT_DIR", std::nullopt);
        EXPECT_EQ(Paths::ContentDir(), "./content");
        Paths::SetContentDir("/set/content");
        EXPECT_EQ(Paths::ContentDir(), "/set/content");
    }
    ScopedEnv env("VDR_CONTENT_DIR", "/env/content");
    EXPECT_EQ(Paths::ContentDir(), "/env/content");
}

}  // namespace
}  // namespace engine
