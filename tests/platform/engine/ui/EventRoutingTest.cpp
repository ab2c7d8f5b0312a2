// Pointer routing: what a press hits, who gets the click, the drag and the end of the drag.
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/ScrollRect.h"
#include "tests/platform/engine/ui/UiTest.h"

namespace uitest {
namespace {

// Records the pointer events it gets as "<object>:<event>"; a run of drags is one entry.
class TapRecorder : public Behaviour,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IPointerClickHandler,
                    public IPointerExitHandler {
public:
    // The log is borrowed, so the vector must stay alive for as long as events can reach the
    // component.
    explicit TapRecorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }

protected:
    void Add(const char* what) {
        std::string entry = gameObject()->name() + ":" + what;
        // Only a drag entry equal to the last one is dropped: drag, drag, exit, drag becomes drag,
        // exit, drag, while two fingers pressing still give two down entries. The empty check must
        // come before back(), which is undefined on an empty vector.
        if (!(entry.ends_with(":drag") && !log_->empty() && log_->back() == entry)) log_->push_back(entry);
    }

private:
    std::vector<std::string>* log_;
};

// Writes to the same log as the tap events, so a test can check how drag and tap events
// interleave.
class DragRecorder : public TapRecorder,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    using TapRecorder::TapRecorder;
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    void OnDrag(PointerEventData& e) override {
        // Stored on each call, even when Add folds the entry into the run, so it ends as the
        // position of the newest drag.
        lastDrag = e.position;
        Add("drag");
    }
    void OnEndDrag(PointerEventData& e) override {
        endAt = e.position;
        Add("end");
    }
    Vector2 lastDrag, endAt;
};

using Log = std::vector<std::string>;
using RoutingTest = UiTest;

TEST_F(RoutingTest, NonInteractableGroupSwallowsThePressWithoutReachingAnything) {
    // Larger than the panel and added before it, so a press that fell through the blocked group
    // would show up in belowClicks.
    Button* below = MakeButton("Below", canvas, {0, 0}, {400, 400});
    GameObject* panel = Box("Panel", canvas, {0, 0}, {300, 300});
    auto* group = panel->AddComponent<CanvasGroup>();
    Button* ok = MakeButton("OK", panel, {0, 0});
    Log log;
    ok->gameObject()->AddComponent<TapRecorder>(&log);
    int okClicks = 0, belowClicks = 0;
    ok->onClick.AddListener([&] { ++okClicks; });
    below->onClick.AddListener([&] { ++belowClicks; });

    group->interactable = false;
    EXPECT_FALSE(ui.Click("Canvas/Panel/OK"));
    EXPECT_EQ(okClicks + belowClicks, 0);
    EXPECT_EQ(log, Log{"OK:exit"});  // hover is still tracked; nothing was pressed
    // The button's own flag is never touched here; the disabled state comes from the group above
    // it.
    EXPECT_EQ(ok->currentSelectionState(), Selectable::SelectionState::Disabled);

    group->interactable = true;
    // Nothing but the group's flag has changed, so the flag takes effect without rebuilding the
    // button.
    EXPECT_TRUE(ui.Click("Canvas/Panel/OK"));
    EXPECT_EQ(okClicks, 1);

    // A group that lets rays through hands the press to what lies beneath.
    group->blocksRaycasts = false;
    // The result is not checked here; the counters tell who got the click.
    ui.Click(below->gameObject());
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(belowClicks, 1);
}

TEST_F(RoutingTest, TopmostBySiblingOrderThenCanvasOrderTakesTheClick) {
    Button* a = MakeButton("A", canvas, {0, 0});
    Button* b = MakeButton("B", canvas, {0, 0});
    GameObject* overlay = MakeCanvas("Overlay", 5);
    Button* c = MakeButton("C", overlay, {0, 0});
    // Inactive at first, so that sibling order alone decides the first two taps.
    c->gameObject()->SetActive(false);
    Log clicks;
    for (Button* btn : {a, b, c})
        btn->onClick.AddListener([&clicks, btn] { clicks.push_back(btn->gameObject()->name()); });

    ui.Tap(At({0, 0}));
    a->transform()->SetAsLastSibling();
    ui.Tap(At({0, 0}));
    c->gameObject()->SetActive(true);
    ui.Tap(At({0, 0}));
    overlay->GetComponent<Canvas>()->SetEnabled(false);  // a disabled canvas takes no input
    ui.Tap(At({0, 0}));
    // One entry per tap: B is the later sibling, A wins after moving last, C sits on the canvas of
    // order 5, and A is back on top once that canvas is disabled.
    EXPECT_EQ(clicks, (Log{"B", "A", "C", "A"}));
}

