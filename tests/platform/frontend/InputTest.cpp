// Desktop input through SDL events into a running match: keys, mouse and buttons reach the
// on-screen controls by the same touches engine::UiDriver gives them headless, and the game's
// controls read the same values either way.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "apps/valdrune/OfflineMatch.h"
#include "apps/valdrune/Windowed.h"
#include "game/session/Boot.h"
#include "game/ui/input/ButtonAbility.h"
#include "game/ui/input/Joystick.h"
#include "game/ui/input/TouchPad.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiDriver.h"
#include "platform/frontend/InputMapper.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace VDR::runner;
using engine::Vector2;
using frontend::InputMapper;

// Plays hand-made SDL events into a running offline match and reads the values that the match's
// own controls then hold. The small builders fill in zeroed events, Send passes them to the
// InputMapper and runs frames, and each frame flushes the mapper before the match steps. Two of
// the tests repeat a gesture with engine::UiDriver and expect the same axis values. Keys, fingers
// and stick positions stay held from one Send to the next, so each test lets go of what it pressed
// before it tries something else.
SDL_Event Key(bool down, SDL_Keycode key) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}

// The position is in window pixels, with rows counted from the top.
SDL_Event Button(bool down, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL reports both the new position and the step that led to it, so callers keep them in
// agreement: from (50, 50) to (90, 50) is a step of (40, 0).
SDL_Event Motion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// Takes -1 to 1 and scales it to SDL's 16-bit range, so 0.5 becomes 16383. A value outside that
// range would not fit the Sint16.
SDL_Event Axis(Uint8 axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = static_cast<Sint16>(value * 32767);
    return e;
}

SDL_Event PadButton(bool down, Uint8 button) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    return e;
}

// Each test gets a fresh fixture, with its own mapper and its own match already three seconds in.
class InputTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        // The process id keeps test processes that run side by side out of each other's data; the
        // removal below clears what an earlier process with the same id may have left.
        dataDir_ = std::filesystem::path(::testing::TempDir()) / ("vdr-input-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        // The data folder is chosen before the engine fixture and the start scene come up.
        engine::Paths::SetDataDir(dataDir_);
        EngineTest::SetUp();
        UseSimulatedClock();
        ASSERT_TRUE(VDR::Boot::LoadStartScene());
        ASSERT_TRUE(ReachMenu(1.0 / 60));
        MatchSetup setup;
        setup.mode = FindMode("deathmatch");
        setup.arena = FindArena("colosseum");
        setup.bots = 1;
        match_ = std::make_unique<OfflineMatch>(setup);
        ASSERT_TRUE(match_->Start()) << match_->error();
        while (match_->MatchTime() < 3) match_->Step();
    }
    // The match goes before the engine fixture it ran on, and the data folder last.
    void TearDown() override {
        match_.reset();
        EngineTest::TearDown();
        std::filesystem::remove_all(dataDir_);
    }
    // As the window's loop runs them: the gathered moves go in before each frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            mapper.Flush();
            match_->Step();
        }
    }
    // All the events are handled before the first of the two frames, so events in one call arrive
    // together. A check on the very frame of a press has to call Handle and Frames(1) itself.
    void Send(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) mapper.Handle(e, engine::Screen::height());
        Frames(2);
    }
    // Null if the path finds no object or the object lacks the component, so tests assert on the
    // result before they use it.
    template <class T>
    static T* Control(const char* path) {
        engine::GameObject* go = engine::UiDriver::Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Window pixel (rows from the top) of a screen point.
    static std::pair<int, int> WindowPixel(Vector2 p) {
        // Engine rows count from the bottom. On a screen 1080 high, y = 100.5 is window row 1080 -
        // 1 - 100 = 979.
        return {static_cast<int>(p.x), engine::Screen::height() - 1 - static_cast<int>(p.y)};
    }

    InputMapper mapper{GameControls()};

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<OfflineMatch> match_;
};

