/*
 * Keeps one number per item id for each tracked type: 1 is locked, 2 unlocked, 3 or more a level.
 * GetInstance loads the stored texts once; loading, unlocking and importing then merge into the
 * same maps and only ever raise a number. Save writes a type back as scrambled JSON and may offer
 * sign-in and ask for a cloud sync. The cloud text carries the same two lists per type under
 * shorter names. ItemsStatsContainer decides which ids exist, so its tables must be buildable
 * before the first load.
 */
#include "game/data/ItemsUnlocksContainer.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/SaveScrambler.h"
#include "game/core/Singleton.h"
#include "game/data/DataServices.h"
#include "game/data/GameDataContainer.h"
#include "game/data/ItemsStatsContainer.h"
#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {
namespace {

using OJson = nlohmann::ordered_json;

// A part of a cloud record left out is said, whatever the log switch: the player learns why an
// unlock from another device did not arrive.
void Said(const std::string& line) {
    engine::Debug::LogAlways(engine::LogType::Warning, line);
}

// Seven unknown ids 1 to 7 are reported as 7 unlocks with "1, 2, 3, 4, 5, ..." named.
void SayUnknown(ItemType type, const std::vector<std::int32_t>& ids) {
    constexpr std::size_t kNamed = 5;  // a record of thousands of made-up ids stays one short line
    std::string first;
    for (std::size_t i = 0; i < ids.size() && i < kNamed; ++i)
        first += (i ? ", " : "") + std::to_string(ids[i]);
    const auto code = GameUtils::ItemTypeToLetterCode(type);
    Said("cloud unlocks 'u': " + std::to_string(ids.size()) + " unlock(s) of kind '" +
         std::string(code.value_or("?")) + "' name no item of the content (" + first +
         (ids.size() > kNamed ? ", ..." : "") + "); skipped");
}

// A stored or cloud text, bounded in nesting; anything unreadable reads as discarded.
OJson ParseSaved(const std::string& text) {
    try {
        return engine::ParseOrderedJson(text);
    } catch (const std::exception&) {
        // Callers test is_discarded instead of catching: LoadType keeps what it holds,
        // ImportCloudData throws.
        return OJson(OJson::value_t::discarded);
    }
}

engine::Ref<ItemsUnlocksContainer>& Kept() {
    return KeptInstance<ItemsUnlocksContainer>();
}

constexpr const char* kDefaultSaveKey = "k7";
std::string& Key() {
    static std::string key = kDefaultSaveKey;
    static bool reset = engine::Runtime::OnReset([] { key = kDefaultSaveKey; });
    (void)reset;
    return key;
}

struct Lists {
    std::vector<std::int32_t> lite;                           // value exactly 2
    std::vector<std::pair<std::int32_t, std::int32_t>> full;  // value 3 or more
};

// Splits a map into the two saved lists. Locked items are left out, since defaults restore them:
// {10: 1, 11: 2, 12: 4} gives lite [11] and full [(12, 4)].
Lists Collect(const ItemsUnlocksContainer::Unlocks& map) {
    Lists out;
    for (const auto& [id, value] : map) {
        if (value == 2)
            out.lite.push_back(id);
        else if (value >= 3)
            out.full.emplace_back(id, value);
    }
    return out;
}

OJson FullJson(const Lists& l) {
    OJson f = OJson::array();
    for (const auto& [id, value] : l.full) f.push_back(OJson{{"i", id}, {"s", value}});
    return f;
}

bool IsInt32(const OJson& v) {
    if (!v.is_number_integer()) return false;
    // Unsigned values are compared as unsigned first. Read as int64, 18446744073709551615 would
    // turn into -1 and pass the range test below.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
    return v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
}

// Reads `ll`/`lf` (or `l`/`f`); absent lists are empty. False for any other shape.
bool ReadLists(const OJson& obj, const char* liteName, const char* fullName, Lists& out) {
    // Fills out as it goes, so after a false result it may hold part of the entries; both callers
    // then drop it.
    if (!obj.is_object()) return false;
    if (auto it = obj.find(liteName); it != obj.end() && !it->is_null()) {
        if (!it->is_array()) return false;
        for (const auto& v : *it) {
            if (!IsInt32(v)) return false;
            out.lite.push_back(v.get<std::int32_t>());
        }
    }
    if (auto it = obj.find(fullName); it != obj.end() && !it->is_null()) {
        if (!it->is_array()) return false;
        for (const auto& m : *it) {
            // contains must come before the subscripts, because a const JSON object may not be
            // indexed with a key it lacks.
            if (!m.is_object() || !m.contains("i") || !m.contains("s") || !IsInt32(m["i"]) ||
                !IsInt32(m["s"]))
                return false;
            out.full.emplace_back(m["i"].get<std::int32_t>(), m["s"].get<std::int32_t>());
        }
    }
    return true;
}

}  // namespace

