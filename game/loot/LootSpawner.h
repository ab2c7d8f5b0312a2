#pragma once
// A dying actor's loot for the local player: consumables, items, currency and ammunition, rolled
// in that order at the actor's death on every client for its own player's reward share, and taken
// as pick-ups from the loot manager's pools. A bot this client runs that makes the kill gets
// consumable uses and ammunition directly instead. Nothing about loot is sent.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class ActorData;
class ComponentFinder;
class ItemData;
class ItemDataAbility;
class Loot;
class LootConsumable;
class LootCur;
class LootItem;

class LootSpawner : public engine::Component {
public:
    static constexpr float kCountExponentA = 1.25f;
    static constexpr float kCountExponentB = 0.7f;
    static constexpr int kPileSize = 200;
    static constexpr int kMaxPiles = 5;
    static constexpr int kAmmoCap = 50;
    static constexpr int kAmmoMin = 5;
    static constexpr int kAmmoMax = 20;
    static constexpr float kHealthPerAmmo = 30;

    engine::Ref<engine::Transform> lootSpawnPoint;
    float consumablesSpawnChance = 0;
    std::int32_t maxConsumablesSpawnAmount = 1;
    // Item ids of the consumables that may drop; an id that names no consumable is an empty entry.
    std::vector<std::int32_t> consumables;
    float itemsSpawnChance = 0;
    std::int32_t maxItemsSpawnAmount = 1;
    float ammoSpawnChance = 0.5f;
    float lootLaunchSpeed = 0;
    engine::Vector3 launchVectorMin{-0.5f, -0.5f, 0.75f};
    engine::Vector3 launchVectorMax{0.5f, 0.5f, 1.25f};

    // How often this spawner was asked for loot, and for a killer's gift.
    int drops = 0;
    float lastShare = 0;
    int lastLevel = 0;
    int killerLootGiven = 0;

    void Initialize(ComponentFinder& finder);
    // Pick-ups at the spawn point for the local player's reward share (above 0) of this death.
    void SpawnLoot(float share, int level);
    // Consumable uses and ammunition straight to a killer this client runs, without pick-ups.
    void GiveLootToKiller(ActorData& killer);

    // 1 to max - 1 for a max of 2 or more (max itself below 2), skewed to small counts.
    static int RollCount(int max, float a, float b);
    // RollCount for the draw r (1 to max - 1).
    static int RollCountFor(int max, int r, float a, float b);
    // Passes with probability min(1, chance / share).
    static bool PassesChance(float chance, float share);
    // The consumable of that item id, or none.
    static const ItemDataAbility* ConsumableById(std::int32_t itemId);
    // The ammunition for a maximum health at a share: ceil(health x share / 30) held to 5..20.
    static int AmmoAmount(float healthMax, float share);

    int PendingCurrency() const { return pendingCurrency; }
    void SetPendingCurrency(int value) { pendingCurrency = value; }

private:
    void SpawnConsumables(float share);
    void SpawnItems(float share);
    void SpawnCurrency(int playerLevel);
    void SpawnAmmo(float share);
    void Launch(Loot* loot);
    void GiveConsumablesToKiller(ActorData& killer);
    void GiveAmmoToKiller(ActorData& killer);
    engine::Vector3 SpawnPosition() const;

    std::int32_t pendingCurrency = 0;
    // The consumables resolved at initialisation, one per entry (none for an empty one).
    std::vector<const ItemDataAbility*> consumableItems;
    engine::Ref<ComponentFinder> componentFinder;
    engine::Ref<ActorData> actorData;
    engine::Ref<engine::GameObject> lastConsumableObject, lastCurrencyObject, lastItemObject;
    engine::Ref<LootConsumable> lastConsumable;
    engine::Ref<LootCur> lastCurrency;
    engine::Ref<LootItem> lastItem;
};

}  // namespace VDR
