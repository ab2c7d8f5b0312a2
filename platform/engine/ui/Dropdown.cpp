/*
 * Keeps a list of options with one chosen, and builds the popup list from scratch at each opening.
 * Show creates two objects on canvases of their own: a clear full-screen catcher and, above it,
 * the list with one button per option. A click on either ends in Hide, which destroys both. The
 * popup is a snapshot, so options changed while it is open do not appear until it is opened again.
 */
#include "platform/engine/ui/Dropdown.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

namespace {
// The catcher takes one less, so it lies above ordinary canvases but below the list. Both stay
// within the sortingOrder range registered for Canvas, which ends at 32767.
constexpr int kListSortingOrder = 30000;

GameObject* MakeUiObject(const std::string& name, Transform* parent) {
    // Created with a RectTransform from the start, which is what the static_casts on these
    // objects' transforms rely on.
    GameObject* go = GameObject::Create(name, std::make_unique<RectTransform>());
    go->transform()->SetParent(parent, false);
    return go;
}

void Stretch(RectTransform* rt) {
    rt->SetAnchors(Vector2::zero, Vector2::one);
    rt->SetOffsetMin(Vector2::zero);
    rt->SetOffsetMax(Vector2::zero);
}
}  // namespace

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options_.push_back(OptionData{t, nullptr});
    RefreshShownValue();
}

void Dropdown::AddOptionData(const std::vector<OptionData>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    // The choice goes back to the first entry without invoking onValueChanged.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
    // Leaving on an empty list also protects the clamp below, whose upper bound would be -1, under
    // its lower one.
    if (options_.empty() || v == value_) return;
    int clamped = std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
    // Tested again after clamping: with three options and 2 chosen, a request for 9 clamps to 2
    // and must not notify.
    if (clamped == value_) return;
    value_ = clamped;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    const OptionData* shown =
        options_.empty()
            ? nullptr
            : &options_[static_cast<size_t>(std::clamp(value_, 0, static_cast<int>(options_.size()) - 1))];
    if (Text* t = captionText.TryGet()) t->SetText(shown ? shown->text : std::string());
    if (Image* i = captionImage.TryGet()) {
        i->SetSprite(shown ? shown->image : nullptr);
        // An option without a picture switches the image off, so no blank one is drawn.
        i->SetEnabled(shown && shown->image);
    }
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left && IsActiveForInput()) Show();
}

void Dropdown::Show() {
    if (IsExpanded() || !IsActiveForInput()) return;
    Canvas* canvas = GetComponentInParent<Canvas>();
    auto* own = dynamic_cast<RectTransform*>(transform());
    // Leaves before anything is created, so a dropdown outside a canvas gets no half-built popup.
    if (!canvas || !own) return;
    Canvas* root = canvas->rootCanvas();

    // A full-screen catcher under the list closes it on a click anywhere else.
    GameObject* blocker = MakeUiObject("Blocker", root->transform());
    Stretch(static_cast<RectTransform*>(blocker->transform()));
    auto* blockerCanvas = blocker->AddComponent<Canvas>();
    blockerCanvas->overrideSorting = true;
    blockerCanvas->sortingOrder = kListSortingOrder - 1;
    blocker->AddComponent<Image>()->SetColor(Color::clear);
    // The listeners hold a Ref, not `this`, so a click that comes after the dropdown is gone does
    // nothing.
    Ref<Dropdown> self(this);
    blocker->AddComponent<Button>()->onClick.AddListener([self] {
        if (Dropdown* d = self.TryGet()) d->Hide();
    });
    // Must be remembered: the catcher hangs under the root canvas, so it does not go away together
    // with the dropdown.
    blocker_ = blocker;

    float itemHeight = own->rect().height;
    GameObject* list = MakeUiObject("Dropdown List", own);
    auto* listRt = static_cast<RectTransform*>(list->transform());
    // Anchored along the dropdown's bottom edge with the pivot at its own top, the list hangs
    // below at the same width. A dropdown 30 high with 4 options gets a list 120 high.
    listRt->SetAnchors({0, 0}, {1, 0});
    listRt->SetPivot({0.5f, 1});
    listRt->SetSizeDelta({0, itemHeight * static_cast<float>(options_.size())});
    listRt->SetAnchoredPosition(Vector2::zero);
    auto* listCanvas = list->AddComponent<Canvas>();
    listCanvas->overrideSorting = true;
    listCanvas->sortingOrder = kListSortingOrder;
    // The list and its items wear the dropdown's own picture.
    const Image* ownImage = GetComponent<Image>();
    const std::string look = ownImage ? ownImage->spriteName() : std::string();
    list->AddComponent<Image>()->SetSpriteName(look);
    for (size_t i = 0; i < options_.size(); ++i) {
        GameObject* item = MakeUiObject("Item " + std::to_string(i) + ": " + options_[i].text, listRt);
        auto* rt = static_cast<RectTransform*>(item->transform());
        rt->SetAnchors({0, 1}, {1, 1});
        rt->SetPivot({0.5f, 1});
        rt->SetSizeDelta({0, itemHeight});
        // Items stack downwards from the list's top edge: at height 30, item 2 sits at -60.
        rt->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        item->AddComponent<Image>()->SetSpriteName(look);
        // Captured by value, so each button keeps its own option number after the loop moves on.
        int index = static_cast<int>(i);
        item->AddComponent<Button>()->onClick.AddListener([self, index] {
            if (Dropdown* d = self.TryGet()) {
                d->SetValue(index);
                // Called whatever SetValue did, so picking the current option closes the list too.
                d->Hide();
            }
        });
        GameObject* label = MakeUiObject("Item Label", rt);
        Stretch(static_cast<RectTransform*>(label->transform()));
        auto* text = label->AddComponent<Text>();
        text->SetText(options_[i].text);
        // Lets the click pass through the label to the item's image and button.
        text->raycastTarget = false;
        if (Text* caption = captionText.TryGet()) {
            text->SetFontSize(caption->fontSize());
            text->SetRichText(caption->richText());
        }
    }
    list_ = list;
}

void Dropdown::Hide() {
    // Taken out of hit testing now; gone at the end of the frame.
    for (Ref<GameObject>* r : {&list_, &blocker_}) {
        if (GameObject* go = r->TryGet()) {
            go->SetActive(false);
            // The click being handled may belong to an item or the catcher itself, so the object
            // has to outlive its own listener.
            Destroy(go);
        }
        // Clearing the handle makes a second Hide, such as the one from OnDisable, do nothing.
        r->Reset();
    }
}

void Dropdown::OnDisable() {
    // Without this a dropdown disabled while open would leave the catcher over the screen, taking
    // clicks.
    Hide();
    Selectable::OnDisable();
}

}  // namespace engine

namespace engine {

[[maybe_unused]] static const bool vdr_ui_registered_Dropdown =
    detail::UiType<Dropdown>("Dropdown")
        .With(detail::SelectableFields<Dropdown>)
        .Field("captionText", &Dropdown::captionText)
        .Field("captionImage", &Dropdown::captionImage)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Register();

}  // namespace engine
