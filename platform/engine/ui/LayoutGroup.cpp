/*
 * Measures a tree of rects and places them in rows and columns. RunLayout goes from a root
 * downwards: a fitter sets the rect's own size, its group places the children, then the walk
 * enters them. Measuring works upwards, with PreferredSizeOf and LayoutGroup::PreferredSize
 * calling each other down to the leaves and adding sizes on the way back. Both passes pick
 * children through one filter, so a group measures the same set it places.
 */
#include "platform/engine/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

namespace {

template <class T>
T* Enabled(const GameObject* go) {
    T* c = go->GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

// Calls f on each child the group lays out, in sibling order.
template <class F>
void ForEachLaidOutChild(const Transform* t, F&& f) {
    for (Transform* c : t->children()) {
        auto* rt = ComponentCast<RectTransform>(c);
        if (!rt || !rt->gameObject()->activeSelf()) continue;
        if (auto* le = Enabled<LayoutElement>(rt->gameObject()); le && le->ignoreLayout) continue;
        f(rt);
    }
}

// Share of the free space that goes before the content, along x (from the left) or y (from the top).
float AlignFraction(TextAnchor a, int axis) {
    // The enumerators run in rows of three, so the remainder is the column and the quotient the
    // row: MiddleRight is 5, giving 2 and 1, so 1.0 along x and 0.5 along y.
    int i = static_cast<int>(a);
    return 0.5f * static_cast<float>(axis == 0 ? i % 3 : i / 3);
}

}  // namespace

Vector2 PreferredSizeOf(const RectTransform* rt) {
    Vector2 size = rt->size();
    if (auto* group = Enabled<LayoutGroup>(rt->gameObject())) size = group->PreferredSize();
    // The element comes last and overrides each axis on its own: a group asking for 200 by 80 with
    // a preferredWidth of 120 and a preferredHeight of -1 gives 120 by 80.
    if (auto* le = Enabled<LayoutElement>(rt->gameObject())) {
        if (le->preferredWidth >= 0) size.x = le->preferredWidth;
        if (le->preferredHeight >= 0) size.y = le->preferredHeight;
    }
    return size;
}

// Sums along the main axis and takes the largest child across it. A row of widths 50 and 30 with
// spacing 5 and padding 10 on both sides asks for 20 + 85 = 105.
Vector2 LayoutGroup::PreferredSize() const {
    int main = vertical_ ? 1 : 0, cross = 1 - main;
    Vector2 out{padding.left + padding.right, padding.top + padding.bottom};
    float along = 0, across = 0;
    size_t n = 0;
    ForEachLaidOutChild(transform(), [&](RectTransform* c) {
        Vector2 p = PreferredSizeOf(c);
        along += p[main];
        across = std::max(across, p[cross]);
        ++n;
    });
    // With no children n - 1 would wrap around, as n is unsigned.
    if (n > 0) along += spacing * static_cast<float>(n - 1);
    out[main] += along;
    out[cross] += across;
    return out;
}

void LayoutGroup::Arrange() {
    auto* self = ComponentCast<RectTransform>(transform());
    if (!self) return;
    auto& children = laidOut_;
    children.clear();
    ForEachLaidOutChild(self, [&](RectTransform* c) { children.push_back(c); });
    if (children.empty()) return;
    int main = vertical_ ? 1 : 0, cross = 1 - main;
    bool control[2] = {childControlWidth, childControlHeight};
    bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    float padStart[2] = {padding.left, padding.top}, padEnd[2] = {padding.right, padding.bottom};
    Vector2 size = self->size();
    float available[2] = {size.x - padStart[0] - padEnd[0], size.y - padStart[1] - padEnd[1]};

    size_t n = children.size();
    auto& pref = preferred_;
    pref.resize(n);
    float total = spacing * static_cast<float>(n - 1);
    for (size_t i = 0; i < n; ++i) {
        pref[i] = PreferredSizeOf(children[i]);
        total += pref[i][main];
    }
    float leftover = available[main] - total;
    // Free space goes either into the slots or around the content, not both: with 300 available
    // and 200 needed by two children, expanding adds 50 to each slot, else AlignFraction splits
    // the 100.
    float extraPerSlot = expand[main] && leftover > 0 ? leftover / static_cast<float>(n) : 0;
    if (extraPerSlot > 0) leftover = 0;
    // Content too long for the rect starts at the padding and runs over the far end, whatever the
    // alignment.
    float cursor = padStart[main] + std::max(0.0f, leftover) * AlignFraction(childAlignment, main);

    for (size_t i = 0; i < n; ++i) {
        float slot = pref[i][main] + extraPerSlot;
        float len[2];
        // A controlled child fills its slot; another keeps its preferred length and is aligned
        // within it, so 60 in a centred slot of 100 starts 20 in.
        len[main] = control[main] ? slot : pref[i][main];
        // Stretching across the main axis needs both flags; control by itself leaves the preferred
        // size.
        len[cross] = control[cross] && expand[cross] ? available[cross] : pref[i][cross];
        float inset[2];
        inset[main] = cursor + (slot - len[main]) * AlignFraction(childAlignment, main);
        inset[cross] =
            padStart[cross] + (available[cross] - len[cross]) * AlignFraction(childAlignment, cross);
        // Re-anchors the child to the parent's left and top edges, replacing the anchors it had.
        children[i]->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, inset[0], len[0]);
        children[i]->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, inset[1], len[1]);
        cursor += slot + spacing;
    }
}

