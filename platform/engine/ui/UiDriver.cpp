/*
 * Finds UI objects by path or label and plays touches and keys on them through Input, stepping the
 * runtime so the widgets react. Click and Type go from a lookup through CenterOf to Tap, which is
 * a Press and a Release with a frame run after each. The gestures share one finger id, so MoveTo
 * and Release belong after a Press. The reading helpers run no frames and report the state as it
 * stands.
 */
#include "platform/engine/ui/UiDriver.h"

#include "platform/engine/Runtime.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

namespace engine {

UiDriver::UiDriver(double frameSeconds, int fingerId) : frame_(frameSeconds), finger_(fingerId) {
    detail::EnsureUiSystems();
}

GameObject* UiDriver::Find(std::string_view path) {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // "Canvas/Panel/OK" splits into "Canvas" and "Panel/OK". Without a slash npos + 1 would wrap
    // to 0 and make the rest the whole path again, hence the test.
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    auto all = Runtime::AllObjects(true);
    // Roots are tried first, so a root wins over a nested object of the same name. A candidate
    // without the rest of the path does not end the search.
    for (bool rootsOnly : {true, false})
        for (GameObject* go : all) {
            if (go->name() != first || (rootsOnly && go->transform()->parent())) continue;
            if (Transform* t = go->transform()->Find(rest)) return t->gameObject();
        }
    return nullptr;
}

Button* UiDriver::FindButton(std::string_view pathOrLabel) {
    // A path that leads to an object without a Button falls through to the search by label.
    if (GameObject* go = Find(pathOrLabel))
        if (auto* b = go->GetComponent<Button>()) return b;
    for (Button* b : FindObjectsOfType<Button>()) {
        if (!IsShown(b->gameObject())) continue;
        for (Text* t : b->GetComponentsInChildren<Text>())
            if (t->plainText() == pathOrLabel) return b;
    }
    return nullptr;
}

Vector2 UiDriver::CenterOf(const GameObject* go) {
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    if (!rt) return Vector2(go->transform()->position());
    Rect r = rt->rect();
    // The rect is in local space, so its middle is taken there and then transformed: x -50 and
    // width 100 give 0.
    Vector3 world = rt->TransformPoint(Vector3{r.x + r.width / 2, r.y + r.height / 2, 0});
    const Canvas* canvas = go->GetComponentInParent<Canvas>(true);
    return RectTransformUtility::WorldToScreenPoint(canvas ? canvas->eventCamera() : nullptr, world);
}

GameObject* UiDriver::TopmostAt(Vector2 p) {
    // Updated first so that the hit test sees changes made since the last frame.
    Canvas::ForceUpdateCanvases();
    return EventSystem::ObjectAt(p);
}

bool UiDriver::Click(std::string_view pathOrLabel) {
    Button* b = FindButton(pathOrLabel);
    return b && Click(b->gameObject());
}

bool UiDriver::Click(GameObject* target) {
    if (!target) return false;
    Vector2 at = CenterOf(target);
    // The topmost object may be the button's own label, so the click handler found from it is
    // compared, not the object itself. This is settled before the tap, whose effects may hide or
    // destroy the target.
    GameObject* handler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(TopmostAt(at));
    bool reaches = handler == target && CanvasGroup::AllowsInteraction(target);
    Tap(at);
    return reaches;
}

void UiDriver::Frames(int count) {
    Runtime::StepFrames(count, frame_);
}

void UiDriver::Press(Vector2 p) {
    Input::TouchBegan(finger_, p);
    Frames();
}

void UiDriver::MoveTo(Vector2 p) {
    Input::TouchMoved(finger_, p);
    Frames();
}

void UiDriver::Release(Vector2 p) {
    Input::TouchEnded(finger_, p);
    Frames();
}

void UiDriver::Tap(Vector2 p) {
    Press(p);
    Release(p);
}

void UiDriver::Drag(Vector2 from, Vector2 to, int steps) {
    Press(from);
    // Five steps move to 0.2, 0.4, 0.6, 0.8 and 1 of the way, so the last move lands on `to`; with
    // press and release the drag runs seven frames.
    for (int i = 1; i <= steps; ++i)
        MoveTo(Vector2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    Release(to);
}

bool UiDriver::Type(std::string_view fieldPath, std::string_view text, bool submit) {
    GameObject* go = Find(fieldPath);
    auto* field = go ? go->GetComponent<InputField>() : nullptr;
    if (!field) return false;
    Tap(CenterOf(go));
    // Focus is known only after the tap's frames, so a false here leaves the tap done.
    if (!field->isFocused()) return false;
    Input::TypeText(text);
    Frames();
    if (submit) {
        // Return goes in after the text has had its own frame.
        Input::KeyPress(KeyCode::Return);
        Frames();
    }
    return true;
}

bool UiDriver::SelectOption(std::string_view dropdownPath, std::string_view optionText) {
    GameObject* go = Find(dropdownPath);
    auto* dropdown = go ? go->GetComponent<Dropdown>() : nullptr;
    if (!dropdown) return false;
    // An open dropdown is not tapped again, and its list is fetched after the frames in which a
    // tap may have opened it.
    if (!dropdown->IsExpanded()) Tap(CenterOf(go));
    GameObject* list = dropdown->list();
    if (!list) return false;
    for (Transform* item : list->transform()->children())
        if (auto* label = item->gameObject()->GetComponentInChildren<Text>();
            label && label->plainText() == optionText)
            return Click(item->gameObject());
    return false;
}

std::string UiDriver::TextOf(std::string_view path) {
    GameObject* go = Find(path);
    if (!go) return {};
    // Inactive labels count too, so the text may be one the screen does not show.
    auto* t = go->GetComponentInChildren<Text>(true);
    return t ? t->plainText() : std::string();
}

bool UiDriver::IsShown(std::string_view path) {
    return IsShown(Find(path));
}

bool UiDriver::IsShown(const GameObject* go) {
    if (!go || !go->activeInHierarchy() || !detail::UnderEnabledCanvases(go)) return false;
    if (CanvasGroup::EffectiveAlpha(go) <= 0) return false;
    // Only the object's own graphic is looked at; an object without one counts as shown once the
    // checks above pass.
    if (auto* g = go->GetComponent<Graphic>()) return g->enabled() && g->drawnColor().a > 0;
    return true;
}

float UiDriver::FillOf(std::string_view path) {
    GameObject* go = Find(path);
    auto* image = go ? go->GetComponent<Image>() : nullptr;
    return image ? image->fillAmount() : -1.0f;
}

std::vector<std::string> UiDriver::VisibleTexts(std::string_view rootPath) {
    const GameObject* root = rootPath.empty() ? nullptr : Find(rootPath);
    // A root that is not found gives no texts, rather than those of the whole screen.
    if (!rootPath.empty() && !root) return {};
    std::vector<std::string> out;
    for (auto& item : detail::DrawList()) {
        auto* text = dynamic_cast<Text*>(item.graphic);
        if (!text || text->plainText().empty() || !IsShown(text->gameObject())) continue;
        if (root && !text->transform()->IsChildOf(root->transform())) continue;
        out.push_back(text->plainText());
    }
    return out;
}

}  // namespace engine