// Each type is stored under its own key, so one unreadable text costs only that type. Changing a
// key string makes LoadType find nothing there and start that type from its defaults. The order
// here is also the order of the packages in the cloud text.
const ItemsUnlocksContainer::TrackedType ItemsUnlocksContainer::kTrackedTypes[11] = {
    {ItemType::Body, "MapWaypointsData00"},         {ItemType::Boots, "MapWaypointsData02"},
    {ItemType::Cloak, "MapWaypointsData03"},        {ItemType::Gloves, "MapWaypointsData04"},
    {ItemType::HeadCovering, "MapWaypointsData05"}, {ItemType::Legs, "MapWaypointsData06"},
    {ItemType::FacialHair, "MapWaypointsData07"},   {ItemType::Hair, "MapWaypointsData08"},
    {ItemType::Head, "MapWaypointsData09"},         {ItemType::Weapon, "MapWaypointsData10"},
    {ItemType::Ability, "MapWaypointsData11"},
};

const std::string& ItemsUnlocksContainer::SaveKey() {
    return Key();
}
// Changes only the key used by later loads and saves; texts already stored stay scrambled with the
// previous one.
void ItemsUnlocksContainer::SetSaveKey(std::string key) {
    if (key.empty()) throw std::invalid_argument("ItemsUnlocksContainer: the save key cannot be empty");
    Key() = std::move(key);
}

ItemsUnlocksContainer* ItemsUnlocksContainer::GetInstance() {
    auto* store = GameDataContainer::Find(Kept());
    if (!store->loadedOnce_) {
        // Set before loading, so a call that comes back here during LoadAll gets the store instead
        // of starting a second load.
        store->loadedOnce_ = true;
        // Makes the sign-in offer due again; the next persisting save that may offer it reads this
        // value.
        engine::Prefs::SetInt(GameConstants::GPGS_LOGIN_OFFERED, 0);
        engine::Prefs::Save();
        store->LoadAll();
    }
    return store;
}

// Null for an untracked type, and for every type until BuildTables has run.
ItemsUnlocksContainer::Unlocks* ItemsUnlocksContainer::MapOf(ItemType type) {
    for (auto& [t, map] : unlocksByType_)
        if (t == type) return &map;
    return nullptr;
}
const ItemsUnlocksContainer::Unlocks* ItemsUnlocksContainer::MapOf(ItemType type) const {
    return const_cast<ItemsUnlocksContainer*>(this)->MapOf(type);
}
std::string_view ItemsUnlocksContainer::PrefKeyOf(ItemType type) const {
    for (const auto& [t, key] : prefKeysByType_)
        if (t == type) return key;
    throw std::out_of_range("ItemsUnlocksContainer: item type " + std::to_string(static_cast<int>(type)) +
                            " is not tracked");
}

// Appends without looking for existing entries, so both callers first check that the maps are
// empty. The two containers are filled together, which lets a successful PrefKeyOf vouch for
// MapOf.
void ItemsUnlocksContainer::BuildTables() {
    for (const auto& t : kTrackedTypes) {
        unlocksByType_.emplace_back(t.type, Unlocks{});
        prefKeysByType_.emplace_back(t.type, t.prefKey);
    }
}

void ItemsUnlocksContainer::LoadAll() {
    if (unlocksByType_.empty()) BuildTables();
    for (auto& [type, map] : unlocksByType_) LoadType(type, map);
}

// Every item of the content gets an entry, locked ones included, so an id absent from the map
// means there is no such item. The merges rely on that to ignore unknown ids.
void ItemsUnlocksContainer::FillDefaults(Unlocks& map, ItemType type) {
    map.Clear();
    if (const auto* items = ItemsStatsContainer::GetItemsById(type))
        for (const auto& [id, item] : *items) map.Add(id, item->unlockByDefault ? 2 : 1);
}

