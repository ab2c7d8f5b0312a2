#pragma once
// One pool of an actor (health, stamina or mana) as a fill: a damage trail that holds the old
// fraction half a second and then shrinks at one bar a second, a fading warning fill for a cost
// the pool cannot pay, and a second sprite while the actor is knocked. The local player's screen
// bars are plain bars; the hovering bars over other actors derive from it.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"

namespace engine {
class CanvasGroup;
class Image;
class Slider;
}  // namespace engine

namespace VDR {

class ComponentFinder;

class HealthBar : public engine::Behaviour {
public:
    engine::Ref<engine::Image> fill;
    engine::Ref<engine::Image> fillWarning;
    engine::Ref<engine::Image> fillVizualization;
    engine::Ref<engine::CanvasGroup> warningCg;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Image> fillSliderImage;
    std::string spriteRegular;  // sprite names
    std::string spriteKnocked;

    float shownValue = 0;   // the fraction the fill shows
    float targetValue = 0;  // the fraction of the latest SetValue
    float trailValue = 0;   // the fraction the trail shows
    bool warningActive = false;
    bool trailActive = false;

    virtual void Refresh(bool isAlly, bool isOwn, int teamId, bool knocked);
    void ResetState();
    virtual void Release();
    virtual void ShowChatIcon(const std::string& /*sprite*/) {}
    // current within 0 and max (the actor core clamps); a max of 0 or less changes nothing.
    virtual void SetValue(bool showOnChange, float current, float max);
    virtual void ShowFor(float /*seconds*/) {}
    virtual void Tick() {}
    virtual void Init(ComponentFinder& /*finder*/, const std::string& /*name*/, bool /*isAlly*/,
                      bool /*isOwn*/, bool /*knocked*/, float /*lifetime*/) {}
    virtual void CacheReferences();
    // Marks a refused cost (a fraction of the pool's maximum) and fades it over a second.
    void ShowWarning(float fraction);

    void Awake() override { CacheReferences(); }
    void OnDisable() override { ResetState(); }

protected:
    void ApplySprite(bool knocked);
    engine::Ref<engine::GameObject> ownObject_;

private:
    engine::Coroutine TrailRoutine();
    engine::Coroutine WarningRoutine();

    engine::CoroutineHandle warningRoutine_, trailRoutine_;
    float warningElapsed_ = 0, warningDuration_ = 1;
    float trailHoldElapsed_ = 0, trailHoldTime_ = 0.5f;
};

}  // namespace VDR
