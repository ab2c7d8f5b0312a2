/*
 * Holds a number within a range and shows it by moving the anchors of a fill and a handle. Code
 * and pointer input both end in Set, which clamps, compares, stores, redraws and then notifies.
 * Pointer positions are first turned into a 0 to 1 share of the track, then mapped onto the range.
 */
#include "platform/engine/ui/Slider.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

// NaN becomes the minimum; let through, it would never compare equal in Set and would count as a
// change every time.
float Slider::Clamp(float v) const {
    if (std::isnan(v)) v = min_;
    v = Mathf::Clamp(v, min_, max_);
    return whole_ ? Mathf::Round(v) : v;
}

float Slider::normalizedValue() const {
    return Mathf::Approximately(min_, max_) ? 0.0f : Mathf::InverseLerp(min_, max_, value_);
}

void Slider::Set(float v, bool notify) {
    float c = Clamp(v);
    // Compared after clamping, so pushing past the maximum while already there raises no event.
    if (c == value_) return;
    value_ = c;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    if (v == min_) return;
    min_ = v;
    Set(value_, true);
    UpdateVisuals();
}

// Set pulls the value into the new range: 8 becomes 5 when the maximum drops from 10 to 5. When
// the maximum rises to 20, 8 stays and Set returns early, yet its share falls from 0.8 to 0.4,
// hence the second UpdateVisuals.
void Slider::SetMaxValue(float v) {
    if (v == max_) return;
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    if (on == whole_) return;
    whole_ = on;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetNormalizedValue(float n) {
    SetValue(Mathf::Lerp(min_, max_, n));
}

// Only the anchors along the slider's axis change. Reversed at a share of 0.25, the fill spans
// 0.75 to 1 and the handle sits at 0.75.
void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    if (RectTransform* fill = fillRect.TryGet()) {
        Vector2 min = fill->anchorMin(), max = fill->anchorMax();
        if (reversed())
            min[a] = 1 - n, max[a] = 1;
        else
            min[a] = 0, max[a] = n;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect.TryGet()) {
        Vector2 min = handle->anchorMin(), max = handle->anchorMax();
        min[a] = max[a] = reversed() ? 1 - n : n;
        handle->SetAnchors(min, max);
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// The track is the handle's parent, else the fill's parent, else the slider's own rect.
void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.TryGet()) area = dynamic_cast<RectTransform*>(h->parent());
    if (!area)
        if (RectTransform* f = fillRect.TryGet()) area = dynamic_cast<RectTransform*>(f->parent());
    if (!area) area = dynamic_cast<RectTransform*>(transform());
    Vector2 local;
    if (!area || !RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position,
                                                                           e.pressEventCamera(), local))
        return;
    Rect r = area->rect();
    int a = axis();
    float extent = a == 0 ? r.width : r.height;
    if (!(extent > 0)) return;
    // With a track starting at x = -100 and 200 wide, a local x of 50 gives 150 / 200 = 0.75.
    float n = Mathf::Clamp01((local[a] - (a == 0 ? r.x : r.y)) / extent);
    SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!IsActiveForInput() || e.button != PointerButton::Left) return;
    Selectable::OnPointerDown(e);
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsActiveForInput() && e.button == PointerButton::Left) UpdateDrag(e);
}

// With the threshold off, small movements after the press count as dragging too.
void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

}  // namespace engine

namespace engine {

// The value is applied through the silent setter, so setting it from data does not call listeners.
[[maybe_unused]] static const bool vdr_ui_registered_Slider =
    detail::UiType<Slider>("Slider")
        .With(detail::SelectableFields<Slider>)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::value, &Slider::SetValueWithoutNotify)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Register();

VDR_FIELD_RANGE(Slider, direction, 0, 3);
VDR_FIELD_RANGE(Slider, minValue, -1e6, 1e6);
VDR_FIELD_RANGE(Slider, maxValue, -1e6, 1e6);
VDR_FIELD_RANGE(Slider, value, -1e6, 1e6);

}  // namespace engine