// Merges the stored text into the map instead of replacing it, so it can be run again at any time
// without losing progress held in memory.
void ItemsUnlocksContainer::LoadType(ItemType type, Unlocks& map) {
    const std::string key(PrefKeyOf(type));
    if (map.empty()) FillDefaults(map, type);
    if (!engine::Prefs::HasKey(key)) return;
    Lists stored;
    bool readable = false;
    if (auto text = SaveScrambler::DecryptString(engine::Prefs::GetString(key), SaveKey())) {
        const OJson doc = ParseSaved(*text);
        readable = !doc.is_discarded() && ReadLists(doc, "ll", "lf", stored);
    }
    // insert is true only when the type was not yet marked, so repeated loads log one error. The
    // mark also tells Save to put the old text aside before overwriting it.
    if (!readable) {
        // Only this type falls back to what it holds; its stored text stays as it was.
        if (unreadable_.insert(type).second)
            engine::Debug::LogError("ItemsUnlocksContainer: stored unlocks under " + key +
                                    " are unreadable; skipped");
        return;
    }
    // A stored lite id lifts 1 to 2 but leaves a level of 4 alone.
    for (std::int32_t id : stored.lite)
        if (auto* v = map.Find(id); v && *v >= 1) *v = std::max(*v, 2);
    // A stored level of 4 lifts 2 to 4, while a stored 3 does not lower a 4.
    for (const auto& [id, level] : stored.full)
        if (auto* v = map.Find(id); v && *v >= 1) *v = std::max(*v, level);
}

void ItemsUnlocksContainer::SaveType(ItemType type, bool persist) {
    Save(type, persist, true);
}

void ItemsUnlocksContainer::Save(ItemType type, bool persist, bool offerAndSync) {
    const std::string key(PrefKeyOf(type));
    // The dereference is sound because PrefKeyOf above has already thrown for an untracked type.
    const Lists lists = Collect(*MapOf(type));
    lastText_ = OJson{{"ll", lists.lite}, {"lf", FullJson(lists)}}.dump();
    lastScrambled_ = SaveScrambler::EncryptString(lastText_, SaveKey());
    // Without persist only the two last-text members are refreshed; preferences, sign-in and cloud
    // stay untouched.
    if (!persist) return;
    // Must run before the SetString on the same key below, which would otherwise destroy the only
    // copy of the unreadable text. Erasing the mark makes the copy happen once.
    if (unreadable_.erase(type)) {
        const std::string aside = key + ".unreadable";
        engine::Prefs::SetString(aside, engine::Prefs::GetString(key));
        // Data put aside is reported whatever the log switch says.
        engine::Debug::LogAlways(engine::LogType::Warning,
                                 "ItemsUnlocksContainer: unreadable " + key + " kept under " + aside);
    }
    engine::Prefs::SetString(key, lastScrambled_);
    if (offerAndSync && engine::Prefs::GetInt(GameConstants::GPGS_LOGIN_OFFERED, 0) == 0 &&
        !DataServices::IsAuthenticated()) {
        // Without a UI manager nothing can be offered; the offer stays due.
        if (DataServices::OfferSignIn(1)) engine::Prefs::SetInt(GameConstants::GPGS_LOGIN_OFFERED, 1);
    }
    // Comes after the offer, so the unlocks and the offered flag are written out together.
    engine::Prefs::Save();
    // An import saves with offerAndSync false, so data just received from the cloud does not
    // request another sync.
    if (offerAndSync)
        DataServices::RequestCloudSync(static_cast<int>(GameEnums::CloudDataKind::Unlocks), false);
}

// 0 covers both an untracked type and an unknown id; a known but locked item gives 1.
std::int32_t ItemsUnlocksContainer::GetItemLevel(ItemType type, std::int32_t itemId) const {
    const Unlocks* map = MapOf(type);
    if (!map) return 0;
    const auto* v = map->Find(itemId);
    return v ? *v : 0;
}

void ItemsUnlocksContainer::ApplyUnlock(ItemType type, std::int32_t itemId) {
    Unlocks* map = MapOf(type);
    if (!map) PrefKeyOf(type);  // throws for an untracked type
    // Stored progress is merged in first, so the save at the end cannot write a lower state than
    // the one already stored.
    LoadType(type, *map);
    const ItemData* item = ItemsStatsContainer::GetItem(type, itemId);
    // Checked before anything changes: an id the content lacks throws with no notification and no
    // save.
    if (!item || !map->Contains(itemId))
        throw std::invalid_argument("ItemsUnlocksContainer: no item " + std::to_string(itemId) + " of type " +
                                    std::to_string(static_cast<int>(type)));
    // A levelled item keeps its level.
    auto* value = map->Find(itemId);
    *value = std::max(*value, 2);
    DataServices::ShowNotification(13, 0.0f, item->TranslatedName(), item->sprite);
    SaveType(type, true);
}

