#pragma once
// One on-screen button bound to an ability of the player's actor: icon, count and cooldown fill,
// a flash when the ability turns ready, and a use on a release that never left the button.
#include <string>

#include "game/core/PoolTemplate.h"
#include "platform/engine/Component.h"
#include "platform/engine/Template.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class Ability;
class ButtonFlashEffect;

class ButtonAbility : public engine::Behaviour,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerExitHandler {
public:
    engine::TemplateRef readyEffectTemplate;
    bool inputLocked = false;
    engine::Ref<engine::RectTransform> flashParent;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Image> cooldownFill;
    std::string defaultIcon;
    std::string emptyIcon;  // shown while the slot holds nothing: the control still says what it is
    engine::Ref<engine::Text> countText;

    int slotIndex = 0;
    engine::Ref<Ability> ability;
    bool pressed = false;
    int currentCount = 0;
    int shownCount = -999;
    bool readyFlashShown = false;
    engine::Ref<engine::GameObject> flashObject;
    engine::Ref<ButtonFlashEffect> flashEffect;

    void PrepareFlashPool();
    void SetAbility(Ability* a);
    // Once per frame from the input manager: the ready flash and the cooldown fill.
    void Tick();
    void RefreshCount();
    void HandleConsumableChanged(int itemId, int newAmount);
    void ShowReadyFlash();
    void UseAbility();

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;

private:
    void ShowCount(bool force);
};

}  // namespace VDR
