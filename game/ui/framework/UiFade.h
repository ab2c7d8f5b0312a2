#pragma once
// What full screens and single screens share: canvas-group fades on the real-time clock, the
// pause request a screen holds while it is shown, and guarded click actions.
#include <functional>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace VDR {

// Interface fades run on real time, so they keep their speed at time scale 0.
struct UiFade {
    float effectStartTime = 0;
    float effectEndTime = 0;

    // Alpha runs from `from` to `to` over `seconds` on both groups (either may be none); a duration
    // of 0 or less lands on `to` at once. `onEnd` runs once `to` is written.
    template <class OnEnd>
    engine::Coroutine Run(engine::Ref<engine::CanvasGroup> a, engine::Ref<engine::CanvasGroup> b, float from,
                          float to, float seconds, OnEnd onEnd);

    static void Write(const engine::Ref<engine::CanvasGroup>& a, const engine::Ref<engine::CanvasGroup>& b,
                      float alpha) {
        if (engine::CanvasGroup* g = a.TryGet()) g->SetAlpha(alpha);
        if (engine::CanvasGroup* g = b.TryGet()) g->SetAlpha(alpha);
    }
};

// The game pauses while any shown screen or panel holds one of these: counted, so no closing
// order leaves the game frozen or running.
class PauseRequest {
public:
    void Take();
    void Release();
    bool held() const { return held_; }
    ~PauseRequest() { Release(); }

private:
    bool held_ = false;
};

// The time scale a shown screen or panel asks for: 0 is a counted pause request, 1 nothing, any
// other value the engine's base scale until Restore puts back the scale Apply found.
class ShownTimeScale {
public:
    void Apply(float timeScaleWhenShown, bool allowedHere);
    void Restore();
    bool pausing() const { return pause_.held(); }

private:
    PauseRequest pause_;
    bool scaled_ = false;
    float saved_ = 1;
};

float UiNow();

// A button or dialog action on a component that does nothing once the component is gone.
template <class T>
std::function<void()> GuardedCall(T* target, void (T::*method)()) {
    return [ref = engine::Ref<T>(target), method] {
        if (T* t = ref.TryGet()) (t->*method)();
    };
}

template <class OnEnd>
engine::Coroutine UiFade::Run(engine::Ref<engine::CanvasGroup> a, engine::Ref<engine::CanvasGroup> b,
                              float from, float to, float seconds, OnEnd onEnd) {
    effectStartTime = UiNow();
    effectEndTime = effectStartTime + seconds;
    if (seconds > 0) {
        while (UiNow() <= effectEndTime) {
            Write(a, b, from + (to - from) * (UiNow() - effectStartTime) / seconds);
            co_await engine::NextFrame{};
        }
    }
    Write(a, b, to);
    onEnd();
}

}  // namespace VDR

namespace VDR {
// The multiplayer client plays offline (screens may pause the game then).
bool UiClientOffline();
// Offline, or online outside a room (panels may pause the game then).
bool UiOutsideOnlineRoom();
}  // namespace VDR
