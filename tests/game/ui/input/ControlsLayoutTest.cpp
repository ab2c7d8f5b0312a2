// The controls layout through the real preferences file: first start, handedness, save and reload,
// the drag handles on the open panel, closing with edits, and stored or shipped data that is broken.
#include "tests/game/ai/AiTest.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "game/core/EventsManager.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/hud/ScreenScaler.h"
#include "game/ui/input/ControlsSettingsManager.h"
#include "game/ui/input/Joystick.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/VirtualInput.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/UiDriver.h"
#include "tests/support/ArenaScene.h"

namespace inputtest {
namespace {

using namespace VDR;
using engine::GameObject;
using engine::Prefs;
using engine::UiDriver;
using engine::Vector2;

constexpr const char* kPanel = "GameUI/MatchControls/ControlsLayout/ControlsPanel/";

// Counts the saves of the preferences: each is handed to the writer, which may put several on
// disk as one write; the folder is watched to see that they reach it.
class PrefsWrites {
public:
    // The count of saves so far is the starting mark, so saves handed over before this object
    // existed are left out of the first Take().
    explicit PrefsWrites(const std::filesystem::path& folder) : asked_(Prefs::SavesHandedOver()) {
        // The folder has to exist first, since a watch cannot be put on a missing path.
        std::filesystem::create_directories(folder);
        // Non-blocking, so that the read loop in Take() ends once the queue is drained instead of
        // hanging the test.
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~PrefsWrites() {
        if (fd_ >= 0) close(fd_);
    }
    bool watching() const { return fd_ >= 0; }
    // The saves since the last call, once they are on disk.
    int Take() {
        // Waiting comes first, so that the file events of the saves counted below are already
        // queued when they are read.
        Prefs::Wait();
        const std::uint64_t asked = Prefs::SavesHandedOver();
        // The exchange returns the old mark and stores the new one: with 3 saves marked and 13 now
        // handed over, this call reports 10 and the next one starts from 13.
        const int saves = static_cast<int>(asked - std::exchange(asked_, asked));
        int written = 0;
        // The event records are read in place through a cast pointer, so the buffer needs their
        // alignment.
        alignas(inotify_event) char buffer[16 * 1024];
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + got;) {
                // Records vary in length: a fixed header, then len bytes of padded name. The step
                // at the end of the loop therefore adds both. Files with another name in the
                // folder are passed over.
                const auto* e = reinterpret_cast<const inotify_event*>(at);
                // Written in place or renamed over: either way one whole file.
                if (e->len > 0 && std::string(e->name) == "prefs.json") ++written;
                at += sizeof(inotify_event) + e->len;
            }
        // Ten saves may end up as one write, but some saves with no write, or a write with no
        // save, fails here. The next check rules out more writes than saves.
        EXPECT_EQ(written > 0, saves > 0) << saves << " saves, " << written << " writes";
        EXPECT_LE(written, saves);
        return saves;
    }

private:
    int fd_ = -1;
    std::uint64_t asked_ = 0;
};

class ControlsLayout : public aitest::AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        engine::Screen::SetResolution(1920, 1080);
    }
    // Returns a reference, so it can only use the EXPECT checks; the ASSERT ones need a void
    // function. Callers that need the state before these two frames load the scene themselves.
    ControlsSettingsManager& Load(const std::string& scene = "ArenaColosseum") {
        EXPECT_TRUE(testsupport::LoadArenaWithoutMatch(scene)) << ::testing::PrintToString(logs);
        Frames(2);
        ControlsSettingsManager* m = ControlsSettingsManager::Instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // The reference points into the manager's own list, so it serves only as long as that manager
    // and list do. A wrong key throws, which gtest reports as a failure of the test.
    static ControlElement& Element(ControlsSettingsManager& m, const std::string& key) {
        for (ControlElement& e : m.controlElements)
            if (e.ppKey == key) return e;
        throw std::runtime_error("no element " + key);
    }
    static Vector2 World(const engine::RectTransform* r) { return {r->position().x, r->position().y}; }
    UiDriver ui{0.02};
};

TEST_F(ControlsLayout, FirstStartStoresEverySceneLayoutAndASaveReachesTheLiveControlsAndTheNextLoad) {
    // The progress stores the respawn screen's set selection reads start as the menu starts them:
    // their first writes are not the controls'.
    EquipmentSetsContainer::Instance();
    LightBakingManager::Instance()->GetLevelForXp(0);
    PrefsWrites writes(dataDir);
    ASSERT_TRUE(writes.watching());
    ControlsSettingsManager& m = Load();
    // Includes whatever else saves during the load. The second load is subtracted from it further
    // down, so saves common to both cancel out: 14 against 4, say, leaves the ten of the controls.
    const int firstStartWrites = writes.Take();
    ASSERT_EQ(m.controlElements.size(), 10u);
    Prefs::Reset();  // read back from the file
    for (const ControlElement& e : m.controlElements) {
        // NaN as the fallback equals nothing, so a key that was never stored fails here even where
        // the default is 0.
        EXPECT_FLOAT_EQ(Prefs::GetFloat(e.ppKey + "X", NAN), e.defaultPos.x) << e.ppKey;
        EXPECT_FLOAT_EQ(Prefs::GetFloat(e.ppKey + "Y", NAN), e.defaultPos.y) << e.ppKey;
        EXPECT_FLOAT_EQ(Prefs::GetFloat(e.ppKey + "S", NAN), 1) << e.ppKey;
        EXPECT_EQ(e.rectTransformMirror->anchoredPosition(), e.defaultPos)
            << "the copy stands on its control";
    }

    // The stick listens once enabled again after its first frame; a save makes it measure anew.
    GameObject* stickArea = UiDriver::Find("GameUI/MatchControls/StickArea");
    stickArea->SetActive(false);
    stickArea->SetActive(true);
    int raised = 0;
    struct Counter : engine::Behaviour {
        int* n = nullptr;
        void Count() { ++*n; }
    };
    auto* counter = GameObject::Create("Counter")->AddComponent<Counter>();
    counter->n = &raised;
    EventsManager::AddControlsLayoutChangedListener({counter, &Counter::Count});
    ControlElement& stick = Element(m, "CTRL_STICK");
    ControlElement& roll = Element(m, "CTRL_ROLL");
    // The slider works on the selected element, so the selection has to come before the value.
    m.SelectElement(stick.rectTransformMirror.Get());
    m.sizeSlider->SetValue(1.5f);
    EXPECT_FLOAT_EQ(stick.currentScale, 1.5f);
    // Only the copy is moved here. The commit two lines on takes its place over into the layout,
    // and for the selected element alone, hence the switch from the stick to the roll.
    roll.rectTransformMirror->SetAnchoredPosition({-400, 500});
    m.SelectElement(roll.rectTransformMirror.Get());
    m.CommitSelectedPosition();
    ASSERT_TRUE(m.settingsChanged);
    m.SaveLayout();
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(m.settingsChanged);
    // From here on the live controls are checked, not the copies: they take on the layout with the
    // save.
    EXPECT_EQ(roll.rectTransform->anchoredPosition(), Vector2(-400, 500));
    EXPECT_EQ(stick.rectTransform->sizeDelta(), stick.defaultSize * 1.5f);
    // The radius is half the scaled width: a default width of 200 would give 200 * 1.5 * 0.5 =
    // 150.
    EXPECT_FLOAT_EQ(stickArea->GetComponent<Joystick>()->radius, stick.defaultSize.x * 1.5f * 0.5f);

    // Discards the saves made since the first load, SaveLayout() among them, so that the next
    // Take() covers the second load only.
    writes.Take();
    Load();
    // A stored layout is only read: what the controls saved at first start was one flush per element.
    EXPECT_EQ(firstStartWrites - writes.Take(), 10) << firstStartWrites;
    // The button is looked up afresh, as the elements fetched above belong to the scene before the
    // reload.
    EXPECT_EQ(UiDriver::Find("GameUI/MatchControls/RollButton")
                  ->GetComponent<engine::RectTransform>()
                  ->anchoredPosition(),
              Vector2(-400, 500));
}

TEST_F(ControlsLayout, AStoredLeftieModeOfTwoIsLeftHandedAndMirrorsCopiesAcrossTheScreen) {
    Prefs::SetInt("LEFTIE_MODE", 2);
    ASSERT_TRUE(Prefs::Save());
    ControlsSettingsManager& m = Load();
    EXPECT_TRUE(m.leftieMode);
    EXPECT_EQ(m.controlsSchemeDropdown->value(), 1);
    // Saving writes the mode back in its plain form, so the stored 2 becomes 1.
    m.SaveLayout();
    Prefs::Reset();
    EXPECT_EQ(Prefs::GetInt("LEFTIE_MODE"), 1);

    // Starts from the right-handed scheme, so that the switch below is a real change.
    m.SetLeftieMode(false);
    ControlElement& roll = Element(m, "CTRL_ROLL");
    const Vector2 before = roll.currentPos;
    // On a screen 1920 wide, x = 1700 mirrors to 1920 - 1700 = 220. Mirroring once more would
    // bring back 1700, which is what the repeated call checks for.
    roll.rectTransformMirror->SetPosition({1700, 400, 0});
    m.SetLeftieMode(true);
    EXPECT_FLOAT_EQ(roll.rectTransformMirror->position().x, 220);
    m.SetLeftieMode(true);
    EXPECT_FLOAT_EQ(roll.rectTransformMirror->position().x, 220) << "already on its mirrored side";
    EXPECT_EQ(roll.currentPos, before) << "a scheme change moves copies only";
}

TEST_F(ControlsLayout, ADragKeepsItsGrabOffsetStopsAtTheBordersAndCommitsTheLastAcceptedPlace) {
    ControlsSettingsManager& m = Load();
    ControlsSettingsManager::OpenControlsPanel();
    ASSERT_TRUE(m.PanelShown());
    ControlElement& roll = Element(m, "CTRL_ROLL");
    engine::RectTransform* copy = roll.rectTransformMirror.Get();
    const Vector2 pivot = World(copy);
    ui.Tap(pivot + Vector2(10, 0));
    EXPECT_EQ(m.selectedElement, &roll);
    EXPECT_EQ(m.selectionFrame->parent(), copy) << "the frame moves to the pressed copy";
    EXPECT_FALSE(m.settingsChanged) << "a tap selects only";

    // Pressed 10 right of the pivot, and that offset stays for the whole drag: a finger at -190
    // puts the copy at -200.
    ui.Press(pivot + Vector2(10, 0));
    ui.MoveTo(pivot + Vector2(-90, 40));
    ui.MoveTo(pivot + Vector2(-190, 80));
    EXPECT_EQ(World(copy), pivot + Vector2(-200, 80)) << "the grabbed point stays under the finger";
    const Vector2 held = World(copy);
    engine::Input::TouchBegan(5, {200, 900});
    // Without the second touch this move would take the copy to -300.
    ui.MoveTo(pivot + Vector2(-290, 80));
    EXPECT_EQ(World(copy), held) << "a second finger freezes the copy";
    engine::Input::TouchEnded(5, {200, 900});
    ui.Frames(1);  // an ended touch still counts in its own frame
    // The grab offset outlives the freeze: -250 - 10 = -260.
    ui.MoveTo(pivot + Vector2(-250, 80));
    const Vector2 inside = World(copy);
    EXPECT_EQ(inside, pivot + Vector2(-260, 80));
    // The finger is still on the screen, 5 short of both edges. The copy stays at its last
    // accepted place and is not pushed up against the border.
    ui.MoveTo({1915, 1075});  // the candidate leaves the borders
    EXPECT_EQ(World(copy), inside);
    ui.Release({1915, 1075});
    EXPECT_TRUE(m.settingsChanged);
    EXPECT_EQ(roll.currentPos, copy->anchoredPosition()) << "the last accepted place is committed";

    // The match asks before closing with edits; a yes saves.
    UIManager* dialogs = engine::FindObjectOfType<UIManager>();
    ASSERT_NE(dialogs, nullptr);
    m.CloseControlsPanel();
    ASSERT_TRUE(dialogs->confirmDialog && dialogs->confirmDialog->IsShown());
    dialogs->AnswerDialog(true);
    EXPECT_FALSE(m.PanelShown());
    // The yes went through a save, so the live control now stands where the copy was dropped.
    EXPECT_EQ(roll.rectTransform->anchoredPosition(), roll.currentPos);
}

TEST_F(ControlsLayout, WithNobodyToAskAClosedPanelDropsItsEdits) {
    // Loads the menu directly, not through Load(), which brings up an arena. The managers are then
    // destroyed at once, because the loop searches again each time and would keep finding one
    // whose removal was put off.
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu")) << ::testing::PrintToString(logs);
    Frames(2);
    ControlsSettingsManager& m = *ControlsSettingsManager::Instance();
    // The menu's UI manager gone: nobody to ask.
    while (UIManager* ui = engine::FindObjectOfType<UIManager>()) engine::DestroyImmediate(ui);
    ControlsSettingsManager::OpenControlsPanel();
    ControlElement& roll = Element(m, "CTRL_ROLL");
    m.SelectElement(roll.rectTransformMirror.Get());
    // Makes an edit for the close to drop: the scale has to be back at 1 and the copy at its
    // default size.
    m.SetSelectedScale(0.5f);
    ASSERT_TRUE(m.settingsChanged);
    m.CloseControlsPanel();
    EXPECT_FALSE(m.PanelShown());
    EXPECT_FLOAT_EQ(roll.currentScale, 1);
    EXPECT_EQ(roll.rectTransformMirror->sizeDelta(), roll.defaultSize);
}

TEST_F(ControlsLayout, StoredValuesThatAreNoPlaceOnScreenStartWithTheDefaultsAndSayWhy) {
    // One bad coordinate is enough to give up the pair: Y is a usable 0, yet the element returns
    // to its default in both.
    Prefs::SetFloat("CTRL_ROLLX", NAN);
    Prefs::SetFloat("CTRL_ROLLY", 0);
    // Finite but far off any screen, so a check for NaN alone would let it through. The scale of
    // 40 below comes back as 1.5.
    Prefs::SetFloat("CTRL_JUMPX", 1e30f);
    Prefs::SetFloat("CTRL_JUMPS", 40);
    Prefs::SetString("CTRL_ATTACKX", "left");
    ASSERT_TRUE(Prefs::Save());
    ControlsSettingsManager& m = Load();
    const ControlElement& roll = Element(m, "CTRL_ROLL");
    const ControlElement& jump = Element(m, "CTRL_JUMP");
    const ControlElement& attack = Element(m, "CTRL_ATTACK");
    EXPECT_EQ(roll.currentPos, roll.defaultPos);
    EXPECT_TRUE(std::isfinite(jump.currentPos.x) && std::fabs(jump.currentPos.x) <= 1920);
    EXPECT_FLOAT_EQ(jump.currentScale, 1.5f);
    EXPECT_EQ(attack.currentPos, attack.defaultPos) << "a text reads as no number";
    // The messages differ in what they name: the element's key for a bad place, the full stored
    // key with its axis for a text.
    EXPECT_TRUE(Logged("\"CTRL_ROLL\" is not a number")) << ::testing::PrintToString(logs);
    EXPECT_TRUE(Logged("\"CTRL_ATTACKX\" holds the text \"left\", not a number"));
    EXPECT_TRUE(Logged("\"CTRL_JUMP\" lies outside"));
}

// Shipped content that would let two controls share one stored layout, or a copy drag without
// bounds, is refused when it loads.
TEST_F(ControlsLayout, ALayoutWithADuplicateKeyOrACopyWithoutBordersIsRefusedAtLoad) {
    namespace fs = std::filesystem;
    const fs::path content = dataDir / "content";
    fs::create_directories(dataDir);
    // The edits go to a private copy, so the shipped content in the source tree stays as it is.
    fs::copy(VDR_SOURCE_DIR "/content", content, fs::copy_options::recursive);
    setenv("VDR_CONTENT_DIR", content.c_str(), 1);
    const fs::path file = content / "templates" / "MatchControls.json";
    const nlohmann::ordered_json shipped = nlohmann::ordered_json::parse(std::ifstream(file));
    const auto edit = [&](auto change) {
        // Each edit starts from the shipped layout, so the duplicate key of the first case is not
        // carried into the second.
        nlohmann::ordered_json j = shipped;
        for (auto& child : j["children"])
            if (child["name"] == "ControlsLayout") change(child);
        std::ofstream(file) << j.dump(2);
        // The next load must start afresh, and with the log emptied a message from the first case
        // cannot satisfy the second.
        engine::Runtime::Reset();
        logs.clear();
    };
    edit([](auto& layout) {
        auto& elements = layout["components"]["ControlsSettingsManager"]["controlElements"];
        // Element 1 holds CTRL_ROLL, the key expected in the message. These indexes, and the child
        // path in the second case, follow the order in the template and must move with it.
        elements[3]["ppKey"] = elements[1]["ppKey"];
    });
    EXPECT_FALSE(engine::SceneManager::LoadScene("ArenaColosseum"));
    EXPECT_TRUE(Logged("MatchControls.json") && Logged("duplicate ppKey \"CTRL_ROLL\""))
        << ::testing::PrintToString(logs);
    edit([](auto& layout) {
        auto& copy = layout["children"][0]["children"][5]["children"][0];
        copy["components"]["ControlElementVisualizer"].erase("borders");
    });
    EXPECT_FALSE(engine::SceneManager::LoadScene("ArenaColosseum"));
    EXPECT_TRUE(Logged("MatchControls.json") && Logged("borders")) << ::testing::PrintToString(logs);
}

// A static stick set to static before the match loads: a press in its first frame, before it has
// measured itself, is not taken, and its drags are ignored; a press after that on the anchor is.
TEST_F(ControlsLayout, AStaticStickTakesNoPressBeforeItsFirstFrameHasEnded) {
    Prefs::SetInt("STATIC_JOYSTICK", 1);
    ASSERT_TRUE(Prefs::Save());
    // Load() is not used here: its two frames would let the stick get ready before the press.
    ASSERT_TRUE(testsupport::LoadArenaWithoutMatch("ArenaColosseum"));
    Joystick& stick = *UiDriver::Find("GameUI/MatchControls/StickArea")->GetComponent<Joystick>();
    const engine::Vector3 a = stick.staticJoystickPositionTr->position();
    const Vector2 anchor{a.x, a.y};
    ui.Press(anchor);
    ui.MoveTo(anchor + Vector2(50, 0));
    // The stick has become ready by now, yet the axis stays at 0, because the press itself came
    // too early.
    EXPECT_TRUE(stick.isStatic && stick.isReady);
    EXPECT_EQ(engine::VirtualInput::GetAxis("h"), 0);
    ui.Release(anchor);
    // A new press is needed, as the early one is never picked up later. Half a radius to the right
    // of the anchor reads as 0.5.
    ui.Press(anchor + Vector2(stick.radius * 0.5f, 0));
    EXPECT_NEAR(engine::VirtualInput::GetAxis("h"), 0.5f, 1e-4);
    ui.Release(anchor);
}

// The panel's canvas grows on large screens: a tenth more reference resolution per inch past 7.
TEST_F(ControlsLayout, TheScreenScalerGrowsTheSecondScalerOnceOnLargeScreens) {
    // At 160 dpi the screen is 12 by 6.75 inches, which gives (13.77 - 7) / 10 + 1, about 1.68. At
    // 400 dpi it is some 5.5 inches, below 7, so the factor stays 1.
    struct Case {
        float dpi, factor;
    };
    // 1920 x 1080 at 160 dpi is a 13.77-inch diagonal; no density reads as 5 inches.
    for (const Case c : {Case{160, (std::hypot(12.0f, 6.75f) - 7) / 10 + 1}, Case{0, 1}, Case{400, 1}}) {
        engine::Runtime::Reset();
        engine::Screen::SetResolution(1920, 1080);
        engine::Screen::SetDpi(c.dpi);
        GameObject* go = GameObject::Create("Scaler");
        // Kept inactive until the list is filled, so that the scaler first wakes with both
        // canvases in place.
        go->SetActive(false);
        auto* first = go->AddComponent<engine::CanvasScaler>();
        auto* second = GameObject::Create("Second")->AddComponent<engine::CanvasScaler>();
        auto* scaler = go->AddComponent<ScreenScaler>();
        scaler->canvasScalersToResize = {first, second};
        const Vector2 untouched = second->referenceResolution;
        go->SetActive(true);
        // Growth is reckoned from 3840 x 2160, not from the resolution the canvas had: about 6439
        // x 3622 for the first case. With a factor of 1 the canvas is left alone.
        const Vector2 expected = c.factor == 1 ? untouched : Vector2(3840, 2160) * c.factor;
        EXPECT_NEAR(second->referenceResolution.x, expected.x, 0.01f) << c.dpi;
        EXPECT_NEAR(second->referenceResolution.y, expected.y, 0.01f) << c.dpi;
        EXPECT_EQ(first->referenceResolution, untouched);
        // At 50 dpi the diagonal would be about 44 inches and the factor about 4.7, so a second
        // scaling could not go unnoticed.
        engine::Screen::SetDpi(50);
        scaler->ApplyScale();
        EXPECT_NEAR(second->referenceResolution.x, expected.x, 0.01f) << "only the first call acts";
    }
}

}  // namespace
}  // namespace inputtest
