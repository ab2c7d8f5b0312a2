/*
 * Checks that opening a URL starts xdg-open with the URL as one untouched argument, that
 * unsuitable URLs are refused with a warning, and that the application's settings can be changed
 * and reset. The settings are static and shared by the whole process, so the fixture resets them
 * before and after each test. It also swaps in a launcher that records the argument list instead
 * of starting a program; the test of real process starting puts the default one back first.
 */
#include "platform/engine/system/Application.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/engine/system/TestSupport.h"

namespace engine {
namespace {
using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::SizeIs;

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Reset();
        // The lambda holds a pointer to this fixture, so it must not be called after the test
        // object is gone.
        Application::SetLauncher([this](const std::vector<std::string>& argv) {
            launched_.push_back(argv);
            return launcherResult_;
        });
    }
    void TearDown() override { Application::Reset(); }

    std::vector<std::vector<std::string>> launched_;
    // What the recording launcher reports back; set to false to act out a program that could not
    // be started.
    bool launcherResult_ = true;
    test::LogCapture log_;
};

TEST_F(ApplicationTest, OpenURLHandsTheUrlToXdgOpenAsOneArgument) {
    // Shell characters, spaces and quotes must arrive unchanged, and an upper-case scheme is
    // accepted without being rewritten.
    for (const char* url : {
             "https://example.com/a b?q=1&r=$(rm -rf ~);`id`|cat 'x'",
             "http://example.com",
             "HTTPS://EXAMPLE.COM/Path",
             "mailto:someone@example.com?subject=hi there",
         }) {
        SCOPED_TRACE(url);
        launched_.clear();
        EXPECT_TRUE(Application::OpenURL(url));
        EXPECT_THAT(launched_, ElementsAre(ElementsAre("xdg-open", url)));
    }

    launcherResult_ = false;  // nothing could be started
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
}

TEST_F(ApplicationTest, OpenURLRefusesOtherSchemesAndMalformedUrls) {
    // The s suffix keeps the zero byte in the last entry. As a plain C string it would end there
    // and look like a valid address.
    for (const std::string& url : {
             ""s,
             "file:///etc/passwd"s,
             "javascript:alert(1)"s,
             "ftp://example.com"s,
             "example.com"s,
             "--help"s,
             "http:"s,
             "http:/x"s,
             "https://"s,
             "mailto:"s,
             "https://example.com/\nsecond line"s,
             "https://example.com/\0hidden"s,
         }) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(Application::OpenURL(url));
    }
    EXPECT_THAT(launched_, SizeIs(0));
    // One warning for each of the twelve URLs above, the empty one included.
    EXPECT_THAT(log_.Lines(LogType::Warning), SizeIs(12));
}

TEST_F(ApplicationTest, DefaultLauncherStartsProgramsWithoutAShell) {
    Application::SetLauncher(nullptr);  // back to the real one; xdg-open itself is never called here
    // With no shell in between, $(false) is just text passed to true, which ignores its arguments.
    // The next line needs a failed start to be reported to the caller.
    EXPECT_TRUE(Application::SpawnDetached({"true", "$(false)"}));
    EXPECT_FALSE(Application::SpawnDetached({"vdr-no-such-program-here"}));
}

TEST_F(ApplicationTest, StateIsSettableAndResets) {
    // Remembered instead of spelled out, so the check after Reset() holds whatever the default
    // version is.
    const std::string defaultVersion = Application::version();
    EXPECT_FALSE(defaultVersion.empty());
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    static_assert(!Application::isMobilePlatform() && !Application::isEditor());

    Application::SetVersion("1.4");
    Application::Quit();
    Application::SetTargetFrameRate(30);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::version(), "1.4");
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(Application::targetFrameRate(), 30);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);

    Application::Reset();
    EXPECT_EQ(Application::version(), defaultVersion);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
}  // namespace engine
