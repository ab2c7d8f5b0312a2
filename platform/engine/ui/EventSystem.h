#pragma once
// Routes injected pointer input to UI objects: hit testing finds the topmost drawn graphic under
// the pointer (canvas order, then sibling order; canvas groups that let rays through are
// skipped); each event then goes to the first object at or above the hit that handles it. Down,
// click, begin-drag and scroll reach a handler only while its canvas groups are interactable;
// up, drag and end-drag go to whoever took the press and the drag, wherever the pointer is.
#include <vector>

#include "platform/engine/input/Input.h"
#include "platform/engine/ui/EventData.h"

namespace engine {

class EventSystem {
public:
    // Hits under a screen point, topmost first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    // The object a press at the point would hit, or null.
    static GameObject* ObjectAt(Vector2 screenPoint);

    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* go);

    // Pixels a pressed pointer moves before a drag begins (10 by default).
    static int pixelDragThreshold();
    static void SetPixelDragThreshold(int pixels);

    // The pointer's state while it is down or hovering; null otherwise.
    static const PointerEventData* GetPointer(int pointerId);
    static bool IsPointerOverGameObject(int pointerId = -1);

    // Takes one input event (the input module's sink).
    static void Route(const InputEvent& e);
    // Sends OnUpdateSelected to the selected object.
    static void UpdateSelected();

    static void Reset();
};

// Calling handler interfaces on objects.
namespace ExecuteEvents {

void ReportFailure();

template <class H>
std::vector<H*> HandlersOn(const GameObject* go) {
    std::vector<H*> out;
    if (!go) return out;
    for (auto& c : go->components())
        if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) out.push_back(h);
    return out;
}

template <class H>
bool CanHandle(const GameObject* go) {
    return !HandlersOn<H>(go).empty();
}

// The object itself or its nearest parent with a handler.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g;
         g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
        if (CanHandle<H>(g)) return g;
    return nullptr;
}

// Calls every handler on the object; a failing handler is logged and the others still run.
template <class H, class F>
bool Execute(GameObject* go, F&& call) {
    auto handlers = HandlersOn<H>(go);
    for (H* h : handlers) {
        try {
            call(*h);
        } catch (...) {
            ReportFailure();
        }
    }
    return !handlers.empty();
}

template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& call) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, call);
    return target;
}

}  // namespace ExecuteEvents

}  // namespace engine
