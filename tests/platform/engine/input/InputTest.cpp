// Injected input: polled state per frame, scripted runs, and the virtual axes.
#include <gtest/gtest.h>

#include "platform/engine/Runtime.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/VirtualInput.h"

namespace {

using namespace engine;

// Input and the runtime are reached through static calls, so state would leak from one test into
// the next. Resetting on both sides gives each test a fresh frame count and leaves nothing held
// down for whatever runs afterwards.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
    static void Frame() { Runtime::Step(1.0 / 60); }
};

TEST_F(InputTest, TouchPhasesAndDeltasFollowTheFrames) {
    Input::TouchBegan(3, {100, 100});
    EXPECT_EQ(Input::touchCount(), 0);  // injected input takes effect next frame
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    // The lone finger also drives the mouse: its position is the mouse position and its press is
    // button 0.
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 100));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    // Began lasts a single frame. With nothing injected, the next frame reports the finger as
    // resting.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // Two moves queued for the same frame add up to one delta, measured from the last frame's
    // position: (130 - 100, 90 - 100) = (30, -10). rawPosition keeps the point where the finger
    // went down.
    Input::TouchMoved(3, {110, 100});
    Input::TouchMoved(3, {130, 90});
    Input::TouchBegan(4, {500, 500});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -10));
    EXPECT_EQ(Input::GetTouch(0).rawPosition, Vector2(100, 100));

    Input::TouchEnded(3, {130, 90});
    Input::TouchMoved(9, {0, 0});  // a finger that is not down: ignored
    Frame();
    // A lifted finger stays in the list for the frame in which it ends, so game code can still see
    // the Ended phase.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButton(0));  // the other finger still holds it
    Input::TouchCanceled(4);
    // The first frame applies the cancel. The check waits for a second one, because a finished
    // touch can still be listed in the frame that finishes it, as finger 3 was above.
    Frame();
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, KeysAreDownForOneFrameAndHeldUntilReleased) {
    Input::KeyDown(KeyCode::Escape);
    Frame();
    EXPECT_TRUE(Input::GetBackKeyDown());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKey());
    Input::KeyUp(KeyCode::Escape);
    // Releasing one key, pressing another and typing text all land in the same frame. Backspace
    // shows up in inputString as "\b", ahead of the typed "ok", and the string lasts for that
    // frame alone.
    Input::KeyPress(KeyCode::Backspace);
    Input::TypeText("ok");
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_EQ(Input::inputString(), "\bok");
    Frame();
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, ScriptsQueueEventsForTheirFrames) {
    auto events = ParseInputScript(R"([
        {"frame": 2, "event": "touch-began", "id": 1, "x": 10, "y": 20},
        {"frame": 3, "event": "touch-ended", "id": 1, "x": 15, "y": 20},
        {"frame": 3, "event": "key-down", "key": "Escape"}])",
                                   "run.json");
    // Frame numbers count from the reset in SetUp, so the first Frame() below is frame 1 and shows
    // nothing yet. The touch appears on frame 2, and both events of frame 3 arrive together,
    // leaving the queue empty.
    for (auto& [frame, e] : events) Input::InjectAt(frame, e);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(Input::pendingEvents(), 0u);

    struct Case {
        const char* json;
        const char* fault;
    };
    // Each script has one fault, and the message has to name it closely enough to find it: the
    // entry's index from 0, the missing field, or the unknown word itself.
    for (Case c : {Case{"{}", "expected an array"},
                   Case{R"([{"event": "text", "text": "a"}])", "entry 0, field \"frame\""},
                   Case{R"([{"frame": 1, "event": "wiggle"}])", "unknown event \"wiggle\""},
                   Case{R"([{"frame": 1, "event": "touch-began", "x": 1}])", "field \"y\""},
                   Case{R"([{"frame": 1, "event": "key-down", "key": "Hyper"}])", "unknown key \"Hyper\""}}) {
        try {
            ParseInputScript(c.json, "run.json");
            // Reached only when the parser accepted the bad script, since a throw skips it.
            ADD_FAILURE() << c.json;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

TEST_F(InputTest, NewestRegistrantOwnsAnAxisName) {
    EXPECT_FALSE(VirtualInput::AxisExists("hl"));
    // Reading a name nobody registered gives 0 rather than an error.
    EXPECT_EQ(VirtualInput::GetAxis("hl"), 0);
    auto first = std::make_shared<VirtualAxis>("hl");
    VirtualInput::RegisterVirtualAxis(first);
    first->Update(37.5f);
    EXPECT_EQ(VirtualInput::GetAxis("hl"), 37.5f);

    // A second pad takes the name over; the first one's writes no longer show.
    if (VirtualInput::AxisExists("hl")) VirtualInput::UnRegisterVirtualAxis("hl");
    // CreateAxis makes and registers the axis in one call. The new axis starts at 0, so the 37.5
    // held by the first does not carry over.
    auto second = VirtualInput::CreateAxis("hl");
    EXPECT_EQ(VirtualInput::GetAxis("hl"), 0);
    first->Update(99);
    EXPECT_EQ(VirtualInput::GetAxis("hl"), 0);
    second->Update(5);
    VirtualInput::RegisterVirtualAxis(std::make_shared<VirtualAxis>("hl"));  // replaces without unregistering
    EXPECT_EQ(VirtualInput::GetAxis("hl"), 0);

    VirtualInput::SetAxis("hl", 12);
    EXPECT_EQ(VirtualInput::GetAxis("hl"), 12);
    VirtualInput::SetAxisZero("hl");
    EXPECT_EQ(VirtualInput::GetAxis("hl"), 0);
    // Setting an unknown name is ignored and does not create the axis.
    VirtualInput::SetAxis("missing", 3);
    EXPECT_FALSE(VirtualInput::AxisExists("missing"));
    VirtualInput::UnRegisterVirtualAxis("hl");
    EXPECT_FALSE(VirtualInput::AxisExists("hl"));
}

}  // namespace
