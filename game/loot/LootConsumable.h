#pragma once
// The pick-up of one unit of a consumable (a potion): it shows the potion's bottle in its colour,
// and the hand-over adds one to the stock and one use to the player's matching ability, never
// beyond the most a player may hold.
#include "game/loot/Loot.h"
#include "platform/engine/GameObject.h"

namespace VDR {

class ItemDataAbility;

class LootConsumable : public Loot {
public:
    const ItemDataAbility* consumable = nullptr;
    engine::Ref<engine::GameObject> bottle;
    engine::Ref<engine::Component> colorAssigner;  // the bottle's PotionColorAssigner

    void Setup(const ItemDataAbility& item);

    void Activate() override;
    void OnDeactivated() override;
    bool CanCollect(ActorData& actor) override;
    void Collect() override;

private:
    void DropBottle();
};

}  // namespace VDR
