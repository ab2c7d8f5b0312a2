// UI components built from a template file, and live UI trees cloned, keep their layout and values.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Slider.h"
#include "tests/platform/engine/ui/UiTest.h"

namespace uitest {
namespace {

using UiTemplateTest = UiContentTest;

TEST_F(UiTemplateTest, FieldsFromAFileSetLayoutAndWidgetValues) {
    // The template has to be on disk before it is loaded by name below. It nests a slider whose
    // "fillRect" is given as a path, so the link can be made only once the child exists.
    Write("Panel", R"({
      "components": {
        "RectTransform": {},
        "Canvas": {"sortingOrder": 2},
        "CanvasScaler": {"uiScaleMode": 1, "referenceResolution": [960, 540], "matchWidthOrHeight": 1},
        "CanvasGroup": {"alpha": 0.25, "interactable": false}
      },
      "children": [
        {"name": "Size",
         "components": {
           "RectTransform": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [300, 40],
                             "anchoredPosition": [-20, 20]},
           "Image": {"color": "#FF000080"},
           "Slider": {"minValue": 0.5, "maxValue": 1.5, "value": 1, "fillRect": "Size/Fill", "interactable": false}},
         "children": [{"name": "Fill", "components": {"RectTransform": {}, "Image": {}}}]},
        {"name": "Title", "components": {"RectTransform": {}, "Text": {"fontSize": 30, "text": "<b>Hi</b>"}}}
      ]})");
    GameObject* panel = Instantiate(*Resources::LoadOrThrow("Panel"));
    ASSERT_NE(panel, nullptr);
    ui.Frames();
    auto* group = panel->GetComponent<CanvasGroup>();
    EXPECT_EQ(group->alpha(), 0.25f);
    EXPECT_FALSE(group->interactable);
    // The scaler matches the height: 1080 / 540 = 2. The pixel values below rest on this factor.
    EXPECT_FLOAT_EQ(panel->GetComponent<Canvas>()->scaleFactor(), 2);

    GameObject* size = UiDriver::Find("Panel(Clone)/Size");
    ASSERT_NE(size, nullptr);
    auto corners = Rt(size)->GetWorldCorners();
    EXPECT_EQ(Vector2(corners[3]), Vector2(1920 - 40, 40));  // bottom-right, 20 units in at scale 2
    // The top-left corner: 300 units are 600 pixels, plus the 40 pixel margin, gives 640 from the
    // right; 40 units of height are 80 pixels on top of the 40 below.
    EXPECT_EQ(Vector2(corners[1]), Vector2(1920 - 640, 120));
    auto* slider = size->GetComponent<Slider>();
    EXPECT_EQ(slider->value(), 1);
    EXPECT_FALSE(slider->interactable());
    // The value 1 lies halfway between 0.5 and 1.5, so the fill's right anchor is at 0.5. The path
    // in the file has also been resolved to the real child by now.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax().x, 0.5f);
    EXPECT_EQ(size->GetComponent<Image>()->color(), Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(UiDriver::TextOf("Panel(Clone)/Title"), "Hi");

    // A live copy placed under the same canvas sits where the original does.
    GameObject* copy = Instantiate(size, panel->transform());
    ASSERT_NE(copy, nullptr);
    auto copied = Rt(copy)->GetWorldCorners();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Vector2(copied[static_cast<size_t>(i)]), Vector2(corners[static_cast<size_t>(i)])) << i;
    // The copy keeps its layout numbers under the new parent instead of having them recomputed
    // from a world position.
    EXPECT_EQ(Rt(copy)->anchoredPosition(), Vector2(-20, 20));
    // References inside the cloned tree must point into the copy. If this one still pointed at the
    // original's child, moving the copied slider would resize the original's fill.
    EXPECT_EQ(copy->GetComponent<Slider>()->fillRect.Get(), Rt(copy->transform()->GetChild(0)->gameObject()));
}

TEST_F(UiTemplateTest, WrongFieldTypesAreNamed) {
    // A pivot is a pair of numbers, so a string cannot be read as one.
    Write("Bad", R"({"components": {"RectTransform": {"pivot": "middle"}}})");
    try {
        Resources::LoadOrThrow("Bad");
        ADD_FAILURE() << "loaded";
    } catch (const TemplateError& e) {
        // The error must spell out the path from the template's root to the field, enough to find
        // it in a large file.
        EXPECT_NE(std::string(e.what()).find("components.RectTransform.pivot"), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace uitest