std::string ItemsUnlocksContainer::ExportCloudData() {
    // Picks up the stored state of each type first, so the export holds the higher of memory and
    // preferences.
    LoadAll();
    OJson packages = OJson::array();
    for (const auto& [type, map] : unlocksByType_) {
        if (map.empty()) continue;
        const auto code = GameUtils::ItemTypeToLetterCode(type);
        if (!code) continue;
        const Lists lists = Collect(map);
        // A type with nothing unlocked gets no package; if that holds for all types, the result is
        // an empty "dpl" array.
        if (lists.lite.empty() && lists.full.empty()) continue;
        // With 11 unlocked and 12 at level 4, the package has "l" as [11] and "f" as [{"i": 12,
        // "s": 4}].
        packages.push_back(OJson{{"k", std::string(*code)}, {"l", lists.lite}, {"f", FullJson(lists)}});
    }
    return OJson{{"dpl", packages}}.dump();
}

// Works in two passes. The whole text is read and checked first, so a malformed one throws before
// any map or preference has changed; only then are the packages merged type by type.
void ItemsUnlocksContainer::ImportCloudData(const std::optional<std::string>& text) {
    // Done even when there is no text, and needed before MapOf can recognise a package's type.
    if (unlocksByType_.empty()) BuildTables();
    if (!text || text->empty()) return;
    const OJson doc = ParseSaved(*text);
    struct Package {
        ItemType type;
        Lists lists;
    };
    std::vector<Package> packages;
    const auto bad = [] {
        throw std::invalid_argument("ItemsUnlocksContainer: the cloud unlocks text is malformed");
    };
    if (doc.is_discarded() || !doc.is_object()) bad();
    if (auto it = doc.find("dpl"); it != doc.end() && !it->is_null()) {
        if (!it->is_array()) bad();
        for (const auto& p : *it) {
            Package pkg{ItemType::None, {}};
            // Also rejects a package that is not an object, so the find calls after it have an
            // object to search.
            if (!ReadLists(p, "l", "f", pkg.lists)) bad();
            // A package without a code names no type.
            if (auto k = p.find("k"); k != p.end() && k->is_string())
                pkg.type = GameUtils::LetterCodeToItemType(k->get<std::string>());
            if (pkg.type == ItemType::None || !MapOf(pkg.type)) {
                const auto k = p.find("k");
                // The replace handler is needed because dump throws by default on a string that is
                // not valid UTF-8, and a bad kind should only skip its package.
                Said("cloud unlocks 'u': package " + std::to_string(packages.size()) + " has " +
                     (k == p.end() ? std::string("no kind")
                                   : "kind " + k->dump(-1, ' ', false, OJson::error_handler_t::replace) +
                                         ", which names no unlockable item type") +
                     "; its " + std::to_string(pkg.lists.lite.size() + pkg.lists.full.size()) +
                     " unlocks are skipped");
                // The package is still pushed, marked None, so that packages.size() keeps matching
                // the position in the text for later messages.
                pkg.type = ItemType::None;
            }
            packages.push_back(std::move(pkg));
        }
    }
    for (auto& [type, lists] : packages) {
        if (type == ItemType::None) continue;
        Unlocks* map = MapOf(type);
        // Brings in stored progress before comparing, so the save below cannot replace a higher
        // stored level.
        LoadType(type, *map);
        bool changed = false;
        // Ids this content has no item for (another version's, or made up): said once per package.
        std::vector<std::int32_t> unknown;
        const auto known = [&](std::int32_t id) {
            if (map->Find(id)) return true;
            unknown.push_back(id);
            return false;
        };
        for (std::int32_t id : lists.lite) {
            if (!known(id)) continue;
            // Only a locked item is raised; one already at 2 or at a level is left alone and does
            // not count as a change.
            if (auto* v = map->Find(id); *v == 1) *v = 2, changed = true;
        }
        if (!unknown.empty()) SayUnknown(type, unknown);
        // Emptied so that the message for the full list does not repeat ids already named for the
        // lite list.
        unknown.clear();
        for (const auto& [id, level] : lists.full) {
            if (!known(id)) continue;
            // A state out of range skips just this entry; the rest of the package still counts.
            if (level < 1 || level > kMaxCloudState) {
                engine::Debug::LogAlways(engine::LogType::Warning,
                                         "cloud unlocks 'u': item " + std::to_string(id) + " has state " +
                                             std::to_string(level) + ", not 1 to " +
                                             std::to_string(kMaxCloudState) + "; skipped");
                continue;
            }
            // The higher level wins: a cloud 5 replaces a 3, a cloud 2 leaves it. An equal level
            // is no change.
            if (auto* v = map->Find(id); v && *v != 0 && *v < level) *v = level, changed = true;
        }
        if (!unknown.empty()) SayUnknown(type, unknown);
        // Types that gained nothing are not rewritten, so importing the same text twice saves
        // nothing the second time.
        if (changed) Save(type, true, false);
    }
}

}  // namespace VDR
