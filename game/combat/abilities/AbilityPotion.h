#pragma once
// A consumable potion: the weapons are put away and a bottle in the potion's colour taken into
// the left hand, the upper body drinks, and at the fire the item's effects land on the drinker.
// Every reset returns the bottle and shows the weapons again.
#include "game/combat/abilities/Ability.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/math/Color.h"

namespace VDR {

class ItemDataAbilityPotion;

class AbilityPotion : public Ability {
public:
    int potionActionIndex = 8000;
    engine::Ref<engine::GameObject> bottle;  // held during a use only
    const ItemDataAbilityPotion* potionItem = nullptr;

    void Activate() override;
    void Fire() override;
    void BeginAction() override;
    void Initialize(int itemId, ComponentFinder& finder, const ItemDataAbility* item) override;
    void Reset() override;

    // Tints a bottle model in a potion's colour; its colour component, or none when it has none.
    static engine::Component* TintBottle(engine::GameObject& bottle, const engine::Color& color);
    // The bottle's handle transform, or none.
    static engine::Transform* BottleHandle(engine::GameObject& bottle);

private:
    engine::TemplateRef bottleTemplate_;
    void ReturnBottle();
};

}  // namespace VDR
