// Listeners declared in template files: components' listed methods called with their arguments,
// kept by "remove all", in order with code listeners, copied to clones, skipped once destroyed.
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/engine/Fields.h"
#include "platform/engine/Methods.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Slider.h"
#include "tests/platform/engine/ui/UiTest.h"

namespace uitest {
namespace {

using Calls = std::vector<std::string>;
// Shared by the tests in this file, so the fixture empties it before each one. Being global, it
// can be written by listeners that capture nothing.
Calls journal;  // every call, in order, from methods and code listeners alike

// The component that the template files name as listener target. Its methods cover the argument
// kinds tested here: none, integer, float, boolean, string and a reference to a component. They go
// through Note, which counts the call and writes the method with its argument to the journal.
class ListenerMenu : public Behaviour {
public:
    void Back() { Note("Back"); }
    void ShowScreen(int id) { Note("ShowScreen " + std::to_string(id)); }
    void SetVolume(float v) { Note("SetVolume " + std::to_string(v)); }
    void Mute(bool on) { Note(on ? "Mute on" : "Mute off"); }
    void SetTitle(const std::string& title) { Note("SetTitle " + title); }
    void Focus(Ref<Text> label) {
        focused = label;
        // An empty reference is written as "none" instead of being followed.
        Note("Focus " + (label ? label->gameObject()->name() : std::string("none")));
    }

