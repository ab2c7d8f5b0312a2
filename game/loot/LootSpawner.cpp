/*
 * Turns an actor's death into loot, either as pick-ups in the world or straight into the killer's
 * hands. Initialize must run first: it resolves the consumable ids and sets actorData, the source
 * of the currency value. SpawnLoot then rolls consumables, items, currency and ammunition one
 * after another, taking each pick-up from its pool through SpawnKind, filling it and, except for
 * ammunition, throwing it with Launch. GiveLootToKiller makes no pick-ups and adds charges and
 * ammunition directly. Currency that could not be dropped stays in pendingCurrency for the next
 * call.
 */
#include "game/loot/LootSpawner.h"

#include <algorithm>
#include <cmath>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/data/ClassData.h"
#include "game/data/ClassesDataContainer.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "game/loot/LootAmmo.h"
#include "game/loot/LootConsumable.h"
#include "game/loot/LootCur.h"
#include "game/loot/LootItem.h"
#include "game/loot/LootManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Rigidbody.h"

namespace VDR {

using engine::Vector3;

namespace {
// A pick-up of the template's pool at the position, with its kind's component; none without a
// template or when the copy lacks the kind.
template <class Kind>
Kind* SpawnKind(const engine::TemplateRef& t, const Vector3& position) {
    if (!t) return nullptr;
    engine::GameObject* go = ObjectPoolExtensions::Spawn(PoolTemplate(t), position);
    if (!go) return nullptr;
    if (Kind* kind = go->GetComponent<Kind>()) return kind;
    ObjectPoolExtensions::Recycle(go);
    return nullptr;
}

}  // namespace

const ItemDataAbility* LootSpawner::ConsumableById(std::int32_t itemId) {
    return dynamic_cast<const ItemDataAbility*>(ItemsStatsContainer::GetItem(ItemType::Consumable, itemId));
}

namespace {
// One entry at a uniform random index; none for an empty one.
const ItemDataAbility* DrawEntry(const std::vector<const ItemDataAbility*>& entries) {
    // Callers rule out an empty vector first, since it has no valid index to draw.
    return entries[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(entries.size())))];
}
}  // namespace

void LootSpawner::Initialize(ComponentFinder& finder) {
    componentFinder = &finder;
    actorData = finder.actorData;
    consumableItems.clear();
    // Ids that do not resolve stay in as null, so they keep their part of the odds: one such id in
    // four leaves a quarter of the draws without a pick-up.
    for (const std::int32_t id : consumables) consumableItems.push_back(ConsumableById(id));
    if (!lootSpawnPoint.IsLive()) lootSpawnPoint = finder.centerPoint;
    LootManager* manager = LootManager::GetInstance();
    if (!manager) return;
    for (const engine::TemplateRef* t : {&manager->currencyLootTemplate, &manager->itemLootTemplate,
                                         &manager->consumableLootTemplate, &manager->ammoLootTemplate})
        if (*t) ObjectPoolExtensions::CreatePool(PoolTemplate(*t), 0);
}

Vector3 LootSpawner::SpawnPosition() const {
    const engine::Transform* point = lootSpawnPoint.TryGet();
    return point ? point->position() : transform()->position();
}

// Maps the roll r to a count. For r from 1 to max - 1 and positive exponents, y lies between 0 and
// 1 and the count between 1 and max. With both exponents 1 and max 4, r = 1 gives y = 0.75 and 4 -
// 3 = 1, and r = 3 gives y = 0.25 and 4 - 1 = 3; other exponents bend that line.
int LootSpawner::RollCountFor(int max, int r, float a, float b) {
    if (max < 2) return max;
    const float x = static_cast<float>(r) / static_cast<float>(max);
    const float y = std::pow(1.0f - std::pow(x, a), b);
    return max - static_cast<int>(std::floor(y * static_cast<float>(max)));
}

int LootSpawner::RollCount(int max, float a, float b) {
    if (max < 2) return max;
    // The upper bound is exclusive, so r stays below max, and max 2 leaves r = 1 as the one roll.
    return RollCountFor(max, engine::Random::Range(1, max), a, b);
}

bool LootSpawner::PassesChance(float chance, float share) {
    // A smaller share raises the odds: chance 0.3 passes in 30% of rolls at share 1 and in 60% at
    // share 0.5.
    return !(engine::Random::value() * share > chance);
}

