/*
 * Keeps a registry of canvases, fits overlay roots to the screen and works out what is drawn in
 * which order. Awake enters a canvas in the registry and makes sure the frame steps exist; those
 * steps then call ForceUpdateCanvases, which sizes the roots, runs layout and refreshes selectable
 * states. DrawOrder filters and sorts the same registry, and DrawList expands each canvas in it to
 * its graphics.
 */
#include "platform/engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/FramesShown.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/KeptList.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

namespace {

// Holds weak handles, so a destroyed canvas stays listed until the next DrawOrder call removes it.
// `next` is the last number given out.
struct Registry {
    std::vector<Ref<Canvas>> canvases;
    long long next = 0;
};
Registry& Canvases() {
    static Registry r;
    return r;
}
[[maybe_unused]] bool registeredReset = Runtime::OnReset([] { Canvases() = Registry{}; });

// The search starts at the parent object, so a canvas never finds itself.
Canvas* ParentCanvas(const Canvas* c) {
    Transform* p = c->transform()->parent();
    return p ? p->gameObject()->GetComponentInParent<Canvas>(true) : nullptr;
}

// All canvases from this one up are enabled.
bool ChainEnabled(const Canvas* c) {
    for (; c; c = ParentCanvas(c))
        if (!c->enabled()) return false;
    return true;
}

bool DrawsOnItsOwn(const Canvas* c) {
    return c->isRootCanvas() || c->overrideSorting;
}

// Depth first: an object's own graphics come before its children's, and earlier siblings before
// later ones, so children and later siblings draw on top. Graphics of a plain nested canvas are
// recorded under sortCanvas, the canvas whose turn it is.
void Collect(Transform* t, Canvas* sortCanvas, bool top, std::vector<detail::DrawItem>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    // `top` exempts the canvas the walk starts from; without it an overriding canvas would return
    // here in its own turn and draw nothing.
    if (auto* c = go->GetComponent<Canvas>(); c && !top) {
        if (!c->enabled() || c->overrideSorting) return;  // hidden, or drawn in its own turn
    }
    for (auto& comp : go->components())
        if (auto* g = ComponentCast<Graphic>(comp.get()); g && g->enabled()) out.push_back({g, sortCanvas});
    for (Transform* child : t->children()) Collect(child, sortCanvas, false, out);
}

}  // namespace

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay)
        if (auto* scaler = root->GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
            float f = scaler->ComputeScaleFactor();
            // An unusable factor from the scaler falls through to the stored one. SetScaleFactor
            // admits only positive finite values, so FitToScreen can divide by the result.
            if (f > 0 && std::isfinite(f)) return f;
        }
    return root->scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
    if (factor > 0 && std::isfinite(factor)) scaleFactor_ = factor;
}

bool Canvas::isRootCanvas() const {
    return ParentCanvas(this) == nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (const Canvas* p = ParentCanvas(c)) c = p;
    return const_cast<Canvas*>(c);
}

RectTransform* Canvas::rectTransform() const {
    return ComponentCast<RectTransform>(transform());
}

const Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    return root->renderMode == RenderMode::WorldSpace ? root->worldCamera : nullptr;
}

void Canvas::Awake() {
    detail::EnsureUiSystems();
    // Among canvases equal in layer and sortingOrder, the one numbered later draws on top.
    order_ = ++Canvases().next;
    Canvases().canvases.emplace_back(this);
    if (!rectTransform())
        Debug::LogWarning("Canvas '" + gameObject()->name() + "' has no RectTransform; it lays out nothing.");
}

void Canvas::OnEnable() {
    FitToScreen();
}

