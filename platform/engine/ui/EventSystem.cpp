/*
 * Turns touch and mouse events into handler calls on UI objects. Route picks the touch or the
 * mouse path, which looks up what lies under the pointer and then runs the hover, press, drag or
 * release step. What a pointer entered, pressed and dragged stays in its PointerEventData between
 * events, so a drag or release acts on what the earlier press recorded. The selected object lives
 * in the same shared state but belongs to no pointer; a press can clear it. Objects are kept there
 * as Refs, and Drag and Release read them again after a handler has run, since it may have changed
 * them.
 */
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectClip.h"

#include <algorithm>
#include <map>

#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"

namespace engine {

// Must be called from inside a catch block: the bare throw raises the exception being handled
// again to find its type, and with none in flight it would end the program.
void ExecuteEvents::ReportFailure() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException("unknown exception in a UI event handler");
    }
}

namespace {

constexpr float kDoubleClickSeconds = 0.3f;
// Mouse button b has the pointer id kMouseLeft - b, so button 2 is -3.
constexpr int kMouseLeft = -1;

struct State {
    // A map keeps references to its entries valid when others are added or removed. RouteMouse
    // relies on this: it holds the left pointer while the entry of another button is made or
    // erased.
    std::map<int, PointerEventData> pointers;
    Ref<GameObject> selected;
    // True while SetSelectedGameObject is calling handlers.
    bool selecting = false;
    int dragThreshold = 10;
};

// A function-local static is built on first use, so it is ready even for code that runs during
// static initialization.
State& S() {
    static State s;
    return s;
}

[[maybe_unused]] bool registeredReset = Runtime::OnReset([] { EventSystem::Reset(); });

GameObject* Parent(GameObject* go) {
    Transform* p = go->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

// The object that takes an interaction event: the nearest handler at or above the hit, if its
// canvas groups allow interaction. A handler that does not is not passed over for a parent.
template <class H>
GameObject* InteractiveHandler(GameObject* over) {
    GameObject* target = ExecuteEvents::GetEventHandler<H>(over);
    return target && CanvasGroup::AllowsInteraction(target) ? target : nullptr;
}

// With nothing hit, the result is a default one whose gameObject is not live, which callers read
// as null.
RaycastResult TopHit(Vector2 p) {
    auto hits = EventSystem::RaycastAll(p);
    return hits.empty() ? RaycastResult{} : hits.front();
}

// The nearest object that is an ancestor of both, where each counts as its own ancestor; null if
// either is null or they share no root. For a child and its parent this is the parent.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = Parent(x))
        for (GameObject* y = b; y; y = Parent(y))
            if (x == y) return x;
    return nullptr;
}

// Moves the hover to target, or to nothing when it is null. Only the branches below the common
// root are told: going from A to its sibling B under P, A gets an exit and B an enter, while P
// hears nothing.
void HandleEnterExit(PointerEventData& p, GameObject* target) {
    using namespace ExecuteEvents;
    if (!target || !p.pointerEnter.IsLive()) {
        // Without a target, or when the entered object has died, there is no chain to walk up
        // from, so the recorded list says who is still owed an exit.
        auto hovered = std::move(p.hovered);
        p.hovered.clear();
        for (auto& h : hovered)
            if (GameObject* go = h.TryGet())
                Execute<IPointerExitHandler>(go, [&](auto& x) { x.OnPointerExit(p); });
        if (!target) {
            p.pointerEnter.Reset();
            return;
        }
    }
    GameObject* current = p.pointerEnter.TryGet();
    if (current == target) return;
    GameObject* root = CommonRoot(current, target);
    for (GameObject* t = current; t && t != root; t = Parent(t)) {
        Execute<IPointerExitHandler>(t, [&](auto& x) { x.OnPointerExit(p); });
        std::erase_if(p.hovered, [&](const Ref<GameObject>& r) { return r == t; });
    }
    p.pointerEnter = target;
    for (GameObject* t = target; t && t != root; t = Parent(t)) {
        Execute<IPointerEnterHandler>(t, [&](auto& x) { x.OnPointerEnter(p); });
        // Every object on the way up is recorded, with or without an enter handler, deepest first.
        p.hovered.emplace_back(t);
    }
}

// The delta is taken before the position is overwritten; the other order would make it zero.
void Locate(PointerEventData& p, Vector2 position) {
    p.delta = position - p.position;
    p.position = position;
    p.pointerCurrentRaycast = TopHit(position);
}

void Press(PointerEventData& p, bool tracksHover) {
    using namespace ExecuteEvents;
    GameObject* over = p.pointerCurrentRaycast.gameObject.TryGet();
    if (tracksHover) HandleEnterExit(p, over);
    p.eligibleForClick = true;
    p.delta = Vector2::zero;
    p.dragging = false;
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    // The hit is copied because pointerCurrentRaycast moves on with the pointer, while
    // pressEventCamera must go on giving the camera of the press.
    p.pointerPressRaycast = p.pointerCurrentRaycast;

    // A press elsewhere takes the selection away from what had it.
    if (GetEventHandler<ISelectHandler>(over) != EventSystem::currentSelectedGameObject())
        EventSystem::SetSelectedGameObject(nullptr);

    // The down handler takes the press. Only if there is none that allows interaction does a click
    // handler take it, so an object that handles clicks alone can still be clicked.
    GameObject* pressed = InteractiveHandler<IPointerDownHandler>(over);
    if (pressed)
        Execute<IPointerDownHandler>(pressed, [&](auto& x) { x.OnPointerDown(p); });
    else
        pressed = InteractiveHandler<IPointerClickHandler>(over);

    float now = Time::realtimeSinceStartup();
    if (pressed && p.pointerPress == pressed && now - p.clickTime < kDoubleClickSeconds)
        ++p.clickCount;
    else
        p.clickCount = 1;
    p.clickTime = now;
    p.pointerPress = pressed;
    p.rawPointerPress = over;

    // The drag target is chosen now, apart from the press target, but OnBeginDrag waits until Drag
    // sees enough movement.
    p.pointerDrag = InteractiveHandler<IDragHandler>(over);
    if (GameObject* drag = p.pointerDrag.TryGet())
        Execute<IInitializePotentialDragHandler>(drag, [&](auto& x) { x.OnInitializePotentialDrag(p); });
}

void Drag(PointerEventData& p) {
    using namespace ExecuteEvents;
    GameObject* drag = p.pointerDrag.TryGet();
    if (!drag) return;
    if (!p.dragging) {
        float threshold = static_cast<float>(S().dragThreshold);
        // Squared lengths are compared, which saves a square root. With a threshold of 10, a move
        // of (5, 8) gives 89 < 100 and waits; (6, 8) gives 100 and starts the drag.
        if (p.useDragThreshold && (p.pressPosition - p.position).sqrMagnitude() < threshold * threshold)
            return;
        Execute<IBeginDragHandler>(drag, [&](auto& x) { x.OnBeginDrag(p); });
        p.dragging = true;
    }
    // Once another object drags, the pressed one is released and will not be clicked.
    if (GameObject* press = p.pointerPress.TryGet(); press && press != drag) {
        Execute<IPointerUpHandler>(press, [&](auto& x) { x.OnPointerUp(p); });
        p.eligibleForClick = false;
        p.pointerPress.Reset();
        p.rawPointerPress.Reset();
    }
    // Read again, because the begin-drag or up handler may have destroyed the object or cleared
    // the drag.
    if ((drag = p.pointerDrag.TryGet())) Execute<IDragHandler>(drag, [&](auto& x) { x.OnDrag(p); });
}

// The order is up, click, end-drag, and the press is cleared before OnEndDrag runs. A click needs
// the click handler found under the pointer now to be the object that took the press, so sliding
// off a button before letting go does not click it.
void Release(PointerEventData& p) {
    using namespace ExecuteEvents;
    GameObject* over = p.pointerCurrentRaycast.gameObject.TryGet();
    GameObject* press = p.pointerPress.TryGet();
    if (press) Execute<IPointerUpHandler>(press, [&](auto& x) { x.OnPointerUp(p); });
    GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(over);
    if ((press = p.pointerPress.TryGet()) && press == clickTarget && p.eligibleForClick &&
        CanvasGroup::AllowsInteraction(press))
        Execute<IPointerClickHandler>(press, [&](auto& x) { x.OnPointerClick(p); });
    p.eligibleForClick = false;
    p.pointerPress.Reset();
    p.rawPointerPress.Reset();
    if (GameObject* drag = p.pointerDrag.TryGet(); drag && p.dragging)
        Execute<IEndDragHandler>(drag, [&](auto& x) { x.OnEndDrag(p); });
    p.dragging = false;
    p.pointerDrag.Reset();
}

// Finds the pointer or makes it on first use. The id and button are written only then, so an
// existing pointer keeps its state between events.
PointerEventData& Pointer(int id, PointerButton button) {
    auto [it, fresh] = S().pointers.try_emplace(id);
    if (fresh) {
        it->second.pointerId = id;
        it->second.button = button;
    }
    return it->second;
}

// A press on empty space has neither a press nor a drag object, but eligibleForClick still marks
// it as down until Release.
bool IsDown(const PointerEventData& p) {
    return p.pointerPress.IsLive() || p.pointerDrag.IsLive() || p.eligibleForClick;
}

void RouteTouch(const InputEvent& e) {
    using K = InputEvent::Kind;
    PointerEventData& p = Pointer(e.id, PointerButton::Left);
    // A cancelled touch stays at its last known position, so its delta is zero.
    Locate(p, e.kind == K::TouchCanceled ? p.position : e.position);
    if (e.kind == K::TouchBegan) {
        Press(p, true);
        return;
    }
    HandleEnterExit(p, p.pointerCurrentRaycast.gameObject.TryGet());
    if (e.kind == K::TouchMoved) {
        Drag(p);
        return;
    }
    Release(p);
    // A lifted finger hovers over nothing, so what it was over gets its exits after the up and
    // click, and before the pointer is erased.
    HandleEnterExit(p, nullptr);
    S().pointers.erase(e.id);
}

void RouteMouse(const InputEvent& e) {
    using K = InputEvent::Kind;
    PointerEventData& hover = Pointer(kMouseLeft, PointerButton::Left);
    if (e.kind == K::Scroll) {
        // The hit is looked up afresh at the last mouse position, since the UI may have moved
        // under a resting pointer.
        hover.pointerCurrentRaycast = TopHit(hover.position);
        if (GameObject* target =
                InteractiveHandler<IScrollHandler>(hover.pointerCurrentRaycast.gameObject.TryGet())) {
            hover.scrollDelta = e.scroll;
            ExecuteEvents::Execute<IScrollHandler>(target, [&](auto& x) { x.OnScroll(hover); });
            // The delta belongs to this one event; left in place, later handlers would see it
            // again.
            hover.scrollDelta = Vector2::zero;
        }
        return;
    }
    if (e.kind == K::MouseMove) {
        for (int b = 0; b < 3; ++b) {
            auto it = S().pointers.find(kMouseLeft - b);  // the left one exists: made above
            if (it == S().pointers.end() || (b > 0 && !IsDown(it->second))) continue;
            PointerEventData& p = it->second;
            Locate(p, e.position);
            // Only the left pointer tracks hover. If the other buttons did too, an object would
            // get several enters for one mouse.
            if (b == 0) HandleEnterExit(p, p.pointerCurrentRaycast.gameObject.TryGet());
            if (IsDown(p)) Drag(p);
        }
        return;
    }
    int b = std::clamp(e.id, 0, 2);
    PointerEventData& p = Pointer(kMouseLeft - b, static_cast<PointerButton>(b));
    Locate(p, e.position);
    if (e.kind == K::MouseDown) {
        Press(p, b == 0);
    } else {
        if (b == 0) HandleEnterExit(p, p.pointerCurrentRaycast.gameObject.TryGet());
        Release(p);
        // The left pointer stays, as it carries the hover; the others exist only while their
        // button is held.
        if (b > 0) S().pointers.erase(kMouseLeft - b);
    }
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
    auto items = detail::DrawList();
    std::vector<RaycastResult> out;
    // The draw list runs from back to front, so walking it backwards puts the topmost hit first.
    // The index becomes the depth.
    for (size_t i = items.size(); i-- > 0;) {
        Graphic* g = items[i].graphic;
        Canvas* c = items[i].canvas;
        if (!g->raycastTarget || !CanvasGroup::AllowsRaycasts(g->gameObject())) continue;
        const Camera* cam = c->eventCamera();
        // A world-space canvas cannot be hit without a camera to cast the point through.
        if (c->rootCanvas()->renderMode == RenderMode::WorldSpace && !cam) continue;
        if (!g->Raycast(screenPoint, cam)) continue;
        if (Vector2 low, high; !cam && RectClip::ClipOf(g->gameObject(), low, high) &&
                               (screenPoint.x < low.x || screenPoint.y < low.y || screenPoint.x > high.x ||
                                screenPoint.y > high.y))
            continue;  // cut away: not drawn there
        out.push_back(RaycastResult{g->gameObject(), g, c, cam, screenPoint, static_cast<int>(i)});
    }
    return out;
}

GameObject* EventSystem::ObjectAt(Vector2 screenPoint) {
    return TopHit(screenPoint).gameObject.TryGet();
}

GameObject* EventSystem::currentSelectedGameObject() {
    return S().selected.TryGet();
}

// Calls made by the handlers while the selection is changing are ignored. During OnDeselect the
// old object still counts as selected; during OnSelect the new one does.
void EventSystem::SetSelectedGameObject(GameObject* go) {
    State& s = S();
    if (s.selecting || s.selected.TryGet() == go) return;
    s.selecting = true;
    BaseEventData data;
    if (GameObject* old = s.selected.TryGet())
        ExecuteEvents::Execute<IDeselectHandler>(old, [&](auto& x) { x.OnDeselect(data); });
    s.selected = go;
    if (go) ExecuteEvents::Execute<ISelectHandler>(go, [&](auto& x) { x.OnSelect(data); });
    s.selecting = false;
}

int EventSystem::pixelDragThreshold() {
    return S().dragThreshold;
}
void EventSystem::SetPixelDragThreshold(int pixels) {
    // At 0 the first Drag call after a press begins the drag, even without movement.
    S().dragThreshold = std::max(0, pixels);
}

// The result points into the live state and dies with the entry, as when a touch ends, so it must
// not be kept across events.
const PointerEventData* EventSystem::GetPointer(int pointerId) {
    auto it = S().pointers.find(pointerId);
    return it == S().pointers.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    const PointerEventData* p = GetPointer(pointerId);
    return p && p->pointerEnter.IsLive();
}

void EventSystem::Route(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::TouchBegan:
        case K::TouchMoved:
        case K::TouchEnded:
        case K::TouchCanceled:
            RouteTouch(e);
            break;
        case K::MouseMove:
        case K::MouseDown:
        case K::MouseUp:
        case K::Scroll:
            RouteMouse(e);
            break;
        case K::KeyDown:
        case K::KeyUp:
        case K::Text:
            break;  // the selected object reads typed text in UpdateSelected
    }
}

void EventSystem::UpdateSelected() {
    if (GameObject* go = currentSelectedGameObject()) {
        BaseEventData data;
        ExecuteEvents::Execute<IUpdateSelectedHandler>(go, [&](auto& x) { x.OnUpdateSelected(data); });
    }
}

// Drops pointers, selection and drag threshold at once, without sending exit, up or deselect
// events.
void EventSystem::Reset() {
    S() = State{};
}

}  // namespace engine
