#pragma once
// The player's unlock state of the armory items: 1 locked, 2 unlocked, 3 and above unlocked with
// that level (0: not tracked). Each item type is stored as one scrambled JSON text in the stored
// preferences, and all of them together form the `u` text of the cloud save.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/GameEnums.h"
#include "game/data/OrderedIdMap.h"
#include "platform/engine/Component.h"

namespace VDR {

class ItemsUnlocksContainer : public engine::Component {
public:
    using Unlocks = OrderedIdMap<std::int32_t>;

    struct TrackedType {
        ItemType type;
        std::string_view prefKey;
    };
    static const TrackedType kTrackedTypes[11];
    // The highest unlock state a cloud record may carry: no item has more levels.
    static constexpr std::int32_t kMaxCloudState = 5;

    // Created, with the sign-in-offered flag cleared and every type loaded, on first use.
    static ItemsUnlocksContainer* GetInstance();
    static void UnlockItem(ItemType type, std::int32_t itemId) { GetInstance()->ApplyUnlock(type, itemId); }

    std::int32_t GetItemLevel(ItemType type, std::int32_t itemId) const;
    // Owned at least (never lowered), announced, stored, and a cloud sync requested. Throws
    // std::out_of_range for an untracked type and std::invalid_argument for an id the registry lacks.
    void ApplyUnlock(ItemType type, std::int32_t itemId);
    std::string ExportCloudData();
    // Raises values only. The merged types are stored (no sign-in offer, no further cloud sync).
    // Throws std::invalid_argument for text that is not a cloud unlocks text; nothing changes then.
    void ImportCloudData(const std::optional<std::string>& text);

    void LoadAll();
    void BuildTables();
    void LoadType(ItemType type, Unlocks& map);
    void FillDefaults(Unlocks& map, ItemType type);
    void SaveType(ItemType type, bool persist);

    // The scramble key of the stored texts: a lowercase letter and a digit by default; a setting
    // so a build can choose its own.
    static const std::string& SaveKey();
    static void SetSaveKey(std::string key);

    // The last texts SaveType built, plain and scrambled.
    const std::string& lastText() const { return lastText_; }
    const std::string& lastScrambled() const { return lastScrambled_; }

private:
    Unlocks* MapOf(ItemType type);
    const Unlocks* MapOf(ItemType type) const;
    std::string_view PrefKeyOf(ItemType type) const;
    void Save(ItemType type, bool persist, bool offerAndSync);

    std::vector<std::pair<ItemType, Unlocks>> unlocksByType_;
    std::vector<std::pair<ItemType, std::string_view>> prefKeysByType_;
    std::set<ItemType> unreadable_;  // stored texts that did not read; kept aside before overwriting
    std::string lastText_, lastScrambled_;
    bool loadedOnce_ = false;
};

}  // namespace VDR