TEST_F(RoutingTest, DragThatLeavesTheRectEndsOnItsObjectAndIsNoClick) {
    GameObject* stick = Box("Stick", canvas, {0, 0}, {200, 200});
    Log log;
    auto* rec = stick->AddComponent<DragRecorder>(&log);
    // The box reaches 100 units from its centre, so the pointer ends far outside it while the drag
    // still belongs to Stick.
    ui.Drag(At({0, 0}), At({500, 300}), 10);
    // The exit splits the drags into two entries; without it the recorder would show one. The end
    // of the drag comes after up.
    EXPECT_EQ(log, (Log{"Stick:down", "Stick:begin", "Stick:drag", "Stick:exit", "Stick:drag", "Stick:up",
                        "Stick:end"}));
    EXPECT_EQ(rec->lastDrag, At({500, 300}));
    EXPECT_EQ(rec->endAt, At({500, 300}));
}

TEST_F(RoutingTest, PressSlidOffAndReleasedGetsExitAndUpButNoClick) {
    Button* b = MakeButton("Ability", canvas, {0, 0});
    Log log;
    b->gameObject()->AddComponent<TapRecorder>(&log);
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    // Within the drag threshold the press is still a tap.
    ui.Drag(At({0, 0}), At({4, 4}), 1);
    // A second press, this time moved far off the button before release.
    ui.Press(At({0, 0}));
    ui.MoveTo(At({400, 0}));
    ui.Release(At({400, 0}));
    EXPECT_EQ(clicks, 1);
    // The first exit follows the finished tap. The second comes while the button is still held,
    // before up, and no click follows.
    EXPECT_EQ(log, (Log{"Ability:down", "Ability:up", "Ability:click", "Ability:exit", "Ability:down",
                        "Ability:exit", "Ability:up"}));
}

TEST_F(RoutingTest, DragStartingOnAButtonInsideAScrollViewGoesToTheScrollView) {
    GameObject* view = Box("View", canvas, {0, 0}, {400, 400});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Ui("Content", view);
    scroll->content = Rt(content);
    for (int i = 0; i < 3; ++i) Box("Page" + std::to_string(i), content, {0, 0}, {10, 10});
    // Called once the content is set and the pages exist, so that the layout covers them.
    scroll->Relayout();
    Button* row = MakeButton("Row", content->transform()->GetChild(0)->gameObject(), {0, 0});
    int clicks = 0;
    row->onClick.AddListener([&] { ++clicks; });

    // The drag covers 250 of the 400 units of a page, yet the view comes to rest exactly one page
    // on, at -400.
    ui.Drag(At({0, 0}), At({0, -250}), 5);  // pulling down brings the page above into view
    // The press began on the row, but the scroll view took over the drag, so the row gets no
    // click.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(scroll->currentPage(), 1);
    EXPECT_EQ(Rt(content)->anchoredPosition(), Vector2(0, -400));
}

TEST_F(RoutingTest, PressCarriesScreenPositionAndSecondFingerIsSeparate) {
    GameObject* pad = Box("Pad", canvas, {0, 0}, {1000, 600});
    Log log;
    auto* rec = pad->AddComponent<DragRecorder>(&log);
    // Both touches begin before the frames run, so both fingers are down when the second one
    // moves.
    Input::TouchBegan(0, At({-100, 0}));
    Input::TouchBegan(1, At({100, 0}));
    ui.Frames();
    EXPECT_EQ(Input::touchCount(), 2);
    Input::TouchMoved(1, At({300, 0}));
    ui.Frames();
    EXPECT_EQ(rec->lastDrag, At({300, 0}));
    const PointerEventData* first = EventSystem::GetPointer(0);
    ASSERT_NE(first, nullptr);
    // Finger 1 has moved by now; finger 0 must still hold its own press position.
    EXPECT_EQ(first->pressPosition, At({-100, 0}));
    EXPECT_EQ(first->pressEventCamera(), nullptr);
    Input::TouchEnded(0, At({-100, 0}));
    Input::TouchEnded(1, At({300, 0}));
    ui.Frames();
    // A pointer can be looked up only while its finger is down; after release the lookup gives
    // null.
    EXPECT_EQ(EventSystem::GetPointer(0), nullptr);
    // Finger 0 never moved, so it gets up, click and exit with no drag. Finger 1 dragged 200 units
    // but was released over the pad it pressed, so it gets a click too, between up and end.
    EXPECT_EQ(log, (Log{"Pad:down", "Pad:down", "Pad:begin", "Pad:drag", "Pad:up", "Pad:click", "Pad:exit",
                        "Pad:up", "Pad:click", "Pad:end", "Pad:exit"}));
}

TEST_F(RoutingTest, FailingHandlerIsLoggedAndTheFrameGoesOn) {
    Button* b = MakeButton("Boom", canvas, {0, 0});
    int after = 0;
    // The exception must be caught on the way out of the click, or it would end the test here.
    b->onClick.AddListener([] { throw std::runtime_error("handler failed"); });
    ui.Click("Canvas/Boom");
    // Without this the second click would run the throwing listener again.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([&] { ++after; });
    ui.Click("Canvas/Boom");
    EXPECT_EQ(after, 1);
    // Other log lines are allowed; one of them must contain the exception's text.
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
        return l.find("handler failed") != std::string::npos;
    }));
}

}  // namespace
}  // namespace uitest