// Example: a 1920x1080 screen at factor 2 gives a rect of 960x540 units with a world scale of 2,
// centred at (960, 540), so it covers the screen pixel for pixel.
void Canvas::FitToScreen() {
    RectTransform* rt = rectTransform();
    if (!rt || renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return;
    float s = scaleFactor();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Both anchors at one point make the size delta the full size, whatever rect the parent has.
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({w / s, h / s});
    Vector3 scale{s, s, s};
    // Divides out the parent's world scale, so the canvas ends up at s in the world even under a
    // scaled object.
    if (Transform* p = rt->parent())
        scale = Vector3::Scale(scale,
                               Vector3{1 / p->lossyScale().x, 1 / p->lossyScale().y, 1 / p->lossyScale().z});
    if (!(rt->localScale() == scale)) rt->SetLocalScale(scale);
    if (!(rt->rotation() == Quaternion::identity)) rt->SetRotation(Quaternion::identity);
    // The pivot is the middle of the rect, so half the screen size puts the bottom-left corner at
    // (0, 0).
    Vector3 centre{w / 2, h / 2, 0};
    if (!(rt->position() == centre)) rt->SetPosition(centre);
}

std::vector<Canvas*> Canvas::DrawOrder() {
    std::vector<Canvas*> out;
    DrawOrder(out);
    return out;
}

void Canvas::DrawOrder(std::vector<Canvas*>& out) {
    auto& list = Canvases().canvases;
    // Dead handles go first, because the loop below uses Get() without a null check.
    std::erase_if(list, [](const Ref<Canvas>& r) { return !r.IsLive(); });
    out.clear();
    for (auto& r : list) {
        Canvas* c = r.Get();
        if (c->isActiveAndEnabled() && DrawsOnItsOwn(c) && ChainEnabled(c)) out.push_back(c);
    }
    auto key = [](const Canvas* c) {
        const Canvas* root = c->rootCanvas();
        // false sorts before true, so world-space canvases come first: one with sortingOrder 5
        // still draws below an overlay with -3. The mode is the root's, the sortingOrder the
        // canvas's own.
        return std::tuple(root->renderMode == RenderMode::ScreenSpaceOverlay, c->sortingOrder, c->order_);
    };
    // The key ends in the canvas's unique enable order, so a plain sort is stable (and needs no
    // buffer of its own).
    std::sort(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) { return key(a) < key(b); });
}

void Canvas::ForceUpdateCanvases() {
    // Runs twice a frame, so its list is kept.
    detail::KeptList<Canvas*, struct RootsTag> kept;
    std::vector<Canvas*>& roots = kept.Get();
    DrawOrder(roots);
    std::erase_if(roots, [](const Canvas* c) { return !c->isRootCanvas(); });
    // All roots are fitted before any layout runs, since layout starts from the root's size.
    for (Canvas* c : roots) c->FitToScreen();
    for (Canvas* c : roots)
        if (RectTransform* rt = c->rectTransform()) detail::RunLayout(rt);
    Selectable::RefreshAllStates();
}

namespace detail {

// Checks `enabled` only, not whether objects are active. The walk goes up to the top, since a
// disabled canvas further up hides everything below it; with no canvas at all the answer is false.
bool UnderEnabledCanvases(const GameObject* go) {
    bool any = false;
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) {
            if (!c->enabled()) return false;
            any = true;
        }
    return any;
}

std::vector<DrawItem> DrawList() {
    std::vector<DrawItem> out;
    for (Canvas* c : Canvas::DrawOrder()) Collect(c->transform(), c, true, out);
    return out;
}

void EnsureUiSystems() {
    // The static's initializer runs once per process, so each further Awake passes through without
    // adding the systems again.
    static bool once = [] {
        Runtime::AddSystem(
            SystemPhase::PreUpdate, [] { Canvas::ForceUpdateCanvases(); }, -200);
        Runtime::AddSystem(
            SystemPhase::PreUpdate, [] { EventSystem::UpdateSelected(); }, -90);
        // The late pass lays out what this frame shows; the early one serves input.
        Runtime::AddSystem(
            SystemPhase::PostLate,
            [] {
                // With no frames shown this pass is skipped, and the PreUpdate one alone keeps the
                // layout current.
                if (FramesShown::Get()) Canvas::ForceUpdateCanvases();
            },
            100);
        Input::SetEventSink([](const InputEvent& e) { EventSystem::Route(e); });
        return true;
    }();
    (void)once;
}

}  // namespace detail

}  // namespace engine

namespace engine {

[[maybe_unused]] static const bool vdr_ui_registered_Canvas =
    detail::UiType<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor)
        .Register();

// The bounds cover the two RenderMode values; a new mode needs a wider range.
VDR_FIELD_RANGE(Canvas, renderMode, 0, 1);
VDR_FIELD_RANGE(Canvas, sortingOrder, -32768, 32767);
VDR_FIELD_RANGE(Canvas, scaleFactor, 0.001, 1000);

}  // namespace engine
