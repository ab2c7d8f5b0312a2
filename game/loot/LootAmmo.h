#pragma once
// The pick-up that refills the local player's ranged weapon. It is drawn only while that weapon is
// missing or not full; all its ammunition goes to the one weapon, whatever does not fit is lost.
// `ammoOnGround` sums what the active ammunition pick-ups carry, for the spawner's cap.
#include <cstdint>
#include <optional>
#include <string>

#include "game/loot/Loot.h"
#include "platform/engine/FieldList.h"

namespace VDR {

// What the item-received notice shows of the ammunition: its name's key and its icon.
struct LootAmmoItem {
    std::string itemLocalisationKey;
    std::string sprite;
    std::optional<std::string> TranslatedName() const;
};
VDR_STRUCT(LootAmmoItem, itemLocalisationKey, sprite);

class LootAmmo : public Loot {
public:
    static constexpr int kItemReceivedNotice = 13;

    LootAmmoItem itemDataAmmo;

    static int AmmoOnGround() { return ammoOnGround; }

    int amount() const { return amount_; }
    // While the pick-up is out, the counter follows every change of its amount.
    void SetAmount(int value);

    void Activate() override;
    void OnDeactivated() override;
    bool CanCollect(ActorData& actor) override;
    void Collect() override;

private:
    static inline int ammoOnGround = 0;
    static const bool kResetRegistered;

    int amount_ = 0;
    bool counted_ = false;
};

}  // namespace VDR