namespace detail {

void RunLayout(RectTransform* root) {
    GameObject* go = root->gameObject();
    if (!go->activeInHierarchy()) return;
    // The fitter runs before Arrange, which reads the rect's size to share it out; the children
    // come last because Arrange may resize them.
    if (auto* fitter = Enabled<ContentSizeFitter>(go)) {
        Vector2 p = PreferredSizeOf(root);
        if (fitter->horizontalFit == ContentSizeFitter::FitMode::PreferredSize)
            root->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, p.x);
        if (fitter->verticalFit == ContentSizeFitter::FitMode::PreferredSize)
            root->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, p.y);
    }
    if (auto* group = Enabled<LayoutGroup>(go)) group->Arrange();
    for (Transform* c : root->children())
        if (auto* rt = ComponentCast<RectTransform>(c)) RunLayout(rt);
}

}  // namespace detail

}  // namespace engine

namespace engine {

namespace detail {
// Templated on the concrete type, so both groups share one list of the inherited fields.
template <class C>
void LayoutGroupFields(UiType<C>& t) {
    t.Field("padding", &LayoutGroup::padding)
        .Field("childAlignment", &LayoutGroup::childAlignment)
        .Field("spacing", &LayoutGroup::spacing)
        .Field("childControlWidth", &LayoutGroup::childControlWidth)
        .Field("childControlHeight", &LayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
}
}  // namespace detail

[[maybe_unused]] static const bool vdr_ui_registered_HorizontalLayoutGroup =
    detail::UiType<HorizontalLayoutGroup>("HorizontalLayoutGroup")
        .With(detail::LayoutGroupFields<HorizontalLayoutGroup>)
        .Register();

[[maybe_unused]] static const bool vdr_ui_registered_VerticalLayoutGroup =
    detail::UiType<VerticalLayoutGroup>("VerticalLayoutGroup")
        .With(detail::LayoutGroupFields<VerticalLayoutGroup>)
        .Register();

[[maybe_unused]] static const bool vdr_ui_registered_LayoutElement =
    detail::UiType<LayoutElement>("LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Register();

[[maybe_unused]] static const bool vdr_ui_registered_ContentSizeFitter =
    detail::UiType<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit)
        .Register();

VDR_FIELD_RANGE(LayoutGroup, childAlignment, 0, 8);
VDR_FIELD_RANGE(LayoutGroup, spacing, -10000, 10000);
VDR_FIELD_RANGE(RectOffset, left, -10000, 10000);
VDR_FIELD_RANGE(RectOffset, right, -10000, 10000);
VDR_FIELD_RANGE(RectOffset, top, -10000, 10000);
VDR_FIELD_RANGE(RectOffset, bottom, -10000, 10000);
// -1 stays in range because PreferredSizeOf takes a negative value as not set.
VDR_FIELD_RANGE(LayoutElement, preferredWidth, -1, 100000);
VDR_FIELD_RANGE(LayoutElement, preferredHeight, -1, 100000);
VDR_FIELD_RANGE(ContentSizeFitter, horizontalFit, 0, 1);
VDR_FIELD_RANGE(ContentSizeFitter, verticalFit, 0, 1);

}  // namespace engine
