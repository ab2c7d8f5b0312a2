// The game program's window going away under it: closed by the person in a match (the match is
// given up, what is stored is on disk, exit 0), and its display lost (one line, no crash, the
// exit code the table gives). The window is found and closed as a window manager closes it.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/ExitCodes.h"
#include "tests/support/Poll.h"
#include "tests/support/RunGame.h"

// Xlib last: its macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testsupport::Bound;
using testsupport::Clock;
using testsupport::Process;

// The top window titled `title` under `w`, or 0.
Window FindWindow(::Display* d, Window w, const char* title) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        const bool match = std::strcmp(name, title) == 0;
        XFree(name);
        if (match) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) found = FindWindow(d, children[i], title);
    if (children) XFree(children);
    return found;
}

// The game's window on the test's display once it is mapped and has shown a frame that is not
// one flat colour (0 if it never does before `deadline`).
Window AwaitDrawnWindow(::Display* d, Clock::time_point deadline) {
    // The game makes and drops windows of its own while it starts, so one found in the tree may be
    // gone by the next request: Xlib's default handler would end the test on that BadWindow.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    while (Clock::now() < deadline) {
        if (const Window w = FindWindow(d, DefaultRootWindow(d), "Valdrune")) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
                if (XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap)) {
                    const unsigned long first = XGetPixel(img, 0, 0);
                    bool varied = false;
                    for (int y = 0; y < a.height && !varied; y += 7)
                        for (int x = 0; x < a.width && !varied; x += 7)
                            varied = XGetPixel(img, x, y) != first;
                    XDestroyImage(img);
                    if (varied) return w;
                }
            }
        }
        testsupport::PollPause();
    }
    return 0;
}

// The close a window manager sends when its close button is pressed.
void AskToClose(::Display* d, Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}

class WindowGoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = fs::path(::testing::TempDir()) /
                ("vdr-window-gone-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        fs::create_directories(base_ / "data");
    }
    void TearDown() override { fs::remove_all(base_); }

    // The game in a window with these flags; its stderr kept in `err` (read at its end).
    Process Game(const std::string& flags, const std::string& env = "") {
        const std::string line =
            env + " exec " VDR_GAME_EXE " --content-dir '" VDR_SOURCE_DIR "/content' --data-dir '" +
            (base_ / "data").string() + "' --window --width 640 --height 360 " + flags + " 2>'" +
            (base_ / "err").string() + "'";
        return Process::Spawn({"/bin/sh", "-c", line});
    }
    std::string Err() const { return testsupport::ReadAll(base_ / "err"); }

    fs::path base_;
};

TEST_F(WindowGoneTest, AWindowClosedInAMatchGivesTheMatchUpKeepsWhatIsStoredAndExitsZero) {
    ::Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    // The arena loads before the first frame: the window shows the match from its first picture.
    Process game = Game("--scene ArenaColosseum");
    const Window w = AwaitDrawnWindow(d, Bound() + std::chrono::seconds(60));
    ASSERT_NE(w, 0u) << "the window never showed a frame";
    AskToClose(d, w);
    std::string out;
    const int code = game.Wait(Bound(), &out);
    XCloseDisplay(d);
    EXPECT_EQ(code, 0) << out << Err();
    EXPECT_THAT(out, HasSubstr("the window was closed in a match; it was given up"));
    EXPECT_THAT(Err(), ::testing::Not(HasSubstr("Sanitizer")));
    // The player's store is on disk, whole: settings and the saved characters.
    std::ifstream prefs(base_ / "data" / "prefs.json");
    ASSERT_TRUE(prefs) << "nothing stored";
    const auto stored = nlohmann::json::parse(prefs, nullptr, false);
    ASSERT_FALSE(stored.is_discarded()) << "the store is not whole";
    EXPECT_TRUE(stored["strings"].contains("zq0")) << stored.dump();
}

TEST_F(WindowGoneTest, ALostDisplayIsOneLineAndNoCrash) {
    // A display of its own, to be lost: Xvfb writes its number once it takes connections.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t xvfb = fork();
    ASSERT_GE(xvfb, 0);
    if (xvfb == 0) {
        dup2(fds[1], 3);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr);
        _exit(127);
    }
    close(fds[1]);
    Process display;
    display.out = fds[0];
    const std::string number = display.ReadLine(Bound());
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";

    Process game = Game("--spectate --mode deathmatch --bots 2 --seconds 250", "DISPLAY=:" + number);
    // The match is on once its window shows a picture (the arena loads before the first frame). A
    // first kill took longer than a step's bound on a loaded machine: game time runs behind.
    ::Display* d = XOpenDisplay((":" + number).c_str());
    ASSERT_NE(d, nullptr);
    const Window w = AwaitDrawnWindow(d, Bound() + std::chrono::seconds(60));
    XCloseDisplay(d);
    ASSERT_NE(w, 0u) << Err();
    std::string out;
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    const int code = game.Wait(Bound(), &out);
    EXPECT_EQ(code, testsupport::ExitCodeOf("valdrune", "display was lost")) << out << Err();
    const std::string err = Err();
    EXPECT_THAT(err, HasSubstr("valdrune: the window's display was lost; the game stopped\n"));
    EXPECT_THAT(err, ::testing::Not(HasSubstr("Sanitizer")));
    EXPECT_THAT(err, ::testing::Not(HasSubstr("X connection")));
    // Lines about content the window goes without may come before; the loss is the last word.
    EXPECT_TRUE(err.ends_with("the game stopped\n")) << err;
}

}  // namespace