TEST_F(InputTest, MovementKeysHoldTheStickAsADragToItsRimDoes) {
    auto* stick = Control<VDR::Joystick>("MatchControls/StickArea");
    ASSERT_TRUE(stick && stick->horizontalAxis && stick->verticalAxis);
    const Vector2 centre = engine::UiDriver::CenterOf(stick->gameObject());
    const auto corners = dynamic_cast<engine::RectTransform*>(stick->transform())->GetWorldCorners();
    // Corners 0 and 2 are opposite, so their x difference is the width. Half of it reaches the
    // rim, and 0.95 stops just inside: 95 px for an area 200 wide.
    const float reach = std::fabs(corners[2].x - corners[0].x) * 0.5f * 0.95f;
    const struct {
        std::vector<SDL_Keycode> keys;
        Vector2 direction;
    } cases[] = {
        {{SDLK_w}, {0, 1}},
        {{SDLK_s}, {0, -1}},
        {{SDLK_a}, {-1, 0}},
        {{SDLK_RIGHT}, {1, 0}},
        {{SDLK_w, SDLK_d}, {0.70710678f, 0.70710678f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        // Keys go down one Send at a time, so W and D pass through straight up before the
        // diagonal, as a player's fingers would.
        for (SDL_Keycode k : c.keys) Send({Key(true, k)});
        const float h = stick->horizontalAxis->GetValue(), v = stick->verticalAxis->GetValue();
        // The dot product is how far the stick leans the wanted way; the cross product below is
        // how far it strays to the side, and is 0 when the direction is exact.
        EXPECT_GT(h * c.direction.x + v * c.direction.y, 0.5f) << h << ", " << v;
        EXPECT_NEAR(h * c.direction.y - v * c.direction.x, 0, 0.05f);
        for (SDL_Keycode k : c.keys) Send({Key(false, k)});
        EXPECT_NEAR(stick->horizontalAxis->GetValue(), 0, 1e-6f);
        EXPECT_NEAR(stick->verticalAxis->GetValue(), 0, 1e-6f);

        // The same touch as the test driver's drag gives the same values.
        engine::UiDriver ui(1.0 / 60, 9);
        ui.Press(centre);
        ui.MoveTo(centre + c.direction * reach);
        ui.Frames(1);
        // The keys were let go above, so only the driver's finger moves the stick now, and h and v
        // are still the keys' readings.
        EXPECT_NEAR(stick->horizontalAxis->GetValue(), h, 1e-4f);
        EXPECT_NEAR(stick->verticalAxis->GetValue(), v, 1e-4f);
        // Lifted before the next case, whose keys need the stick free.
        ui.Release(centre + c.direction * reach);
    }
}

TEST_F(InputTest, TheRightButtonLooksThroughTheLookPadAndTheLeftOneIsAFinger) {
    auto* pad = Control<VDR::TouchPad>("MatchControls/LookPad");
    ASSERT_TRUE(pad && pad->xAxis);
    // The pad's axis adds up the drags; each one moves it by its own length.
    // Anywhere on the screen, the right button's drag turns the view.
    float before = pad->xAxis->GetValue();
    Send({Button(true, SDL_BUTTON_RIGHT, 50, 50)});
    // isTouching belongs to the class and not to one pad, so it says only that some pad is held.
    // The axis readings show that it is this one.
    EXPECT_TRUE(VDR::TouchPad::isTouching);
    Send({Motion(90, 50, 40, 0)});
    const float right = pad->xAxis->GetValue() - before;
    EXPECT_GT(right, 0);
    Send({Motion(10, 50, -80, 0)});
    // 40 to the right and then 80 to the left leaves 40 to the left of the start, so the total is
    // the first drag negated.
    EXPECT_NEAR(pad->xAxis->GetValue() - before, -right, 1e-3f);
    Send({Button(false, SDL_BUTTON_RIGHT, 10, 50)});
    EXPECT_FALSE(VDR::TouchPad::isTouching);

    // The left button pressed on the pad is a finger there, as the driver's drag is.
    const Vector2 centre = engine::UiDriver::CenterOf(pad->gameObject());
    const auto [x, y] = WindowPixel(centre);
    // Read afresh, because the axis keeps the sum of the earlier drags.
    before = pad->xAxis->GetValue();
    Send({Button(true, SDL_BUTTON_LEFT, x, y), Motion(x + 40, y, 40, 0)});
    EXPECT_TRUE(VDR::TouchPad::isTouching);
    const float mouse = pad->xAxis->GetValue() - before;
    EXPECT_NEAR(mouse, right, 1e-3f);
    Send({Button(false, SDL_BUTTON_LEFT, x + 40, y)});
    EXPECT_FALSE(VDR::TouchPad::isTouching);
    // Undoes WindowPixel, aiming at the pixel's middle: with a height of 1080, row 979 becomes y =
    // 101 - 0.5 = 100.5.
    const auto at = [](int px, int py) {
        return Vector2{static_cast<float>(px) + 0.5f,
                       static_cast<float>(engine::Screen::height() - py) - 0.5f};
    };
    engine::UiDriver ui(1.0 / 60, 9);
    before = pad->xAxis->GetValue();
    ui.Press(at(x, y));
    ui.MoveTo(at(x + 40, y));
    // Read straight after MoveTo, with no further frames asked for, so the drag must have reached
    // the pad by then.
    EXPECT_NEAR(pad->xAxis->GetValue() - before, mouse, 1e-3f);
    ui.Release(at(x + 40, y));
}

TEST_F(InputTest, NumberKeysAndSpaceHoldTheirButtonsAndEscapeIsTheBackKey) {
    const struct {
        SDL_Keycode key;
        const char* path;
    } cases[] = {
        {SDLK_1, "MatchControls/Ability0"},
        {SDLK_2, "MatchControls/Ability1"},
        {SDLK_3, "MatchControls/Ability2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto* button = Control<VDR::ButtonAbility>(c.path);
        ASSERT_NE(button, nullptr);
        Send({Key(true, c.key)});
        EXPECT_TRUE(button->pressed);
        bool touched = false;
        // Looks through every finger instead of taking the first, and allows less than a pixel
        // between finger and centre.
        for (const engine::Touch& t : engine::Input::touches())
            touched |= (t.position - engine::UiDriver::CenterOf(button->gameObject())).magnitude() < 1;
        EXPECT_TRUE(touched) << "no finger on the button's centre";
        Send({Key(false, c.key)});
        EXPECT_FALSE(button->pressed);
        // A finger left down here would also spoil the next key's check.
        EXPECT_EQ(engine::Input::touchCount(), 0);
    }

    // Space holds the attack pad's button: the pad is being touched while it is held.
    Send({Key(true, SDLK_SPACE)});
    EXPECT_TRUE(VDR::TouchPad::isTouching);
    Send({Key(false, SDLK_SPACE)});
    EXPECT_FALSE(VDR::TouchPad::isTouching);

    // Not through Send: its second frame would come after the one in which the key went down,
    // which is the frame GetBackKeyDown is asked about.
    mapper.Handle(Key(true, SDLK_ESCAPE), engine::Screen::height());
    Frames(1);
    EXPECT_TRUE(engine::Input::GetBackKeyDown());
    mapper.Handle(Key(false, SDLK_ESCAPE), engine::Screen::height());
    Frames(1);
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::Escape));
}

TEST_F(InputTest, AControllersSticksAndButtonsDoWhatTheKeysAndTheMouseDo) {
    auto* stick = Control<VDR::Joystick>("MatchControls/StickArea");
    auto* pad = Control<VDR::TouchPad>("MatchControls/LookPad");
    auto* ability = Control<VDR::ButtonAbility>("MatchControls/Ability0");
    ASSERT_TRUE(stick && stick->horizontalAxis && stick->verticalAxis && pad && pad->xAxis && ability);

    // Pushed all the way up and right, the stick reads as W and D held together.
    Send({Key(true, SDLK_w), Key(true, SDLK_d)});
    const float h = stick->horizontalAxis->GetValue(), v = stick->verticalAxis->GetValue();
    Send({Key(false, SDLK_w), Key(false, SDLK_d)});
    // SDL's vertical stick axis grows downwards, so up is negative. The two parts of 0.7071 make a
    // push of length 1.
    Send({Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.70710678f), Axis(SDL_CONTROLLER_AXIS_LEFTY, -0.70710678f)});
    EXPECT_NEAR(stick->horizontalAxis->GetValue(), h, 0.02f);
    EXPECT_NEAR(stick->verticalAxis->GetValue(), v, 0.02f);
    // Half a push reads less than the rim; inside the dead zone, nothing.
    Send({Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.5f), Axis(SDL_CONTROLLER_AXIS_LEFTY, 0)});
    EXPECT_GT(stick->horizontalAxis->GetValue(), 0.1f);
    // h is one part of a full diagonal push, so h times the square root of 2 is the full reading
    // along a single axis. Half a push must stay clearly under it.
    EXPECT_LT(stick->horizontalAxis->GetValue(), h * 1.41421356f - 0.1f);
    // Only X is sent: Y keeps the 0 it was given above, so the whole lean is 0.1.
    Send({Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f)});
    EXPECT_NEAR(stick->horizontalAxis->GetValue(), 0, 1e-6f);
    EXPECT_NEAR(stick->verticalAxis->GetValue(), 0, 1e-6f);

    // The right stick drags the look pad on while it leans, and lets go when it is back.
    const float before = pad->xAxis->GetValue();
    Send({Axis(SDL_CONTROLLER_AXIS_RIGHTX, 1)});
    // No new events arrive in these frames; the lean last reported has to keep the drag going.
    Frames(4);
    EXPECT_TRUE(VDR::TouchPad::isTouching);
    EXPECT_GT(pad->xAxis->GetValue(), before);
    Send({Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0)});
    EXPECT_FALSE(VDR::TouchPad::isTouching);

    // Buttons are keys: X the first ability, A the attack, Back the back key.
    Send({PadButton(true, SDL_CONTROLLER_BUTTON_X)});
    EXPECT_TRUE(ability->pressed);
    Send({PadButton(false, SDL_CONTROLLER_BUTTON_X)});
    EXPECT_FALSE(ability->pressed);
    Send({PadButton(true, SDL_CONTROLLER_BUTTON_A)});
    EXPECT_TRUE(VDR::TouchPad::isTouching);
    Send({PadButton(false, SDL_CONTROLLER_BUTTON_A)});
    EXPECT_FALSE(VDR::TouchPad::isTouching);
    // Handled directly and run for one frame, for the same reason as the Escape key.
    mapper.Handle(PadButton(true, SDL_CONTROLLER_BUTTON_BACK), engine::Screen::height());
    Frames(1);
    EXPECT_TRUE(engine::Input::GetBackKeyDown());
    Send({PadButton(false, SDL_CONTROLLER_BUTTON_BACK)});
    // After all the sticks and buttons are back, no finger may be left on the screen.
    EXPECT_EQ(engine::Input::touchCount(), 0);
}

}  // namespace