    // Counted per menu, unlike the journal, so the clone test can tell which of two menus was
    // called.
    int calls = 0;
    Ref<Text> focused;

private:
    void Note(std::string what) {
        ++calls;
        journal.push_back(std::move(what));
    }
};
// No fields are listed: calls and focused are run-time state that a file does not set.
VDR_COMPONENT(ListenerMenu);
// Only methods listed here can be named in a file; another name fails the load with "no listed
// method". A new method must be added here as well as to the class.
VDR_METHODS(ListenerMenu, Back, ShowScreen, SetVolume, Mute, SetTitle, Focus);

// What one press writes to the journal when the button has kAllCalls; the two lists must keep the
// same order. The volume goes through to_string as in SetVolume, so the texts match.
const Calls kDeclared = {"Back",    "ShowScreen 3",   "SetVolume " + std::to_string(0.5f),
                         "Mute on", "SetTitle Arena", "Focus Title"};

// A canvas with a menu, a title and an OK button whose onClick is `onClick`.
std::string PanelJson(const std::string& onClick) {
    // The onClick text is inserted as it stands, so it must be valid JSON, normally an array. OK
    // must stay the third child, because the error test expects children[2] in its messages. Menu
    // and Title are siblings of the button, so target names are looked up from the root, not from
    // the button.
    return R"({"components": {"RectTransform": {}, "Canvas": {}},
      "children": [
        {"name": "Menu", "components": {"ListenerMenu": {}}},
        {"name": "Title", "components": {"RectTransform": {}, "Text": {"text": "Hi"}}},
        {"name": "OK", "components": {"RectTransform": {"sizeDelta": [200, 80]}, "Image": {},
                                      "Button": {"onClick": )" +
           onClick + "}}}]}";
}

// The arguments are typed JSON values. For Focus the string is the name of a child, which loading
// turns into a reference to its Text.
const std::string kAllCalls = R"([
  {"target": "Menu", "component": "ListenerMenu", "method": "Back"},
  {"target": "Menu", "component": "ListenerMenu", "method": "ShowScreen", "argument": 3},
  {"target": "Menu", "component": "ListenerMenu", "method": "SetVolume", "argument": 0.5},
  {"target": "Menu", "component": "ListenerMenu", "method": "Mute", "argument": true},
  {"target": "Menu", "component": "ListenerMenu", "method": "SetTitle", "argument": "Arena"},
  {"target": "Menu", "component": "ListenerMenu", "method": "Focus", "argument": "Title"}])";

// Tests here write a template file, load it and make an object from it, then reach the parts by
// path.
class PersistentListenerTest : public UiContentTest {
protected:
    void SetUp() override {
        UiContentTest::SetUp();
        journal.clear();
    }
    // Gives null when the file does not load; the reason is then in logs. The object made is named
    // after the file with "(Clone)" added, so "Panel" is clicked as "Panel(Clone)/OK".
    GameObject* Make(const std::string& name, const std::string& json) {
        Write(name, json);
        auto t = Resources::Load(name);
        return t ? Instantiate(*t) : nullptr;
    }
    // Gives null when there is no such child.
    static GameObject* Child(GameObject* root, std::string_view path) {
        Transform* t = root->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // Follows the child without a null check, so it is only for panels whose Menu still exists.
    static ListenerMenu* MenuOf(GameObject* root) {
        return Child(root, "Menu")->GetComponent<ListenerMenu>();
    }
    static Button* OkOf(GameObject* root) { return Child(root, "OK")->GetComponent<Button>(); }
};

TEST_F(PersistentListenerTest, ClickCallsDeclaredMethodsThenCodeListenersAndRemoveAllKeepsDeclaredOnes) {
    GameObject* panel = Make("Panel", PanelJson(kAllCalls));
    ASSERT_NE(panel, nullptr) << ::testing::PrintToString(logs);
    Button* ok = OkOf(panel);
    ok->onClick.AddListener([] { journal.push_back("code"); });
    ok->onClick.AddPersistentListener([] { journal.push_back("code persistent"); });
    ok->onClick.AddListener([] { journal.push_back("code 2"); });
    ui.Frames();
    ASSERT_TRUE(ui.Click("Panel(Clone)/OK"));
    // The file's six calls come first, since they were there before code could add its own. The
    // code listeners follow in the order they were added, whether persistent or not.
    Calls expected = kDeclared;
    for (const char* c : {"code", "code persistent", "code 2"}) expected.push_back(c);
    EXPECT_EQ(journal, expected);
    // The name "Title" must have led to the Text in this very panel.
    EXPECT_EQ(MenuOf(panel)->focused.TryGet(), Child(panel, "Title")->GetComponent<Text>());

    journal.clear();
    ok->onClick.RemoveAllListeners();
    ok->onClick.AddListener([] { journal.push_back("code 3"); });
    ASSERT_TRUE(ui.Click("Panel(Clone)/OK"));
    expected = kDeclared;
    for (const char* c : {"code persistent", "code 3"}) expected.push_back(c);
    EXPECT_EQ(journal, expected);
    // Six listeners from the file and one added as persistent from code; "code 3" is not counted.
    EXPECT_EQ(ok->onClick.GetPersistentEventCount(), 7);
}

// Every widget event is a field a file can declare listeners in.
struct WidgetEventCase {
    const char* component;
    const char* field;
    // Must raise the event exactly once, as the test expects a single journal entry.
    std::function<void(GameObject*)> fire;
};

TEST_F(PersistentListenerTest, EveryWidgetEventTakesDeclaredListeners) {
    const WidgetEventCase cases[] = {
        {"Toggle", "onValueChanged", [](GameObject* go) { go->GetComponent<Toggle>()->SetIsOn(false); }},
        {"Slider", "onValueChanged", [](GameObject* go) { go->GetComponent<Slider>()->SetValue(1); }},
        {"Dropdown", "onValueChanged",
         [](GameObject* go) {
             // The options are added first so that value 1 exists. That step is silent, so the
             // change from 0 to 1 is the only call.
             go->GetComponent<Dropdown>()->AddOptions({"a", "b"});
             go->GetComponent<Dropdown>()->SetValue(1);
         }},
        {"InputField", "onValueChanged",
         [](GameObject* go) { go->GetComponent<InputField>()->SetText("x"); }},
        {"InputField", "onEndEdit",
         [](GameObject* go) { go->GetComponent<InputField>()->onEndEdit.Invoke("x"); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.field);
        journal.clear();
        // For the toggle this gives a child W whose "Toggle" holds an "onValueChanged" array with
        // one entry calling ShowScreen with 7.
        std::string widget =
            std::string(R"({"name": "W", "components": {"RectTransform": {}, ")") + c.component + R"(": {")" +
            c.field +
            R"(": [{"target": "Menu", "component": "ListenerMenu", "method": "ShowScreen", "argument": 7}]}}})";
        // A new name for each case keeps its file apart from the ones before.
        GameObject* root =
            Make("Widget" + std::to_string(n++),
                 R"({"children": [{"name": "Menu", "components": {"ListenerMenu": {}}}, )" + widget + "]}");
        ASSERT_NE(root, nullptr) << ::testing::PrintToString(logs);
        c.fire(Child(root, "W"));
        // The events carry a bool, a float, an int or a string, but the method gets the 7 declared
        // in the file, not the event's value.
        EXPECT_EQ(journal, (Calls{"ShowScreen 7"}));
    }
}

TEST_F(PersistentListenerTest, ACloneCallsItsOwnTreeKeepsOutsideTargetsAndDropsCodeListeners) {
    GameObject* panel = Make("Panel", PanelJson(kAllCalls));
    ASSERT_NE(panel, nullptr) << ::testing::PrintToString(logs);
    int codeCalls = 0;
    OkOf(panel)->onClick.AddListener([&] { ++codeCalls; });
    // Six calls per press, cast to int to compare with the menu's signed counter.
    const int perPress = static_cast<int>(kDeclared.size());

    GameObject* copy = Instantiate(panel);
    ASSERT_NE(copy, nullptr);
    // Presses the button directly, without pointer routing.
    OkOf(copy)->Press();
    // The clone's listeners were pointed at the clone's own Menu and Title, so the original menu
    // stays at 0 calls.
    EXPECT_EQ(MenuOf(copy)->calls, perPress);
    EXPECT_EQ(MenuOf(copy)->focused.TryGet(), Child(copy, "Title")->GetComponent<Text>());
    EXPECT_EQ(MenuOf(panel)->calls, 0);
    // The listener added from code was not copied to the clone.
    EXPECT_EQ(codeCalls, 0);

    // A button cloned alone still calls the menu outside it; the original is untouched by both.
    GameObject* okCopy = Instantiate(OkOf(panel)->gameObject(), panel->transform());
    ASSERT_NE(okCopy, nullptr);
    okCopy->GetComponent<Button>()->Press();
    // Menu is outside the cloned button, so the copy keeps the original target, whose count goes
    // from 0 to 6.
    EXPECT_EQ(MenuOf(panel)->calls, perPress);
    EXPECT_EQ(MenuOf(panel)->focused.TryGet(), Child(panel, "Title")->GetComponent<Text>());
    OkOf(panel)->Press();
    // Six calls from the copied button and six from the original make 12, while the full clone
    // stays at 6. Only the original button has the code listener, so codeCalls is 1.
    EXPECT_EQ(MenuOf(panel)->calls, 2 * perPress);
    EXPECT_EQ(MenuOf(copy)->calls, perPress);
    EXPECT_EQ(codeCalls, 1);
}

TEST_F(PersistentListenerTest, ListenerOfADestroyedTargetIsSkipped) {
    GameObject* panel = Make("Panel", PanelJson(kAllCalls));
    ASSERT_NE(panel, nullptr) << ::testing::PrintToString(logs);
    OkOf(panel)->onClick.AddListener([] { journal.push_back("code"); });
    Destroy(Child(panel, "Menu"));
    // Frames run between Destroy and the click, so that the menu is gone when the listeners are
    // called.
    ui.Frames();
    ASSERT_TRUE(ui.Click("Panel(Clone)/OK"));
    // The six declared calls are passed over without stopping the code listener behind them.
    EXPECT_EQ(journal, (Calls{"code"}));
}

TEST_F(PersistentListenerTest, BadEntriesFailNamingTheFileAndField) {
    // A correct target and component, ending in a comma, so that the fault of an entry built on it
    // lies in what follows.
    const std::string call = R"("target": "Menu", "component": "ListenerMenu", )";
    const struct {
        // The error is the part of the message that starts at the field; the file and component
        // path are added in the check below.
        std::string entry, error;
    } cases[] = {
        {"{" + call + R"("method": "ShowScren", "argument": 1})",
         "onClick[0].method: ListenerMenu has no listed method 'ShowScren'"},
        {R"({"target": "Menu", "component": "Text", "method": "Back"})",
         "onClick[0].method: Text has no listed method 'Back'"},
        {R"({"target": "Menu", "component": "ListenerMenus", "method": "Back"})",
         "onClick[0].component: unknown component 'ListenerMenus'"},
        {R"({"target": "Menus", "component": "ListenerMenu", "method": "Back"})",
         "onClick[0].target: no child 'Menus'"},
        {R"({"target": "Title", "component": "ListenerMenu", "method": "Back"})",
         "onClick[0].target: no ListenerMenu on 'Title'"},
        {"{" + call + R"("method": "ShowScreen", "argument": "three"})",
         "onClick[0].argument: expected integer, got string"},
        {"{" + call + R"("method": "Mute", "argument": 1})",
         "onClick[0].argument: expected boolean, got number 1"},
        {"{" + call + R"("method": "ShowScreen"})", "onClick[0]: ShowScreen takes an argument"},
        {"{" + call + R"("method": "Back", "argument": 1})", "onClick[0].argument: Back takes no argument"},
        {"{" + call + R"("method": "Focus", "argument": "Nope"})", "onClick[0].argument: no child 'Nope'"},
        {"{" + call + R"("methd": "Back"})", "onClick[0].methd: unknown field"},
        {R"({"target": "Menu", "method": "Back"})", "onClick[0]: missing \"component\""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Emptied for each case, so that the count below covers this load alone.
        logs.clear();
        const std::string name = "Bad" + std::to_string(n++);
        EXPECT_EQ(Make(name, PanelJson("[" + c.entry + "]")), nullptr);
        // Asserted because the next line reads logs[0]. One bad entry must give one error: the
        // "methd" entry also lacks a method, yet only the unknown field is reported.
        ASSERT_EQ(logs.size(), 1u) << ::testing::PrintToString(logs);
        // For the first case the message must contain "Bad0.json:
        // children[2].components.Button.onClick[0].method", followed by the reason.
        EXPECT_THAT(logs[0], ::testing::HasSubstr(name + ".json: children[2].components.Button." + c.error));
    }
}

}  // namespace
}  // namespace uitest