// Were kHealthPerAmmo 10, a health of 95 at share 0.5 would give 4.75, rounded up to 5 and then
// held between kAmmoMin and kAmmoMax.
int LootSpawner::AmmoAmount(float healthMax, float share) {
    const float raw = std::ceil(healthMax * share / kHealthPerAmmo);
    // A NaN or huge health must not become an undefined integer.
    if (!(raw >= static_cast<float>(kAmmoMin))) return kAmmoMin;
    return raw >= static_cast<float>(kAmmoMax) ? kAmmoMax : static_cast<int>(raw);
}

void LootSpawner::SpawnLoot(float share, int level) {
    ++drops;
    lastShare = share;
    lastLevel = level;
    SpawnConsumables(share);
    SpawnItems(share);
    SpawnCurrency(level);
    SpawnAmmo(share);
}

void LootSpawner::SpawnConsumables(float share) {
    if (maxConsumablesSpawnAmount < 1 || consumableItems.empty()) return;
    if (!PassesChance(consumablesSpawnChance, share)) return;
    LootManager* manager = LootManager::GetInstance();
    if (!manager) return;
    const int n = std::max(1, RollCount(maxConsumablesSpawnAmount, kCountExponentA, kCountExponentB));
    for (int i = 0; i < n; ++i) {
        // An empty entry makes no pick-up: one without a potion could never be taken.
        const ItemDataAbility* item = DrawEntry(consumableItems);
        if (!item) continue;
        LootConsumable* loot = SpawnKind<LootConsumable>(manager->consumableLootTemplate, SpawnPosition());
        if (!loot) return;
        lastConsumableObject = loot->gameObject();
        lastConsumable = loot;
        // Setup comes after the spawn, since LootConsumable::Activate clears the potion and the
        // bottle.
        loot->Setup(*item);
        Launch(loot);
    }
}

void LootSpawner::SpawnItems(float share) {
    if (maxItemsSpawnAmount < 1) return;
    if (!PassesChance(itemsSpawnChance, share)) return;
    const int n = RollCount(maxItemsSpawnAmount, kCountExponentA, kCountExponentB);
    if (n < 1) return;
    LootManager* manager = LootManager::GetInstance();
    if (!manager) return;
    for (int i = 0; i < n; ++i) {
        const ItemData* item = LootManager::PickDropItem();
        if (!item) continue;
        // Owned already: the attempt is spent.
        if (ItemsUnlocksContainer::GetInstance()->GetItemLevel(item->itemType, item->itemId) > 1) continue;
        LootItem* loot = SpawnKind<LootItem>(manager->itemLootTemplate, SpawnPosition());
        if (!loot) return;
        lastItemObject = loot->gameObject();
        lastItem = loot;
        loot->item = item;
        Launch(loot);
    }
}

void LootSpawner::SpawnCurrency(int playerLevel) {
    const ActorData* own = actorData.TryGet();
    // Added to what earlier drops left over; a negative loot value counts as 0.
    if (own) pendingCurrency += std::max(0, own->GetLootValue(playerLevel));
    // Divided as double so that a part pile rounds up: at a pile size of 10, 25 pending make piles
    // of 10, 10 and 5.
    int piles = static_cast<int>(std::ceil(static_cast<double>(pendingCurrency) / kPileSize));
    int pileSize = kPileSize;
    if (piles > kMaxPiles) {
        // Too many piles become fewer, larger ones. The division rounds down and the rest stays
        // pending: were the cap 10, 1005 would drop as 10 piles of 100 and leave 5.
        pileSize = pendingCurrency / kMaxPiles;
        piles = kMaxPiles;
    } else if (piles < 1) {
        return;
    }
    LootManager* manager = LootManager::GetInstance();
    if (!manager) return;
    for (int i = 0; i < piles && pendingCurrency >= 1; ++i) {
        const int amount = std::min(pendingCurrency, pileSize);
        LootCur* loot = SpawnKind<LootCur>(manager->currencyLootTemplate, SpawnPosition());
        if (!loot) return;  // the currency stays pending for the next drop
        pendingCurrency -= amount;
        lastCurrencyObject = loot->gameObject();
        lastCurrency = loot;
        loot->amount = amount;
        Launch(loot);
    }
}

