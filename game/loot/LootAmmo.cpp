/*
 * Carries ammunition from a drop to the local player's ranged weapon and keeps a running total of
 * what lies out. Activate starts the counting, SetAmount moves the total by the change, and
 * OnDeactivated takes the rest off again. The spawner must therefore call SetAmount after
 * Activate, which clears the amount.
 */
#include "game/loot/LootAmmo.h"

#include <algorithm>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/data/DataServices.h"
#include "game/localization/LocalizationManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"

namespace VDR {

namespace {
Weapon* RangedWeaponOf(const ActorData& actor) {
    const ComponentFinder* finder = actor.components.TryGet();
    const ActorWeaponsManager* weapons = finder ? finder->weaponsManager.TryGet() : nullptr;
    return weapons ? weapons->rangedWeapon() : nullptr;
}
}  // namespace

const bool LootAmmo::kResetRegistered = engine::Runtime::OnReset([] { ammoOnGround = 0; });

std::optional<std::string> LootAmmoItem::TranslatedName() const {
    if (itemLocalisationKey.empty()) return std::nullopt;
    return LocalizationManager::Translate(itemLocalisationKey);
}

void LootAmmo::SetAmount(int value) {
    value = std::max(0, value);
    // With 30 on the ground and this one going from 10 to 4, the total becomes 30 + 4 - 10 = 24.
    if (counted_) ammoOnGround = std::max(0, ammoOnGround + value - amount_);
    amount_ = value;
}

void LootAmmo::Activate() {
    Loot::Activate();
    // A reused pick-up starts empty: the spawner gives this life's amount.
    amount_ = 0;
    counted_ = true;
}

void LootAmmo::OnDeactivated() {
    if (counted_) ammoOnGround = std::max(0, ammoOnGround - amount_);
    // Cleared so that a second call takes nothing off twice.
    counted_ = false;
}

bool LootAmmo::CanCollect(ActorData& actor) {
    const Weapon* weapon = RangedWeaponOf(actor);
    return !weapon || weapon->GetAmmo() < weapon->maxAmmoCount();
}

void LootAmmo::Collect() {
    const ActorData* local = LocalPlayer();
    Weapon* weapon = local ? RangedWeaponOf(*local) : nullptr;
    if (!weapon) return;
    // Worked out before AddAmmo changes the weapon's count: at 25 of 30 with 10 carried, the
    // notice shows 5.
    const int shown = std::max(0, std::min(weapon->maxAmmoCount() - weapon->GetAmmo(), amount_));
    weapon->AddAmmo(amount_);
    DataServices::ShowNotification(kItemReceivedNotice, static_cast<float>(shown),
                                   itemDataAmmo.TranslatedName(), itemDataAmmo.sprite);
}

VDR_DERIVED_COMPONENT(LootAmmo, Loot, itemDataAmmo);

}  // namespace VDR
