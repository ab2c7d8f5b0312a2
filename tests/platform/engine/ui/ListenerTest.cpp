// Widget events: scene listeners survive "remove all", calls keep insertion order, and values set
// from code notify only when they change.
#include <functional>

#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Slider.h"
#include "tests/platform/engine/ui/UiTest.h"

namespace uitest {
namespace {

using Calls = std::vector<std::string>;

TEST(UIEventTest, RemoveAllDropsOnlyRunTimeListenersAndOrderIsInsertionOrder) {
    UIEvent<> e;
    Calls calls;
    // Scene and code listeners are added in turn, so grouping them by kind would give a different
    // order from the one expected.
    e.AddPersistentListener([&] { calls.push_back("scene1"); });
    e.AddListener([&] { calls.push_back("code1"); });
    e.AddPersistentListener([&] { calls.push_back("scene2"); });
    e.AddListener([&] { calls.push_back("code2"); });
    e.Invoke();
    EXPECT_EQ(calls, (Calls{"scene1", "code1", "scene2", "code2"}));

    calls.clear();
    e.RemoveAllListeners();
    e.AddListener([&] { calls.push_back("code3"); });
    e.Invoke();
    // The new listener goes to the end, after the scene listeners that stayed.
    EXPECT_EQ(calls, (Calls{"scene1", "scene2", "code3"}));
    // Three listeners are attached by now; the count leaves out the one added from code.
    EXPECT_EQ(e.GetPersistentEventCount(), 2);
}

TEST(UIEventTest, ChangesMadeDuringInvokeApplyFromTheNextInvoke) {
    UIEvent<int> e;
    Calls calls;
    // Captured by reference before it has a value. It is assigned below, before the first Invoke
    // reads it.
    ListenerId second;
    e.AddListener([&](int v) {
        calls.push_back("first" + std::to_string(v));
        e.RemoveListener(second);
        // Uses only calls from the test's own scope and nothing local to the running listener, so
        // it is still valid when the next Invoke runs it.
        e.AddListener([&](int w) { calls.push_back("added" + std::to_string(w)); });
    });
    second = e.AddListener([&](int v) { calls.push_back("second" + std::to_string(v)); });
    e.Invoke(1);
    // The removed listener still runs in this round, and the added one does not run yet.
    EXPECT_EQ(calls, (Calls{"first1", "second1"}));
    calls.clear();
    e.Invoke(2);
    // The first listener again removes second, which is already gone, and that must do no harm. It
    // also adds another listener, but that one would first run in a third round, so added2 appears
    // once.
    EXPECT_EQ(calls, (Calls{"first2", "added2"}));
}

using ListenerFixture = UiTest;

TEST_F(ListenerFixture, ClickedButtonRunsSceneThenCodeListenersAndKeepsSceneOnesAfterRemoveAll) {
    Button* ok = MakeButton("OK", canvas, {0, 0});
    Calls calls;
    ok->onClick.AddPersistentListener([&] { calls.push_back("scene"); });
    ok->onClick.AddListener([&] { calls.push_back("a"); });
    ok->onClick.AddListener([&] { calls.push_back("b"); });
    // Asserted, because the order of calls means nothing if the click did not reach the button.
    ASSERT_TRUE(ui.Click("Canvas/OK"));
    EXPECT_EQ(calls, (Calls{"scene", "a", "b"}));

    calls.clear();
    ok->onClick.RemoveAllListeners();
    ok->onClick.AddListener([&] { calls.push_back("c"); });
    ASSERT_TRUE(ui.Click("Canvas/OK"));
    EXPECT_EQ(calls, (Calls{"scene", "c"}));
}

// Each widget: set to its current value (no call), to a new value (one call with it), and to
// another value without notifying (no call).
struct ValueCase {
    const char* name;
    // Adds the widget, gives it its starting value and then attaches a listener that writes to the
    // vector. The vector is captured by reference, so it must outlive the widget's events.
    std::function<void(GameObject*, std::vector<std::string>&)> build;
    std::function<void(GameObject*)> setSame, setNew, setQuiet;
    // The new value as the listener writes it, after any clamping.
    std::string expectedNew;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ValueCase. It makes failures show the case's name instead of raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

// TEST_P needs both bases: UiTest for the canvas, and WithParamInterface for GetParam.
class ValueWidgetTest : public UiTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueWidgetTest, NotifiesOnlyWhenTheValueChanges) {
    const ValueCase& c = GetParam();
    GameObject* go = Box("Widget", canvas, {0, 0}, {300, 60});
    std::vector<std::string> seen;
    c.build(go, seen);
    c.setSame(go);
    EXPECT_TRUE(seen.empty()) << c.name;
    c.setNew(go);
    EXPECT_EQ(seen, (std::vector<std::string>{c.expectedNew})) << c.name;
    c.setQuiet(go);
    // The vector is not cleared after setNew, so a size of 1 means the quiet change added nothing.
    EXPECT_EQ(seen.size(), 1u) << c.name;
}

// Used for both the recorded and the expected slider value, so that 8 is written the same way on
// both sides.
std::string Str(float v) {
    return std::to_string(v);
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, ValueWidgetTest,
    ::testing::Values(
        ValueCase{"dropdown",
                  [](GameObject* go, auto& seen) {
                      auto* d = go->AddComponent<Dropdown>();
                      // The options come before the value, as a dropdown without options stays at
                      // 0.
                      d->AddOptions({"Normal", "Left-handed", "Third"});
                      // Set quietly and before the listener is attached, so building the widget
                      // records nothing.
                      d->SetValueWithoutNotify(1);
                      d->onValueChanged.AddListener([&seen](int v) { seen.push_back(std::to_string(v)); });
                  },
                  [](GameObject* go) { go->GetComponent<Dropdown>()->SetValue(1); },
                  [](GameObject* go) { go->GetComponent<Dropdown>()->SetValue(0); },
                  [](GameObject* go) { go->GetComponent<Dropdown>()->SetValueWithoutNotify(2); }, "0"},
        ValueCase{"slider",
                  [](GameObject* go, auto& seen) {
                      auto* s = go->AddComponent<Slider>();
                      // Set before the value, which is clamped to the range. With a maximum of 8,
                      // the new value 20 arrives as 8.
                      s->SetMaxValue(8);
                      s->SetValueWithoutNotify(4);
                      s->onValueChanged.AddListener([&seen](float v) { seen.push_back(Str(v)); });
                  },
                  [](GameObject* go) { go->GetComponent<Slider>()->SetValue(4); },
                  [](GameObject* go) { go->GetComponent<Slider>()->SetValue(20); },  // clamped to the maximum
                  [](GameObject* go) { go->GetComponent<Slider>()->SetValueWithoutNotify(2); }, Str(8)},
        ValueCase{"toggle",
                  [](GameObject* go, auto& seen) {
                      // No starting value is set: a new toggle is already on, which is why setting
                      // it to true counts as no change.
                      auto* t = go->AddComponent<Toggle>();
                      t->onValueChanged.AddListener([&seen](bool v) { seen.push_back(v ? "on" : "off"); });
                  },
                  [](GameObject* go) { go->GetComponent<Toggle>()->SetIsOn(true); },
                  [](GameObject* go) { go->GetComponent<Toggle>()->SetIsOn(false); },
                  [](GameObject* go) { go->GetComponent<Toggle>()->SetIsOnWithoutNotify(true); }, "off"},
        ValueCase{"input field",
                  [](GameObject* go, auto& seen) {
                      auto* f = go->AddComponent<InputField>();
                      f->SetTextWithoutNotify("abc");
                      f->onValueChanged.AddListener([&seen](const std::string& v) { seen.push_back(v); });
                  },
                  [](GameObject* go) { go->GetComponent<InputField>()->SetText("abc"); },
                  [](GameObject* go) { go->GetComponent<InputField>()->SetText("abd"); },
                  [](GameObject* go) { go->GetComponent<InputField>()->SetTextWithoutNotify("xyz"); },
                  "abd"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "input field" becomes
        // "input_field". Only spaces are replaced; a new case's name must otherwise follow that
        // rule.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(ListenerFixture, DropdownWithoutOptionsIgnoresValuesAndClearingResetsSilently) {
    auto* d = Box("D", canvas, {0, 0}, {300, 60})->AddComponent<Dropdown>();
    GameObject* caption = Ui("Caption", d->gameObject());
    d->captionText = caption->AddComponent<Text>();
    int calls = 0;
    d->onValueChanged.AddListener([&](int) { ++calls; });
    // With no options there is nothing to select, so the value stays at 0 and the listener is not
    // called.
    d->SetValue(3);
    EXPECT_EQ(d->value(), 0);
    d->AddOptions({"a", "b", "c"});
    // Adding options to an empty dropdown shows the first one in the caption without a call.
    EXPECT_EQ(d->captionText->text(), "a");
    d->SetValue(7);  // clamped to the last option
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(d->captionText->text(), "c");
    d->ClearOptions();
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(d->captionText->text(), "");
    // Only the step from 0 to 2 counts; filling and clearing the options are both silent.
    EXPECT_EQ(calls, 1);
}

TEST_F(ListenerFixture, SliderRangeChangesThatMoveTheValueNotify) {
    auto* s = Box("S", canvas, {0, 0}, {300, 60})->AddComponent<Slider>();
    s->SetMaxValue(9);
    s->SetWholeNumbers(true);
    // Reached before the listener is attached, so seen starts empty with the value at the top of
    // the range.
    s->SetValue(9);
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->SetMaxValue(4);  // 9 no longer fits
    s->SetMinValue(1);  // 4 still fits
    s->SetValue(2.5f);  // whole numbers round halves to even
    // Lowering the maximum moves 9 to 4, raising the minimum to 1 changes nothing, and 2.5 becomes
    // 2, not 3.
    EXPECT_EQ(seen, (std::vector<float>{4, 2}));
}

}  // namespace
}  // namespace uitest