void LootSpawner::SpawnAmmo(float share) {
    if (!PassesChance(ammoSpawnChance, share)) return;
    const ClassData* classData = ClassesDataContainer::GetClassData(LootManager::CurrentClassId());
    if (!classData || !classData->ConsumesAmmo()) return;
    const ActorData* local = Loot::LocalPlayer();
    if (!local) return;
    // Sized by the player's own health, not by this actor's as in GiveAmmoToKiller.
    const int amount = AmmoAmount(local->GetHealthMax(), share);
    const ComponentFinder* finder = local->components.TryGet();
    const ActorWeaponsManager* weapons = finder ? finder->weaponsManager.TryGet() : nullptr;
    const int carried = weapons ? weapons->GetRangedAmmo() : 0;
    // The new amount is not in the sum, so a total of exactly kAmmoCap still lets one more drop.
    if (carried + LootAmmo::AmmoOnGround() > kAmmoCap) return;
    LootManager* manager = LootManager::GetInstance();
    if (!manager) return;
    // Dropped, not thrown.
    if (LootAmmo* loot = SpawnKind<LootAmmo>(manager->ammoLootTemplate, SpawnPosition()))
        loot->SetAmount(amount);
}

void LootSpawner::Launch(Loot* loot) {
    engine::Rigidbody* body = loot ? loot->lootRigidbody.TryGet() : nullptr;
    if (!body) return;
    const float x = engine::Random::Range(launchVectorMin.x, launchVectorMax.x);
    const float z = engine::Random::Range(launchVectorMin.z, launchVectorMax.z);
    // The y of the launch vectors is a strength, not a direction: the throw has an upward part of
    // 1 before normalizing. With x = 1, z = 0, m = 2 and a launch speed of 3, the velocity is
    // about (4.2, 4.2, 0), of length 6.
    const Vector3 d = Vector3(x, 1, z).normalized();
    const float m = engine::Random::Range(launchVectorMin.y, launchVectorMax.y);
    body->SetVelocity(d * m * lootLaunchSpeed);
}

void LootSpawner::GiveLootToKiller(ActorData& killer) {
    ++killerLootGiven;
    GiveConsumablesToKiller(killer);
    GiveAmmoToKiller(killer);
}

void LootSpawner::GiveConsumablesToKiller(ActorData& killer) {
    if (maxConsumablesSpawnAmount < 1 || consumableItems.empty()) return;
    // Half the chance of a world drop at share 1: 0.4 becomes 0.2.
    if (engine::Random::value() > consumablesSpawnChance * 0.5f) return;
    const int n = std::max(1, RollCount(maxConsumablesSpawnAmount, kCountExponentA, kCountExponentB));
    for (int i = 0; i < n; ++i) {
        const ItemDataAbility* item = DrawEntry(consumableItems);
        if (!item) continue;  // an empty entry gives nothing and breaks nothing
        const ComponentFinder* finder = killer.components.TryGet();
        ActorAbilitiesManager* abilities = finder ? finder->abilitiesManager.TryGet() : nullptr;
        if (!abilities) return;
        Ability* ability = abilities->GetAbility(item->itemId, false);
        if (!ability) return;
        // Only charges are added here; LootConsumable::Collect also raises the stock.
        ability->SetCharges(ability->charges + 1);
    }
}

void LootSpawner::GiveAmmoToKiller(ActorData& killer) {
    if (engine::Random::value() > ammoSpawnChance * 0.5f) return;
    const ActorData* own = actorData.TryGet();
    // Without an actor the health counts as 0, which gives kAmmoMin.
    const int amount = AmmoAmount(own ? own->GetHealthMax() : 0.0f, 1);
    const ComponentFinder* finder = killer.components.TryGet();
    const ActorWeaponsManager* weapons = finder ? finder->weaponsManager.TryGet() : nullptr;
    if (Weapon* weapon = weapons ? weapons->rangedWeapon() : nullptr) weapon->AddAmmo(amount);
}

VDR_COMPONENT(LootSpawner, lootSpawnPoint, consumablesSpawnChance, maxConsumablesSpawnAmount, consumables,
              itemsSpawnChance, maxItemsSpawnAmount, ammoSpawnChance, lootLaunchSpeed, launchVectorMin,
              launchVectorMax);
VDR_FIELD_RANGE(LootSpawner, consumablesSpawnChance, 0, 1);
VDR_FIELD_RANGE(LootSpawner, itemsSpawnChance, 0, 1);
VDR_FIELD_RANGE(LootSpawner, ammoSpawnChance, 0, 1);
// 0 turns the kind off, as its spawn method returns below 1; 100 bounds the loop of one drop.
VDR_FIELD_RANGE(LootSpawner, maxConsumablesSpawnAmount, 0, 100);
VDR_FIELD_RANGE(LootSpawner, maxItemsSpawnAmount, 0, 100);
VDR_FIELD_RANGE(LootSpawner, lootLaunchSpeed, 0, 100);
// An id of 0 is within the range, and LootContent reports it as an empty entry.
VDR_FIELD_RANGE(LootSpawner, consumables, 0, 32767);

}  // namespace VDR
