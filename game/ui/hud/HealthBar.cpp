/*
 * Turns a pool's current and maximum values into a fill fraction and runs two coroutines beside
 * it, one for the damage trail and one for the warning. SetValue and ShowWarning start them, and
 * the active flags keep a second copy from starting. A routine that is stopped never reaches its
 * own cleanup, so whoever stops it clears its flag.
 */
#include "game/ui/hud/HealthBar.h"

#include "game/ui/hud/HudSprite.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"

namespace VDR {

void HealthBar::CacheReferences() {
    ownObject_ = gameObject();
}

void HealthBar::ApplySprite(bool knocked) {
    const std::string& sprite = knocked ? spriteKnocked : spriteRegular;
    ShowSprite(fill.TryGet(), sprite);
    ShowSprite(fillSliderImage.TryGet(), sprite);
}

void HealthBar::Refresh(bool /*isAlly*/, bool /*isOwn*/, int /*teamId*/, bool knocked) {
    ApplySprite(knocked);
}

// Clears by hand what the stopped routines would have cleared at their end; a trailActive left set
// would keep the next drop from starting a trail.
void HealthBar::ResetState() {
    StopAllCoroutines();
    trailActive = false;
    warningActive = false;
    if (engine::Image* i = fillVizualization.TryGet()) i->SetEnabled(false);
    if (engine::Image* i = fillWarning.TryGet()) i->SetEnabled(false);
}

void HealthBar::Release() {
    StopCoroutine(warningRoutine_);
    StopCoroutine(trailRoutine_);
    warningActive = false;
}

void HealthBar::SetValue(bool /*showOnChange*/, float current, float max) {
    // Keeps a zero maximum, and NaN, out of the division.
    if (!(max > 0)) return;
    targetValue = current / max;
    if (fillVizualization.TryGet()) {
        if (targetValue > trailValue && trailActive) {  // healed past the trail
            StopCoroutine(trailRoutine_);
            trailActive = false;
        }
        if (targetValue < shownValue) {
            if (!trailActive) {
                // Set before the routine starts, which paints it. Falling from 0.8 to 0.5, the
                // trail starts at 0.8, holds, then takes about 0.3 seconds to shrink.
                trailValue = shownValue;
                if (gameObject()->activeInHierarchy()) trailRoutine_ = StartCoroutine(TrailRoutine());
            }
            trailHoldElapsed_ = 0;  // each drop holds the trail again
        }
    }
    shownValue = targetValue;
    // The slider is used only when there is no fill image.
    if (engine::Image* i = fill.TryGet())
        i->SetFillAmount(shownValue);
    else if (engine::Slider* s = slider.TryGet())
        s->SetValue(shownValue);
}

engine::Coroutine HealthBar::TrailRoutine() {
    trailHoldElapsed_ = 0;
    trailActive = true;
    if (engine::Image* i = fillVizualization.TryGet()) {
        i->SetEnabled(true);
        i->SetFillAmount(trailValue);
    }
    while (trailHoldElapsed_ < trailHoldTime_) {
        trailHoldElapsed_ += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // shownValue is read again each frame, so a change during the shrinking moves the point where
    // the trail ends.
    while (trailValue > shownValue) {
        if (engine::Image* i = fillVizualization.TryGet()) i->SetFillAmount(trailValue);
        trailValue -= engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (engine::Image* i = fillVizualization.TryGet()) i->SetEnabled(false);
    trailActive = false;
}

void HealthBar::ShowWarning(float fraction) {
    engine::Image* warning = fillWarning.TryGet();
    if (!warning || !ownObject_.TryGet() || !gameObject()->activeInHierarchy()) return;
    warning->SetEnabled(true);
    warning->SetFillAmount(fraction);
    // A running fade is restarted through its clock, as two routines would both write the same
    // alpha.
    if (warningActive)
        warningElapsed_ = 0;
    else
        warningRoutine_ = StartCoroutine(WarningRoutine());
}

engine::Coroutine HealthBar::WarningRoutine() {
    warningElapsed_ = 0;
    warningActive = true;
    while (warningElapsed_ < warningDuration_) {
        if (engine::CanvasGroup* g = warningCg.TryGet()) g->SetAlpha(1 - warningElapsed_ / warningDuration_);
        warningElapsed_ += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (engine::Image* i = fillWarning.TryGet()) i->SetEnabled(false);
    warningActive = false;
}

VDR_COMPONENT(HealthBar, fill, fillWarning, fillVizualization, warningCg, slider, fillSliderImage,
              spriteRegular, spriteKnocked);

}  // namespace VDR
