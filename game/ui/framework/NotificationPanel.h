#pragma once
// Notification panels: the base the notifications manager fills and finds (the registry of enabled
// panels), and the pop-up, which adds up repeated notices, pops in, stays `maxShowTime` after its
// last update on real time, pops out in its last half second and destroys itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class NotificationPanel : public engine::Behaviour {
public:
    engine::Ref<engine::Text> varText;
    engine::Ref<engine::Text> varText1;
    float maxShowTime = 2;
    std::string prefix;
    std::string postfix;
    engine::Ref<engine::Image> notificationImage;
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Image> backgroundEffectImage;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::RectTransform> rectTransform;

    bool acceptsUpdates = true;
    float total = 0;
    engine::CoroutineHandle displayRoutine;
    std::int32_t notificationType = 0;

    // Every enabled panel, in the order they were enabled.
    static std::vector<NotificationPanel*>& EnabledPanels();

    virtual void Display(float /*value*/, const std::string& /*text*/, const std::string& /*secondText*/,
                         const std::string& /*icon*/, const engine::Color& /*firstColour*/,
                         const engine::Color& /*secondColour*/, bool /*typeText*/) {}
    std::int32_t GetNotificationType() const { return notificationType; }
    void SetNotificationType(std::int32_t type) { notificationType = type; }
    bool AcceptsUpdates() const { return acceptsUpdates; }
    // The general numeric format of a shown total: no trailing zeros, at most seven significant
    // digits.
    static std::string General(float value);

    void OnEnable() override;
    void OnDisable() override;
};

class NotificationPanelPopUp : public NotificationPanel {
public:
    engine::Ref<engine::Animator> animator;
    bool slowAnimation = false;
    bool changeBackgroundImageColor = false;
    bool changeBackgroundEffectImageColor = false;
    float popOutLeadTime = 0.5f;
    float hideTime = 0;
    bool displaying = false;
    int popInsPlayed = 0;
    int popOutsPlayed = 0;

    void Display(float value, const std::string& text, const std::string& secondText, const std::string& icon,
                 const engine::Color& firstColour, const engine::Color& secondColour, bool typeText) override;

private:
    engine::Coroutine PopUpLifecycle();
    void Play(const char* state);
    bool popOutPlayed_ = false;
};

}  // namespace VDR
