// Widgets driven the way a player uses them, and what the driver reads back from a screen.
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Slider.h"
#include "tests/platform/engine/ui/UiTest.h"

namespace uitest {
namespace {

using WidgetsTest = UiTest;

// Adds a text child to a widget under test. The label takes no raycasts, so a tap on it goes to
// the widget behind, as it must where the label covers a dropdown or a field.
Text* Label(GameObject* parent, const std::string& text) {
    GameObject* go = GameObject::Create("Label", std::make_unique<RectTransform>());
    go->transform()->SetParent(parent->transform(), false);
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->raycastTarget = false;
    return t;
}

TEST_F(WidgetsTest, DropdownOpensAListAndAChoiceSetsValueAndCaption) {
    GameObject* go = Box("Scheme", canvas, {0, 200}, {300, 60});
    auto* d = go->AddComponent<Dropdown>();
    d->captionText = Label(go, "");
    d->AddOptions({"Normal", "Left-handed"});
    std::vector<int> seen;
    // Notifications are collected for the whole test, and the check at the end counts them over
    // both choices and the later open and close.
    d->onValueChanged.AddListener([&](int v) { seen.push_back(v); });

    ASSERT_TRUE(ui.SelectOption("Canvas/Scheme", "Left-handed"));
    EXPECT_EQ(d->value(), 1);
    EXPECT_EQ(UiDriver::TextOf("Canvas/Scheme"), "Left-handed");
    EXPECT_FALSE(d->IsExpanded());
    // Choosing the shown option again notifies nothing; a tap beside the open list closes it.
    ASSERT_TRUE(ui.SelectOption("Canvas/Scheme", "Left-handed"));
    // The box is centred at {0, 200}, so this tap lands on its middle and opens the list.
    ui.Tap(At({0, 200}));
    EXPECT_TRUE(d->IsExpanded());
    ui.Tap(At({-800, -400}));
    EXPECT_FALSE(d->IsExpanded());
    // Only the first choice moved the value, from 0 to 1. Choosing the same option again and
    // closing the list without a choice add no entry.
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST_F(WidgetsTest, InputFieldTakesTypedTextWithinItsLimitAndReportsTheEndOfEditing) {
    GameObject* go = Box("Password", canvas, {0, 0}, {400, 60});
    auto* field = go->AddComponent<InputField>();
    field->textComponent = Label(go, "");
    field->SetCharacterLimit(6);
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

    // Traced through: "pa" and the two-byte é go in, the backspace removes é whole, "ssword" would
    // make "password", and the limit of 6 stops it at "passwo". The trailing control character
    // adds nothing.
    ASSERT_TRUE(ui.Type("Canvas/Password", "pa\xC3\xA9\bssword\x01"));
    EXPECT_EQ(field->text(), "passwo");  // backspace took the two-byte character, the limit cut the rest
    EXPECT_EQ(field->textComponent->plainText(), "passwo");
    // Type ends the edit itself here; the later calls pass false, which leaves the field focused
    // so that the tap outside is what ends it.
    EXPECT_FALSE(field->isFocused());
    ASSERT_EQ(ended, std::vector<std::string>{"passwo"});

    // Editing again starts with the whole text selected: what is typed replaces it, and a press
    // elsewhere also ends the edit.
    ASSERT_TRUE(ui.Type("Canvas/Password", "<b>ok", false));
    ui.Tap(At({-800, -400}));
    EXPECT_EQ(ended.back(), "<b>ok");
    EXPECT_EQ(field->textComponent->plainText(), "<b>ok");  // shown as typed, never as markup
    // A backspace first takes the selected text alone; a return first keeps it; a control
    // character is no typing and leaves it selected for what follows.
    for (const auto& [keys, left] : std::vector<std::pair<std::string, std::string>>{{"\bab", "ab"},
                                                                                     {"\n", "ab"},
                                                                                     {"\x01"
                                                                                      "cd",
                                                                                      "cd"}}) {
        // The rows run in order on one field, each starting from the text the last one left: the
        // "\n" row expects "ab" only because the row before typed it. The third row's literal is
        // split because a hex escape takes in every hex digit after it, and c and d are hex
        // digits.
        ASSERT_TRUE(ui.Type("Canvas/Password", keys, false));
        ui.Tap(At({-800, -400}));
        EXPECT_EQ(field->text(), left) << "after typing " << ::testing::PrintToString(keys);
    }
}

TEST_F(WidgetsTest, PageScrollStacksPagesBottomUpAndIgnoresPagesOutOfRange) {
    GameObject* view = Box("View", canvas, {0, 0}, {400, 300});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Ui("Content", view);
    scroll->content = Rt(content);
    for (int i = 0; i < 4; ++i) Ui("Row" + std::to_string(i), content);
    // Pages are counted and placed here, so it has to run after the rows are added and before
    // anything is read.
    scroll->Relayout();
    ASSERT_EQ(scroll->pageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        // Each page is as tall as the view, 300, and page 0 sits at the view's centre, {960, 540};
        // page 2, for example, is centred at 540 + 600 = 1140.
        Vector3 centre = content->transform()->GetChild(i)->position();
        EXPECT_EQ(Vector2(centre), Vector2(960, 540 + 300.0f * static_cast<float>(i))) << i;
    }
    scroll->GoToPage(3);
    // Going to a page moves the content, not the view: page 3 started 900 above the centre and is
    // now on it.
    EXPECT_EQ(Vector2(content->transform()->GetChild(3)->position()), Vector2(960, 540));
    // The nearest indices outside 0..3, one on each side; either leaves the current page alone.
    for (int bad : {-1, 4}) {
        scroll->GoToPage(bad);
        EXPECT_EQ(scroll->currentPage(), 3);
    }
    // A drag past the swipe threshold turns one page; a short one springs back.
    ui.Drag(At({0, 0}), At({0, 60}), 3);
    // Pages stack upwards, so dragging up by 60 brings in the page below, 3 to 2. The 20 of the
    // next drag falls short of the threshold.
    EXPECT_EQ(scroll->currentPage(), 2);
    ui.Drag(At({0, 0}), At({0, 20}), 3);
    EXPECT_EQ(scroll->currentPage(), 2);
    // Rows taken away: the view keeps to the pages left.
    content->transform()->GetChild(3)->gameObject()->SetActive(false);
    content->transform()->GetChild(2)->gameObject()->SetActive(false);
    // Inactive rows are no pages, so only 0 and 1 remain, and the current page 2 is brought back
    // to the last of them.
    scroll->Relayout();
    EXPECT_EQ(scroll->currentPage(), 1);
}

TEST_F(WidgetsTest, SliderFollowsThePointerAndToggleFlipsOnClick) {
    GameObject* go = Box("Size", canvas, {0, 0}, {400, 40});
    auto* slider = go->AddComponent<Slider>();
    slider->SetMinValue(0.5f);
    slider->SetMaxValue(1.5f);
    GameObject* fill = Ui("Fill", go);
    slider->fillRect = Rt(fill);
    // The slider spans -200 to 200, so letting go at 100 is (100 + 200) / 400 = 0.75 of the way.
    // Over the range 0.5 to 1.5 that gives a value of 1.25, while the fill's anchor takes the bare
    // fraction 0.75.
    ui.Drag(At({-200, 0}), At({100, 0}), 2);
    EXPECT_NEAR(slider->value(), 1.25f, 1e-5f);
    EXPECT_NEAR(Rt(fill)->anchorMax().x, 0.75f, 1e-5f);

    auto* toggle = Box("Bots", canvas, {0, -200}, {60, 60})->AddComponent<Toggle>();
    GameObject* mark = Box("Check", toggle->gameObject(), {0, 0}, {40, 40});
    toggle->graphic = mark->GetComponent<Image>();
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    // A new toggle is on, so one click turns it off, hides its check mark and notifies once with
    // the new state.
    ui.Click(toggle->gameObject());
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(UiDriver::IsShown(mark));
    EXPECT_EQ(seen, std::vector<bool>{false});
}

TEST_F(WidgetsTest, LayoutGroupStacksChildrenAndFitterSizesToThem) {
    GameObject* list = Ui("List", canvas);
    // With the pivot on the top edge, the list's position is its top whatever height the fitter
    // gives it; the offsets below are measured from there.
    Rt(list)->SetPivot({0.5f, 1});
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->padding = RectOffset{10, 10, 5, 5};
    group->spacing = 4;
    group->childControlWidth = true;
    // Children keep their own heights instead of sharing out spare room, which the sums below rely
    // on.
    group->childForceExpandHeight = false;
    list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (float h : {30.0f, 50.0f, 20.0f}) Rt(Box("Item", list, {0, 0}, {80, h}))->SetSizeDelta({80, h});
    // Lays everything out at once; the sizes and corners read below are settled only after it.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(Rt(list)->rect().height, 5 + 30 + 4 + 50 + 4 + 20 + 5);
    float top = list->transform()->position().y;
    // Each top is the one before plus that child's height and the spacing: 5, then 5 + 30 + 4 =
    // 39, then 39 + 50 + 4 = 93.
    float expectedTop[] = {5, 39, 93};
    for (int i = 0; i < 3; ++i) {
        auto corners = Rt(list->transform()->GetChild(i)->gameObject())->GetWorldCorners();
        EXPECT_FLOAT_EQ(top - corners[1].y, expectedTop[i]) << i;
        EXPECT_FLOAT_EQ(corners[2].x - corners[1].x, 100 - 20)
            << i;  // controlled width: 100 wide list minus padding
    }
}

TEST_F(WidgetsTest, DriverReadsWhatTheScreenShows) {
    GameObject* dialog = Box("Dialog", canvas, {0, 0}, {800, 400});
    auto* group = dialog->AddComponent<CanvasGroup>();
    Label(dialog, "Leave the match?");
    MakeButton("YesButton", dialog, {-150, -100}, {200, 80}, "Yes");
    Button* no = MakeButton("NoButton", dialog, {150, -100}, {200, 80}, "No");
    GameObject* bar = Box("Bar", dialog, {0, 150}, {600, 20});
    // Past the full bar on purpose: the fill is held to 1, which is what the driver reads back.
    bar->GetComponent<Image>()->SetFillAmount(1.7f);
    Box("Hidden", dialog, {0, 0}, {10, 10})->SetActive(false);

    // Texts come in hierarchy order, the dialog's own label before those of its buttons.
    EXPECT_EQ(UiDriver::VisibleTexts(), (std::vector<std::string>{"Leave the match?", "Yes", "No"}));
    EXPECT_EQ(UiDriver::FillOf("Dialog/Bar"), 1.0f);
    EXPECT_FALSE(UiDriver::IsShown("Canvas/Dialog/Hidden"));
    // The name matched is the label a player reads, "No", not the object's name, "NoButton".
    EXPECT_EQ(UiDriver::FindButton("No"), no);
    EXPECT_EQ(UiDriver::FindButton("Maybe"), nullptr);
    int answers = 0;
    no->onClick.AddListener([&] { ++answers; });
    EXPECT_TRUE(ui.Click("No"));

    // Faded out: nothing shows and no label can be read, but the panel still takes a tap.
    group->SetAlpha(-3);
    // Alpha does not go below 0, so -3 counts as fully faded.
    EXPECT_EQ(group->alpha(), 0);
    EXPECT_TRUE(UiDriver::VisibleTexts().empty());
    // Finding a button by its label needs the label to be readable, so this fails once faded; the
    // path on the next line does not depend on it and still reaches the button.
    EXPECT_FALSE(ui.Click("No"));
    EXPECT_TRUE(ui.Click("Canvas/Dialog/NoButton"));
    // One answer from the click before the fade and one from the click by path; the failed click
    // added none.
    EXPECT_EQ(answers, 2);
}

}  // namespace
}  // namespace uitest
