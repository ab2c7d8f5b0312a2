/*
 * Builds the game data from the JSON files of one folder and serves it through Get, which loads on
 * first use. LoadFolder hands the sorted files to GameDatabaseLoader, which makes records from
 * their sections and queues a resolver for each reference between records. Finish runs those
 * resolvers after the last file, then Validate checks the result as a whole. Problems gather as
 * text in one list instead of stopping the load; a single new one makes LoadFolder return null and
 * Get throw. Storage owns the records, while the lists hold plain pointers to them.
 */
#include "game/data/GameDatabase.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <unordered_map>

#include "game/data/RecordReader.h"
#include "game/localization/ContentError.h"
#include "game/localization/LocalizationRecords.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Records.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/ContentFile.h"
#include "platform/engine/system/Paths.h"

namespace VDR {

// Owns the records behind the plain pointers in the database's lists. Each sits in its own heap
// allocation, so its address stays the same while these vectors grow, and pointers taken during
// loading remain valid until the database is destroyed.
struct GameDatabase::Storage {
    std::vector<std::unique_ptr<ItemData>> items;
    std::vector<std::unique_ptr<GameData>> records;
    std::vector<std::unique_ptr<TutorialLessonData>> lessons;
};

GameDatabase::GameDatabase() : storage_(std::make_unique<Storage>()) {}
// Defined here because destroying the unique_ptr needs the complete Storage type, which this
// source file defines.
GameDatabase::~GameDatabase() = default;

// Each name is both the JSON section that fills the list and a part of the key its items are
// registered under. The order matters too: GameDataContainer::Instantiate pairs these entries by
// index with the lists of ItemsStatsContainer.
const GameDatabase::ItemList GameDatabase::kItemLists[12] = {
    {ItemType::Weapon, "wItems"},
    {ItemType::Ability, "sItems"},
    {ItemType::Consumable, "consumablesItems"},
    {ItemType::Body, "bItems"},
    {ItemType::Boots, "btItems"},
    {ItemType::Cloak, "cItems"},
    {ItemType::Gloves, "gItems"},
    {ItemType::HeadCovering, "hcItems"},
    {ItemType::Legs, "lItems"},
    {ItemType::FacialHair, "fhItems"},
    {ItemType::Hair, "haItems"},
    {ItemType::Head, "hItems"},
};

const std::vector<const ItemData*>& GameDatabase::Items(ItemType type) const {
    // A lasting empty list, so that a type with no items can still be answered by reference.
    static const std::vector<const ItemData*> kNone;
    auto it = itemLists_.find(type);
    return it == itemLists_.end() ? kNone : it->second;
}

// Publishes the loaded records in the engine's record table under a type name and an id. Get calls
// it after a load without problems, so records from a refused load are not registered.
void GameDatabase::RegisterRecords() const {
    using engine::Records;
    // The list name is part of an item's key because ids are unique within one list only: weapon 5
    // and ability 5 become "ItemData/wItems" 5 and "ItemData/sItems" 5.
    for (const auto& list : kItemLists)
        for (const ItemData* item : Items(list.type))
            Records::Register<ItemData>(std::string("ItemData/") + list.name, item->itemId, item);
    for (const auto* r : itemTypeRecords) Records::Register<ItemTypeData>("ItemTypeData", r->id, r);
    for (const auto* r : classes) Records::Register<ClassData>("ClassData", r->id, r);
    for (const auto* r : gameModes) Records::Register<GameModeData>("GameModeData", r->id, r);
    for (const auto* r : scenes) Records::Register<SceneData>("SceneData", r->id, r);
    for (const auto* r : difficulties) Records::Register<DifficultyData>("DifficultyData", r->id, r);
    for (const auto* r : missions) Records::Register<MissionData>("MissionData", r->id, r);
    for (const auto& [name, lesson] : tutorialLessons)
        Records::Register<TutorialLessonData>("TutorialLessonData", name, lesson);
}

// Searches in loading order and gives null for an unknown name. The loader also calls it while
// reading, to notice a name that is already taken.
const TutorialLessonData* GameDatabase::FindTutorialLesson(std::string_view name) const {
    for (const auto& [n, lesson] : tutorialLessons)
        if (n == name) return lesson;
    return nullptr;
}

// The result points into the vector of trees, so it holds only while no tree is added. That is why
// the loader keeps an index, not this pointer, for its later pass.
const SkillTreeLayout* GameDatabase::FindSkillTree(std::string_view name) const {
    for (const auto& t : skillTrees)
        if (t.name == name) return &t;
    return nullptr;
}

// Reads every file, then resolves the references between records once all of them exist.
class GameDatabaseLoader {
public:
    using Json = nlohmann::json;

    // `contentRoot` holds the templates and scenes the records name (the data folder's parent).
    GameDatabaseLoader(GameDatabase& db, const LocalizationRecords& texts, std::vector<std::string>& problems,
                       std::filesystem::path contentRoot)
        : db_(db), texts_(texts), problems_(problems), contentRoot_(std::move(contentRoot)) {}

    // Reads one file and passes its sections on. A file that cannot be parsed, or whose top level
    // is no object, costs one problem and is left out, while the remaining files are still read,
    // so one run can report the faults of several files.
    void ReadFile(const std::filesystem::path& path) {
        // Set before parsing, since the messages built during the read start with it.
        file_ = path.filename().string();
        Json doc;
        try {
            doc = engine::LoadContentJson(path);
        } catch (const std::exception& e) {
            problems_.push_back(file_ + ": not readable JSON: " + e.what());
            return;
        }
        if (!doc.is_object()) {
            problems_.push_back(file_ + ": top level is not an object");
            return;
        }
        for (const auto& [section, value] : doc.items()) ReadSection(section, value);
    }

    // Call once, after the last ReadFile. The resolvers come before Validate because the cycle
    // check walks the dependency pointers they fill in.
    void Finish() {
        for (auto& resolve : resolvers_) resolve();
        Validate();
    }

private:
    template <class T>
    T* Own(std::unique_ptr<T> p, std::vector<std::unique_ptr<ItemData>>& into) {
        T* raw = p.get();
        into.push_back(std::move(p));
        return raw;
    }
    // Storage takes the new record before any field is read, so a record with problems still has
    // an owner and the pointers that resolvers capture to it stay good.
    template <class T>
    T* OwnRecord() {
        auto p = std::make_unique<T>();
        T* raw = p.get();
        db_.storage_->records.push_back(std::move(p));
        return raw;
    }

    // Calls fn for each element with a location for its messages, counted from 0: the fourth
    // weapon of items.json is "items.json: wItems[3]". A value that is not a list is one problem
    // and yields no calls.
    void Each(const std::string& section, const Json& value,
              const std::function<void(const Json&, std::string)>& fn) {
        if (!value.is_array()) {
            problems_.push_back(file_ + ": " + section + " is not a list");
            return;
        }
        for (size_t i = 0; i < value.size(); ++i)
            fn(value[i], file_ + ": " + section + "[" + std::to_string(i) + "]");
    }

    // Chooses the reader by section name. The same section may appear in several files, in which
    // case the list sections add their records to what is already there.
    void ReadSection(const std::string& section, const Json& value) {
        // emplace keeps the first file that had the section; a later file with the same section
        // does not replace it.
        sectionFiles_.emplace(section, file_);
        // The item lists are matched by table, so a new item type needs an entry in kItemLists and
        // not a branch below.
        for (const auto& list : GameDatabase::kItemLists)
            if (section == list.name) {
                Each(section, value,
                     [&](const Json& r, std::string where) { ReadItem(list.type, r, where); });
                return;
            }
        if (section == "itemTypeRecords") {
            Each(section, value, [&](const Json& r, std::string where) {
                auto* rec = OwnRecord<ItemTypeData>();
                RecordReader rd(r, Named(where, r, "id"), problems_);
                ReadGameData(rd, *rec);
                rd.Read("itemType", rec->itemType, Ranges::kNonNegative);
                rd.Read("defaultSprite", rec->defaultSprite);
                db_.itemTypeRecords.push_back(rec);
            });
        } else if (section == "classes") {
            Each(section, value, [&](const Json& r, std::string where) { ReadClass(r, where); });
        } else if (section == "gameModes") {
            Each(section, value, [&](const Json& r, std::string where) { ReadMode(r, where); });
        } else if (section == "defaultGameModeData") {
            if (!value.is_number_integer()) {
                problems_.push_back(file_ + ": defaultGameModeData is not a mode id");
                return;
            }
            const int id = value.get<int>();
            const std::string where = file_ + ": defaultGameModeData";
            // Put off until Finish because the gameModes section may come later in this file or in
            // another one. Values are captured by copy, since the locals are gone by the time it
            // runs.
            resolvers_.push_back([this, id, where] {
                db_.defaultGameModeData = FindById(db_.gameModes, id);
                if (!db_.defaultGameModeData)
                    problems_.push_back(where + ": no game mode with id " + std::to_string(id));
            });
        } else if (section == "scenes") {
            Each(section, value, [&](const Json& r, std::string where) { ReadScene(r, where); });
        } else if (section == "difficulties") {
            Each(section, value, [&](const Json& r, std::string where) {
                auto* rec = OwnRecord<DifficultyData>();
                RecordReader rd(r, Named(where, r, "id"), problems_);
                ReadGameData(rd, *rec);
                db_.difficulties.push_back(rec);
            });
        } else if (section == "missions") {
            Each(section, value, [&](const Json& r, std::string where) { ReadMission(r, where); });
        } else if (section == "tutorialLessons") {
            Each(section, value, [&](const Json& r, std::string where) { ReadLesson(r, where); });
        } else if (section == "skillTrees") {
            Each(section, value, [&](const Json& r, std::string where) { ReadSkillTree(r, where); });
        } else if (section == "itemsPropsLabels") {
            if (!value.is_object()) {
                problems_.push_back(file_ + ": itemsPropsLabels is not an object");
                return;
            }
            // Each bad label is reported and passed over, so the map holds no null records.
            for (const auto& [field, key] : value.items()) {
                const std::string where = file_ + ": itemsPropsLabels." + field;
                if (!key.is_string()) {
                    problems_.push_back(where + ": not a localization key");
                    continue;
                }
                if (const auto* rec = Text(key.get<std::string>(), where)) db_.itemsPropsLabels[field] = rec;
            }
        } else {
            // A misspelt section is a problem, not silently dropped data.
            problems_.push_back(file_ + ": unknown section \"" + section + "\"");
        }
    }

    // Adds the record's own id to its location, for example "items.json: wItems[3] (itemId 12)".
    // It looks at the raw JSON, before any reader checks it, so it tests for an object, the field
    // and an integer first and otherwise returns the bare location.
    static std::string Named(const std::string& where, const Json& r, const char* idField) {
        if (r.is_object() && r.contains(idField) && r[idField].is_number_integer())
            return where + " (" + idField + " " + std::to_string(r[idField].get<std::int64_t>()) + ")";
        return where;
    }

    // Can answer at once, unlike references between records, because the localization records are
    // complete before this loader is built. A missing key gives null and a problem.
    const LocalizationData* Text(const std::string& key, const std::string& where) {
        const auto* rec = texts_.Find(key);
        if (!rec) problems_.push_back(where + ": no localization record \"" + key + "\"");
        return rec;
    }

    // Reads what the GameData records share. An id is demanded explicitly, since an omitted one
    // would otherwise pass as the default 0. An omitted localization key is allowed and leaves the
    // record without translated texts.
    void ReadGameData(RecordReader& rd, GameData& rec) {
        rd.Read("id", rec.id, Ranges::kNonNegative);
        if (!rd.Has("id")) rd.Problem("no id");
        std::string key;
        rd.Read("localizationData", key);
        if (!key.empty()) rec.SetLocalizationData(Text(key, rd.where()));
    }

    // Returns the first match in loading order; Validate reports duplicates, which a lookup by id
    // could not reach.
    template <class T>
    static const T* FindById(const std::vector<const T*>& list, int id) {
        for (const T* r : list)
            if (r->id == id) return r;
        return nullptr;
    }
    // Searches one type's list, as the same id may stand for different items in different lists.
    const ItemData* FindItem(ItemType type, int id) const {
        for (const ItemData* i : db_.Items(type))
            if (i->itemId == id) return i;
        return nullptr;
    }

    // A reference to an item by id, resolved once all files are read; -1 or absent is none.
    template <class T>
    void ItemRef(RecordReader& rd, const char* field, ItemType type, const T*& out, bool required) {
        // Stays -1 when the record omits the field, so absent and an explicit -1 take the same
        // path.
        std::int32_t id = -1;
        rd.Read(field, id, Ranges::kIdOrNone);
        if (id < 0) {
            if (required) rd.Problem(std::string("field ") + field + " must name an item");
            return;
        }
        const std::string where = rd.where();
        // out is captured by reference and belongs to a heap record whose address does not change.
        // The location is copied, because the reader it comes from is gone when this runs. field
        // is a plain pointer, so callers must pass text that outlives the load, as their string
        // literals do.
        resolvers_.push_back([this, &out, type, id, where, field] {
            // The cast also yields null when the item exists but is not of the wanted class, and
            // that is reported in the same words as an absent one.
            out = dynamic_cast<const T*>(FindItem(type, id));
            if (!out)
                problems_.push_back(where + ": field " + field + " names absent item " + std::to_string(id) +
                                    " of type " + std::to_string(static_cast<int>(type)));
        });
    }

    // Appends one activator for each list element. An absent field is no problem and leaves the
    // vector as it was. The nested reader gets a location such as "...: actorEffectActivators[1]",
    // so a message points at the exact element.
    void ReadActivators(RecordReader& rd, const char* field, std::vector<ActorEffectActivator>& out) {
        const Json* list = rd.Raw(field);
        if (!list) return;
        if (!list->is_array()) return rd.Problem(std::string("field ") + field + " is not a list");
        for (size_t i = 0; i < list->size(); ++i) {
            RecordReader a((*list)[i], rd.where() + ": " + field + "[" + std::to_string(i) + "]", problems_);
            ActorEffectActivator act;
            a.Read("actorEffectData", act.actorEffectData, Ranges::kIdOrNone);
            a.Read("damageToPowerCoeff", act.damageToPowerCoeff, Ranges::kNonNegative);
            a.Read("effectPower", act.effectPower, Ranges::kNonNegative);
            a.Read("effectTimePrimary", act.effectTimePrimary, Ranges::kNonNegative);
            a.Read("effectTimeSecondary", act.effectTimeSecondary, Ranges::kNonNegative);
            a.Read("activationType", act.activationType, Ranges::kNonNegative);
            out.push_back(act);
        }
    }

    // Builds the record class that fits the list, reads the fields special to it, then reads the
    // fields common to all items. Problems do not end the method, so a faulty item is still added
    // and its other fields are still checked. LoadFolder discards the database if anything was
    // reported.
    void ReadItem(ItemType listType, const Json& r, const std::string& at) {
        RecordReader rd(r, Named(at, r, "itemId"), problems_);
        std::unique_ptr<ItemData> item;
        std::string kind;
        // Read before the item exists because, for abilities and consumables, it decides which
        // class is created.
        rd.Read("kind", kind);
        if (!kind.empty() && listType != ItemType::Ability && listType != ItemType::Consumable)
            rd.Problem("only abilities have a kind");
        if (listType == ItemType::Weapon) {
            auto w = std::make_unique<ItemDataWeapon>();
            rd.ReadContentName("template", w->template_, false);
            // The existence check follows the read directly and does nothing for an empty name, so
            // a weapon may go without a template.
            RequireContentFile(rd, "template", w->template_, "templates");
            rd.Read("twoHanded", w->twoHanded);
            rd.Read("weaponDamageDependsOnStats", w->weaponDamageDependsOnStats, Ranges::kDamageStat);
            rd.Read("twoHandedForClasses", w->twoHandedForClasses);
            item = std::move(w);
        } else if (listType == ItemType::Ability || listType == ItemType::Consumable) {
            std::unique_ptr<ItemDataAbility> a;
            if (kind == "melee") {
                auto m = std::make_unique<ItemDataAbilityMelee>();
                rd.Read("meleeAnimationEventsData", m->meleeAnimationEventsData);
                a = std::move(m);
            } else if (kind == "potion") {
                auto p = std::make_unique<ItemDataAbilityPotion>();
                rd.Read("bottleColor", p->bottleColor);
                rd.ReadContentName("bottleTemplate", p->bottleTemplate, false);
                RequireContentFile(rd, "bottleTemplate", p->bottleTemplate, "templates");
                a = std::move(p);
            } else {
                // An empty kind is an ordinary ability. An unknown one is reported and also built
                // as an ordinary ability, so the fields below can still be checked.
                if (!kind.empty()) rd.Problem("unknown ability kind \"" + kind + "\"");
                a = std::make_unique<ItemDataAbility>();
            }
            rd.Read("abilityType", a->abilityType, Ranges::kAbilityType);
            rd.ReadContentName("template", a->template_, false);
            RequireContentFile(rd, "template", a->template_, "templates");
            CheckAbilityTemplate(rd, a->template_,
                                 dynamic_cast<const ItemDataAbilityPotion*>(a.get()) != nullptr);
            rd.Read("infiniteAmaunt", a->infiniteAmaunt);
            rd.Read("amauntKey", a->amauntKey);
            ReadActivators(rd, "actorEffectActivators", a->actorEffectActivators);
            ReadActivators(rd, "actorEffectActivatorsSelf", a->actorEffectActivatorsSelf);
            rd.Read("skillTreeSortCoeff", a->skillTreeSortCoeff, Ranges::kNonNegative);
            std::vector<std::int32_t> deps;
            rd.Read("dependencies", deps, Ranges::kNonNegative);
            if (!deps.empty()) {
                // The raw pointer stays valid when ownership moves into Storage below, because
                // moving a unique_ptr does not move the object.
                ItemDataAbility* self = a.get();
                const std::string where = rd.where();
                // Dependencies are looked up in the item's own list, so an ability can name
                // abilities and a consumable can name consumables. They are kept in the order the
                // data gives them.
                resolvers_.push_back([this, self, deps, where, listType] {
                    for (int id : deps) {
                        auto* dep = dynamic_cast<const ItemDataAbility*>(FindItem(listType, id));
                        if (!dep)
                            problems_.push_back(where + ": field dependencies names absent ability " +
                                                std::to_string(id));
                        else
                            self->dependencies.push_back(dep);
                    }
                });
            }
            // The key is where ConsumablesContainer stores the held amount, so without one there
            // would be no entry of its own for the count.
            if (listType == ItemType::Consumable && a->amauntKey.empty())
                rd.Problem("a consumable needs an amauntKey");
            item = std::move(a);
        } else if (listType == ItemType::Body) {
            auto b = std::make_unique<ItemDataArmorBody>();
            rd.Read("heavyWeaponContactPointVerticalOffset", b->heavyWeaponContactPointVerticalOffset,
                    Ranges::kFinite);
            item = std::move(b);
        } else if (listType == ItemType::HeadCovering) {
            auto h = std::make_unique<ItemDataArmorHelmet>();
            rd.Read("headCoveringType", h->headCoveringType, Ranges::kNonNegative);
            item = std::move(h);
        } else {
            item = std::make_unique<ItemDataArmor>();
        }
        if (auto* armor = dynamic_cast<ItemDataArmor*>(item.get())) {
            rd.Read("smrMale", armor->smrMale);
            rd.Read("smrFemale", armor->smrFemale);
            // Every look has a male mesh; the female one may fall back to hiding the slot.
            if (armor->smrMale.empty()) rd.Problem("an armour record needs an smrMale mesh");
        }
        ItemData& it = *item;
        // The list decides the type. A record may repeat it, but the value must agree; declared
        // starts out equal to the list's type, so leaving the field out passes.
        it.itemType = listType;
        ItemType declared = listType;
        rd.Read("itemType", declared, Ranges::kNonNegative);
        if (declared != listType) rd.Problem("itemType differs from its list's type");
        // Abilities and consumables share the 16-bit id of the ability tables and calls.
        const bool carriedWide =
            listType == ItemType::Weapon || listType == ItemType::Ability || listType == ItemType::Consumable;
        // Weapons, abilities and consumables get the short id range and the other item types the
        // byte range.
        rd.Read("itemId", it.itemId, carriedWide ? Ranges::kShortId : Ranges::kByteId);
        if (!rd.Has("itemId")) rd.Problem("no itemId");
        rd.Read("unlockByDefault", it.unlockByDefault);
        rd.Read("notUnlockable", it.notUnlockable);
        rd.Read("itemName", it.itemName);
        rd.Read("itemLocalisationKey", it.itemLocalisationKey);
        // The returned record is not kept; the call is made so that a key with no localization
        // record is reported at load time.
        if (!it.itemLocalisationKey.empty()) Text(it.itemLocalisationKey, rd.where());
        rd.Read("levelRequirement", it.levelRequirement, Ranges::kClassLevel);
        rd.Read("price", it.price, Ranges::kNonNegative);
        rd.Read("strengthBonus", it.strengthBonus, Ranges::kAnyInteger);
        rd.Read("vitalityBonus", it.vitalityBonus, Ranges::kAnyInteger);
        rd.Read("dexterityBonus", it.dexterityBonus, Ranges::kAnyInteger);
        rd.Read("intelligenceBonus", it.intelligenceBonus, Ranges::kAnyInteger);
        // An ability's or potion's negative damage heals; a weapon or armour piece never heals.
        const bool heals = listType == ItemType::Ability || listType == ItemType::Consumable;
        rd.Read("damage", it.damage, heals ? Ranges::kAnyInteger : Ranges::kNonNegative);
        rd.Read("attackSpeed", it.attackSpeed, Ranges::kNonNegative);
        rd.Read("defencePhysical", it.defencePhysical, Ranges::kAnyInteger);
        rd.Read("defenceArcane", it.defenceArcane, Ranges::kAnyInteger);
        rd.Read("defenceFire", it.defenceFire, Ranges::kAnyInteger);
        rd.Read("defenceFrost", it.defenceFrost, Ranges::kAnyInteger);
        rd.Read("defenceNature", it.defenceNature, Ranges::kAnyInteger);
        rd.Read("defenceHoly", it.defenceHoly, Ranges::kAnyInteger);
        rd.Read("defenceShadow", it.defenceShadow, Ranges::kAnyInteger);
        rd.Read("weight", it.weight, Ranges::kNonNegative);
        rd.Read("weightType", it.weightType, Ranges::kWeightType);
        rd.Read("manaPrice", it.manaPrice, Ranges::kNonNegative);
        rd.Read("staminaPrice", it.staminaPrice, Ranges::kNonNegative);
        rd.Read("sprite", it.sprite);
        rd.Read("availableForAll", it.availableForAll);
        // The outer list has one entry per class id and each entry one flag per slot. Their
        // lengths are checked later in Validate, since the number of classes is not known yet.
        if (const Json* avail = rd.List("itemAvailability")) {
            for (const auto& slots : *avail) {
                SlotAvailability s;
                if (!slots.is_array() ||
                    !std::all_of(slots.begin(), slots.end(), [](auto& b) { return b.is_boolean(); }))
                    rd.Problem("field itemAvailability holds an entry that is not a list of bools");
                else
                    for (const auto& b : slots) s.availabilityBySlot.push_back(b.get<bool>());
                // A malformed entry is still added, as an empty one, so the entries after it keep
                // the index of their class.
                it.itemAvailability.push_back(std::move(s));
            }
        }
        // The location and the plain pointer must be taken before the move two lines down, after
        // which item is empty.
        itemWhere_[item.get()] = rd.where();
        db_.itemLists_[listType].push_back(item.get());
        db_.storage_->items.push_back(std::move(item));
    }

    // Reads one class. The record goes into the class list even with problems, so later checks see
    // the same set of classes as the data has.
    void ReadClass(const Json& r, const std::string& at) {
        auto* c = OwnRecord<ClassData>();
        RecordReader rd(r, Named(at, r, "id"), problems_);
        ReadGameData(rd, *c);
        // Reads the id a second time, now against the range for class ids instead of the general
        // one in ReadGameData.
        rd.Read("id", c->id, Ranges::kByteId);
        rd.Read("skillTree", c->skillTree);
        rd.Read("badgeSprite", c->badgeSprite);
        rd.Read("badgeColor", c->badgeColor);
        rd.Read("actorAiType", c->actorAiType, Ranges::kActorAiType);
        rd.Read("consumesAmmo", c->consumesAmmo);
        // The last argument makes the ability compulsory, whereas the four weapons below may be
        // missing.
        ItemRef(rd, "defaultSkill_0", ItemType::Ability, c->defaultSkill_0, true);
        ItemRef(rd, "defaultWeapon_p0", ItemType::Weapon, c->defaultWeapon_p0, false);
        ItemRef(rd, "defaultWeapon_s0", ItemType::Weapon, c->defaultWeapon_s0, false);
        ItemRef(rd, "defaultWeapon_p1", ItemType::Weapon, c->defaultWeapon_p1, false);
        ItemRef(rd, "defaultWeapon_s1", ItemType::Weapon, c->defaultWeapon_s1, false);
        rd.Read("syncSecondaryWeaponsBetweenSlots", c->syncSecondaryWeaponsBetweenSlots);
        rd.Read("startStr", c->startStr, Ranges::kNonNegative);
        rd.Read("startVit", c->startVit, Ranges::kNonNegative);
        rd.Read("startDex", c->startDex, Ranges::kNonNegative);
        rd.Read("startInt", c->startInt, Ranges::kNonNegative);
        rd.Read("actionsStaminaPriceCoeffGroup", c->actionsStaminaPriceCoeffGroup, Ranges::kNonNegative);
        rd.Read("evadeRollChance", c->evadeRollChance, Ranges::kProbability);
        rd.Read("evadeParryChance", c->evadeParryChance, Ranges::kProbability);
        rd.Read("evadeMoveChance", c->evadeMoveChance, Ranges::kProbability);
        rd.Read("classInfo", c->classInfo);
        if (c->classInfo.empty()) rd.Problem("a class needs its classInfo key");
        if (c->id < 0) rd.Problem("class ids count from 0");
        recordWhere_[c] = rd.where();
        if (!c->skillTree.empty()) {
            const std::string where = rd.where(), tree = c->skillTree;
            // Checks the name only; the class goes on referring to its tree by name. It waits for
            // Finish because the tree may be in a file not yet read.
            resolvers_.push_back([this, where, tree] {
                if (!db_.FindSkillTree(tree)) problems_.push_back(where + ": no skill tree \"" + tree + "\"");
            });
        }
        db_.classes.push_back(c);
    }

    // A template or scene a record names must exist: <content>/<folder>/<name>.json.
    void RequireContentFile(RecordReader& rd, const char* field, const std::string& name,
                            const char* folder) {
        // An empty name means that the record names no file. Whether a name is compulsory is
        // decided by the ReadContentName call before this one.
        if (name.empty()) return;
        // With an error code the test does not throw on a file system error; such a path counts as
        // not existing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(contentRoot_ / folder / (name + ".json"), ec))
            rd.Problem(std::string("field ") + field + " names " + folder + "/" + name +
                       ".json, which does not exist");
    }

    // An ability's template must hold an Ability (of any kind) at its root, and a potion ability
    // needs a potion item: the manager takes the root's component and the potion reads its bottle.
    void CheckAbilityTemplate(RecordReader& rd, const std::string& name, bool potionItem) {
        if (name.empty()) return;
        std::string file = name;
        const engine::ComponentType* ability = nullptr;
        // Follows the chain of base templates until a file lists an Ability. At most 8 files are
        // opened, the named one and seven bases, so templates that name each other in a circle
        // cannot keep the loop running.
        for (int depth = 0; depth < 8 && !ability; ++depth) {
            const std::filesystem::path path = contentRoot_ / "templates" / (file + ".json");
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) return;  // reported by RequireContentFile
            nlohmann::json t;
            try {
                t = engine::LoadContentJson(path);
            } catch (const std::exception& e) {
                return rd.Problem("field template names " + file + ", which does not read: " + e.what());
            }
            if (!t.is_object())
                return rd.Problem("field template names " + file + ", which is not an object");
            if (auto c = t.find("components"); c != t.end() && c->is_object())
                for (const auto& [key, value] : c->items()) {
                    // A key may carry a suffix after '#', which is cut off before the lookup:
                    // "AbilityPotion#2" is looked up as "AbilityPotion". Without a '#', find
                    // returns npos and substr keeps the whole key.
                    const engine::ComponentType* type =
                        engine::ComponentRegistry::Find(key.substr(0, key.find('#')));
                    if (DerivesFrom(type, "Ability")) {
                        ability = type;
                        break;
                    }
                }
            auto base = t.find("template");
            // Stops at the first file that has an Ability, so its component takes precedence over
            // one in a base. A template with no base ends the search too.
            if (ability || base == t.end() || !base->is_string()) break;
            file = base->get<std::string>();
            // The base name comes straight from the file, so it is tested as a content name before
            // it becomes part of a path.
            if (!engine::Resources::IsContentName(file)) break;
        }
        // The message gives the name from the item record, not the base template where the search
        // ended.
        if (!ability) return rd.Problem("field template names " + name + ", whose root holds no Ability");
        if (DerivesFrom(ability, "AbilityPotion") && !potionItem)
            rd.Problem("field template names the potion ability " + name + ", but the item is no potion");
    }
    // Walks the base types by name, counting the type itself as a match. A null type, as for a
    // component that is not registered, gives false. The limit of 32 steps ends the walk even if
    // the chain did not.
    static bool DerivesFrom(const engine::ComponentType* type, std::string_view base) {
        for (int i = 0; type && i < 32; type = type->base, ++i)
            if (type->name == base) return true;
        return false;
    }

    // Reads one game mode. The director template is compulsory and the score bars template
    // optional, as the last argument of each ReadContentName call says; a template that is named
    // must exist in either case.
    void ReadMode(const Json& r, const std::string& at) {
        auto* m = OwnRecord<GameModeData>();
        RecordReader rd(r, Named(at, r, "id"), problems_);
        ReadGameData(rd, *m);
        rd.ReadContentName("directorTemplate", m->directorTemplate, true);
        RequireContentFile(rd, "directorTemplate", m->directorTemplate, "templates");
        rd.ReadContentName("scoreBarsTemplate", m->scoreBarsTemplate, false);
        RequireContentFile(rd, "scoreBarsTemplate", m->scoreBarsTemplate, "templates");
        rd.Read("maxPlayers", m->maxPlayers, Ranges::kAtLeastOne);
        rd.Read("singlePlayerRespawnCount", m->singlePlayerRespawnCount, Ranges::kNonNegative);
        rd.Read("respawnCooldown", m->respawnCooldown, Ranges::kNonNegative);
        rd.Read("difficultyIndependent", m->difficultyIndependent);
        rd.Read("knockouts", m->knockouts);
        rd.Read("teamBasedGameMode", m->teamBasedGameMode);
        rd.Read("individualBasedGameMode", m->individualBasedGameMode);
        rd.Read("pvpGameMode", m->pvpGameMode);
        rd.Read("multiplayer", m->multiplayer);
        rd.Read("singleplayer", m->singleplayer);
        rd.Read("maxScore", m->maxScore, Ranges::kAtLeastOne);
        rd.Read("maxScoreType", m->maxScoreType, Ranges::kMaxScoreType);
        rd.Read("spawnPointRulePlayer", m->spawnPointRulePlayer, Ranges::kSpawnPointRule);
        rd.Read("spawnPointRuleChest", m->spawnPointRuleChest, Ranges::kSpawnPointRule);
        rd.Read("spawnPointRuleNPC", m->spawnPointRuleNPC, Ranges::kSpawnPointRule);
        recordWhere_[m] = rd.where();
        db_.gameModes.push_back(m);
    }

    // Reads one scene. Its file must exist in the scenes folder, and the modes it excludes are
    // kept as ids until Finish can turn them into pointers.
    void ReadScene(const Json& r, const std::string& at) {
        auto* s = OwnRecord<SceneData>();
        RecordReader rd(r, Named(at, r, "id"), problems_);
        ReadGameData(rd, *s);
        rd.ReadContentName("sceneFileName", s->sceneFileName, true);
        RequireContentFile(rd, "sceneFileName", s->sceneFileName, "scenes");
        rd.Read("sceneSprite", s->sceneSprite);
        rd.Read("multiplayer", s->multiplayer);
        rd.Read("singleplayer", s->singleplayer);
        rd.Read("minimapSprite", s->minimapSprite);
        rd.Read("minimapScale", s->minimapScale, Ranges::kNonNegative);
        rd.Read("minimapOffset", s->minimapOffset);
        rd.Read("surfaceType", s->surfaceType, Ranges::kSurfaceType);
        rd.Read("maxPlayersSingleplayer", s->maxPlayersSingleplayer, Ranges::kAtLeastOne);
        rd.Read("maxPlayersMultiplayer", s->maxPlayersMultiplayer, Ranges::kAtLeastOne);
        rd.Read("aiCanJump", s->aiCanJump);
        std::vector<std::int32_t> unsupported;
        rd.Read("unsupportedGameModes", unsupported, Ranges::kNonNegative);
        const std::string where = rd.where();
        // Reports an absent mode and a repeated one separately. With ids 2, 5 and 2, the first two
        // are added and the third is a problem, so the scene's list holds each mode once.
        resolvers_.push_back([this, s, unsupported, where] {
            for (int id : unsupported) {
                const auto* mode = FindById(db_.gameModes, id);
                if (!mode)
                    problems_.push_back(where + ": unsupportedGameModes names absent mode " +
                                        std::to_string(id));
                else if (std::find(s->unsupportedGameModes.begin(), s->unsupportedGameModes.end(), mode) !=
                         s->unsupportedGameModes.end())
                    problems_.push_back(where + ": unsupportedGameModes names mode " + std::to_string(id) +
                                        " twice");
                else
                    s->unsupportedGameModes.push_back(mode);
            }
        });
        recordWhere_[s] = where;
        db_.scenes.push_back(s);
    }

    // Works like ItemRef for the other record types, except that the reference is always optional:
    // -1 or an absent field leaves out untouched.
    template <class T>
    void RecordRef(RecordReader& rd, const char* field, const std::vector<const T*>& list, const T*& out) {
        std::int32_t id = -1;
        rd.Read(field, id, Ranges::kIdOrNone);
        if (id < 0) return;
        const std::string where = rd.where();
        // list is captured by reference and must be one of the database's own vectors. It is
        // searched in Finish, so records added after this call are found as well.
        resolvers_.push_back([this, &list, &out, id, where, field] {
            out = FindById(list, id);
            if (!out)
                problems_.push_back(where + ": field " + field + " names absent record " +
                                    std::to_string(id));
        });
    }

    // Reads one mission with its scene, mode and difficulty, which may be defined in any file and
    // in any order.
    void ReadMission(const Json& r, const std::string& at) {
        auto* m = OwnRecord<MissionData>();
        RecordReader rd(r, Named(at, r, "id"), problems_);
        ReadGameData(rd, *m);
        RecordRef(rd, "sceneData", db_.scenes, m->sceneData);
        RecordRef(rd, "gameMode", db_.gameModes, m->gameMode);
        RecordRef(rd, "difficultyData", db_.difficulties, m->difficultyData);
        rd.Read("startEnemyCount", m->startEnemyCount, Ranges::kNonNegative);
        rd.Read("startEnemyPower", m->startEnemyPower, Ranges::kNonNegative);
        rd.Read("startEnemyTier", m->startEnemyTier, Ranges::kNonNegative);
        rd.Read("maxWaveNum", m->maxWaveNum, Ranges::kAtLeastOne);
        rd.Read("bossWaveEvery", m->bossWaveEvery, Ranges::kAtLeastOne);
        rd.Read("currencyReward", m->currencyReward, Ranges::kNonNegative);
        rd.Read("maxGameTime", m->maxGameTime, Ranges::kNonNegative);
        rd.Read("pointsToWin", m->pointsToWin, Ranges::kNonNegative);
        rd.Read("availableOnStart", m->availableOnStart);
        rd.Read("playerPrefsKey", m->playerPrefsKey);
        // Refers to the list this record is being added to. Since it is resolved later, a mission
        // may wait for one that comes after it.
        RecordRef(rd, "availableAfterMission", db_.missions, m->availableAfterMission);
        recordWhere_[m] = rd.where();
        db_.missions.push_back(m);
    }

    // Reads one tutorial lesson. Lessons are known by name instead of id, so the name serves as
    // the key and has to be unique.
    void ReadLesson(const Json& r, const std::string& where) {
        auto lesson = std::make_unique<TutorialLessonData>();
        RecordReader rd(r, where, problems_);
        std::string name, key;
        rd.Read("name", name);
        rd.Read("localizationData", key);
        rd.Read("prefsKey", lesson->prefsKey);
        if (name.empty()) rd.Problem("a lesson needs a name");
        if (lesson->prefsKey.empty()) rd.Problem("a lesson needs its prefsKey");
        // Must come before the lesson is added below, or it would find itself and report a
        // duplicate.
        if (db_.FindTutorialLesson(name)) rd.Problem("duplicate lesson name \"" + name + "\"");
        lesson->localizationData = key.empty() ? nullptr : Text(key, where);
        // The plain pointer is taken before the next line moves ownership into Storage.
        db_.tutorialLessons.emplace_back(name, lesson.get());
        db_.storage_->lessons.push_back(std::move(lesson));
    }

    // Reads a tree's name at once and keeps its rows as ability ids until the abilities exist. The
    // tree joins the list immediately, so later trees can be checked against its name.
    void ReadSkillTree(const Json& r, const std::string& where) {
        RecordReader rd(r, where, problems_);
        SkillTreeLayout tree;
        rd.Read("name", tree.name);
        if (tree.name.empty()) rd.Problem("a skill tree needs a name");
        if (db_.FindSkillTree(tree.name)) rd.Problem("duplicate skill tree \"" + tree.name + "\"");
        std::vector<std::vector<std::int32_t>> rows;
        if (const Json* raw = rd.Raw("rows")) {
            // The conversion throws when the shape or an element type is wrong. rows then stays
            // empty and the tree is still added, with the problem noted.
            try {
                rows = raw->get<std::vector<std::vector<std::int32_t>>>();
            } catch (const std::exception&) {
                rd.Problem("field rows is not a list of lists of ability ids");
            }
        }
        // Trees are stored by value, so a pointer to this one could dangle when the vector grows.
        // Its index stays right, as trees are only added at the end.
        const size_t index = db_.skillTrees.size();
        db_.skillTrees.push_back(std::move(tree));
        resolvers_.push_back([this, index, rows, where] {
            // Shared by all rows of the tree, so an ability may appear once in the whole tree and
            // not once per row.
            std::set<int> seen;
            for (const auto& row : rows) {
                // A row is added even if none of its abilities can be placed, which keeps the row
                // numbers equal to those in the data.
                auto& out = db_.skillTrees[index].rows.emplace_back();
                for (int id : row) {
                    auto* a = dynamic_cast<const ItemDataAbility*>(FindItem(ItemType::Ability, id));
                    if (!a)
                        problems_.push_back(where + ": names absent ability " + std::to_string(id));
                    else if (!seen.insert(id).second)
                        problems_.push_back(where + ": ability " + std::to_string(id) + " twice");
                    else
                        out.push_back(a);
                }
            }
        });
    }

    // Reports the second and later holders of an id, each at its own location; the first is left
    // alone. recordWhere_ has to be filled by the reader of each record type for the message to
    // carry a location.
    template <class T>
    void CheckUniqueIds(const std::vector<const T*>& list, const char* what) {
        std::set<int> seen;
        for (const T* r : list)
            if (!seen.insert(r->id).second)
                problems_.push_back(recordWhere_[r] + ": duplicate " + what + " id " + std::to_string(r->id));
    }

    // Checks rules that need the complete data: unique ids, sections that must exist, dependency
    // cycles and the list lengths that depend on the classes. It changes no record and only adds
    // problems.
    void Validate() {
        // A fresh set for each list, because different lists may use the same id.
        for (const auto& list : GameDatabase::kItemLists) {
            std::set<int> seen;
            for (const ItemData* i : db_.Items(list.type))
                if (!seen.insert(i->itemId).second)
                    problems_.push_back(itemWhere_[i] + ": duplicate itemId " + std::to_string(i->itemId) +
                                        " in " + list.name);
        }
        // Here it is the item type that has to be unique, not the record's id.
        std::set<ItemType> types;
        for (const auto* t : db_.itemTypeRecords)
            if (!types.insert(t->itemType).second)
                problems_.push_back(InSection("itemTypeRecords") + "two records of item type " +
                                    std::to_string(static_cast<int>(t->itemType)));
        CheckUniqueIds(db_.classes, "class");
        CheckUniqueIds(db_.gameModes, "game mode");
        CheckUniqueIds(db_.scenes, "scene");
        CheckUniqueIds(db_.difficulties, "difficulty");
        CheckUniqueIds(db_.missions, "mission");

        // ClassesDataContainer falls back to the first class for an unknown id, so at least one
        // has to exist.
        if (db_.classes.empty()) problems_.push_back(InSection("classes") + "no classes");
        if (!FindById(db_.gameModes, 0))
            problems_.push_back(InSection("gameModes") + "no game mode with id 0");
        // Looks for the section itself. An id that names no mode has already been reported by its
        // resolver.
        if (!sectionFiles_.count("defaultGameModeData"))
            problems_.push_back(InSection("gameModes") + "no defaultGameModeData");
        if (!FindById(db_.scenes, 0))
            problems_.push_back(InSection("scenes") + "no scene with id 0 (the menu)");
        if (db_.difficulties.empty()) problems_.push_back(InSection("difficulties") + "no difficulties");
        CheckDependencyCycles(ItemType::Ability);
        CheckDependencyCycles(ItemType::Consumable);

        int classCount = 0;
        // Counts up to the highest class id, not the number of classes: ids 0, 1 and 3 give 4, so
        // each availability list needs an entry for the unused id 2 as well. Indexing by class id
        // depends on this.
        for (const auto* c : db_.classes) classCount = std::max(classCount, c->id + 1);
        for (const auto& list : GameDatabase::kItemLists)
            for (const ItemData* i : db_.Items(list.type)) {
                // An item open to everyone needs no availability list, and one that is present is
                // not checked.
                if (i->availableForAll) continue;
                // One row per class and one flag per slot: a longer list is as wrong as a shorter.
                if (static_cast<int>(i->itemAvailability.size()) != classCount) {
                    problems_.push_back(itemWhere_[i] + ": itemAvailability has " +
                                        std::to_string(i->itemAvailability.size()) + " entries, must have " +
                                        std::to_string(classCount) + ", one per class id 0 to " +
                                        std::to_string(classCount - 1));
                    continue;
                }
                // With 3 classes a weapon needs 3 entries of 4 flags, and any other item 3 entries
                // of 1 flag.
                const size_t slots = list.type == ItemType::Weapon ? 4 : 1;
                for (size_t c = 0; c < i->itemAvailability.size(); ++c)
                    if (i->itemAvailability[c].availabilityBySlot.size() != slots)
                        problems_.push_back(itemWhere_[i] + ": itemAvailability[" + std::to_string(c) +
                                            "] has " +
                                            std::to_string(i->itemAvailability[c].availabilityBySlot.size()) +
                                            " slot flags, must have " + std::to_string(slots));
            }
        for (const ItemData* i : db_.Items(ItemType::Weapon)) {
            const auto* w = dynamic_cast<const ItemDataWeapon*>(i);
            // The list may be left out; once it has entries, there must be one for each class id
            // up to the highest.
            if (w && !w->twoHandedForClasses.empty() &&
                static_cast<int>(w->twoHandedForClasses.size()) != classCount)
                problems_.push_back(itemWhere_[i] + ": twoHandedForClasses has " +
                                    std::to_string(w->twoHandedForClasses.size()) + " entries, must have " +
                                    std::to_string(classCount) + ", one per class");
        }
    }

    // "file: section: " for a problem of a whole section; the file is where the section was read,
    // or the data folder's missing piece when no file has it.
    std::string InSection(const std::string& section) const {
        auto it = sectionFiles_.find(section);
        if (it == sectionFiles_.end()) return "data folder: no file has a \"" + section + "\" section: ";
        return it->second + ": " + section + ": ";
    }

    // Abilities may need others first (the skill tree unlocks them in order): a loop, even of one
    // ability needing itself, could never be unlocked. Walked without recursion: the chain is
    // as long as the content makes it.
    void CheckDependencyCycles(ItemType type) {
        // None is not yet visited, OnPath is on the chain being walked, and Done has had its
        // dependencies followed to the end. The map creates missing entries with the value zero,
        // which is None, so None must stay first.
        enum class Mark { None, OnPath, Done };
        std::unordered_map<const ItemDataAbility*, Mark> marks;
        for (const ItemData* item : db_.Items(type)) {
            const auto* start = dynamic_cast<const ItemDataAbility*>(item);
            // An ability reached from an earlier start is skipped, so each one is expanded once
            // however many others need it.
            if (!start || marks[start] != Mark::None) continue;
            // Each entry is an ability and the index of its next dependency to follow, which is
            // what a recursive call would have kept on the stack.
            std::vector<std::pair<const ItemDataAbility*, size_t>> path{{start, 0}};
            marks[start] = Mark::OnPath;
            while (!path.empty()) {
                // Both names refer into the last element of path. next is advanced before
                // emplace_back, which may move the elements, and neither name is used after that.
                auto& [node, next] = path.back();
                if (next == node->dependencies.size()) {
                    // Marked when its last dependency has been followed, not when first reached;
                    // until then, meeting it again means a cycle.
                    marks[node] = Mark::Done;
                    path.pop_back();
                    continue;
                }
                const ItemDataAbility* dep = node->dependencies[next++];
                Mark& m = marks[dep];
                // Three cases: a new ability extends the path, one on the path closes a cycle, and
                // a finished one needs nothing. The last lets two abilities share a requirement
                // without being reported.
                if (m == Mark::None) {
                    m = Mark::OnPath;
                    path.emplace_back(dep, 0);
                } else if (m == Mark::OnPath) {
                    // Collects the ids from the repeated ability onwards and leaves out the way
                    // that led to it. If 3 needs 5, 5 needs 7 and 7 needs 5, the path is 3, 5, 7
                    // and the text becomes "5 -> 7 -> 5". An ability that needs itself gives "4 ->
                    // 4".
                    std::string loop;
                    bool in = false;
                    for (const auto& [p, unused] : path) {
                        in = in || p == dep;
                        if (in) loop += std::to_string(p->itemId) + " -> ";
                    }
                    problems_.push_back(itemWhere_[dep] + ": field dependencies makes a cycle: " + loop +
                                        std::to_string(dep->itemId));
                }
            }
        }
    }

    // The database, the texts and the problem list belong to the caller and must outlive the
    // loader, whose resolvers use them during Finish.
    GameDatabase& db_;
    const LocalizationRecords& texts_;
    std::vector<std::string>& problems_;
    std::filesystem::path contentRoot_;
    // Name of the file being read. Resolvers run after the last file, so they carry a copied
    // location instead of using this.
    std::string file_;
    // Run in the order they were queued, which also fixes the order of the problems they report.
    std::vector<std::function<void()>> resolvers_;
    // Where each item was read, for messages from Validate, when its reader no longer exists.
    // recordWhere_ does the same for the other records.
    std::unordered_map<const ItemData*, std::string> itemWhere_;
    std::unordered_map<const GameData*, std::string> recordWhere_;
    std::unordered_map<std::string, std::string> sectionFiles_;  // section -> first file with it
};

// Loads one folder without touching the instance that Get serves or registering records. The
// result is null whenever this call added a problem, so the caller gets complete data or none.
std::unique_ptr<GameDatabase> GameDatabase::LoadFolder(const std::filesystem::path& dataDir,
                                                       const LocalizationRecords& texts,
                                                       std::vector<std::string>& problems) {
    // The caller's list may already hold entries. Comparing sizes at the end judges this load by
    // its own problems alone.
    const size_t before = problems.size();
    auto db = std::make_unique<GameDatabase>();
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec)) {
        problems.push_back(dataDir.string() + ": data folder missing");
        return nullptr;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dataDir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // A directory is listed in no guaranteed order. Sorting makes the order of records and
    // messages repeatable, and with it the first class, which serves as the fallback for unknown
    // ids.
    std::sort(files.begin(), files.end());
    // Templates and scenes lie beside the data folder, so its parent is passed: for "content/data"
    // that is "content".
    GameDatabaseLoader loader(*db, texts, problems, dataDir.parent_path());
    for (const auto& f : files) loader.ReadFile(f);
    loader.Finish();
    if (problems.size() != before) return nullptr;
    return db;
}

namespace {
// Holds the single loaded database. The reset hook is registered on the first call and destroys
// the database, so pointers obtained from it must not be kept across an engine reset; the next Get
// loads the files again.
std::unique_ptr<GameDatabase>& Loaded() {
    static std::unique_ptr<GameDatabase> loaded;
    static bool reset = engine::Runtime::OnReset([] { loaded.reset(); });
    (void)reset;
    return loaded;
}
}  // namespace

// Loads on the first call and afterwards returns the same object. Broken content throws with the
// full list of problems and leaves nothing loaded, so a later call tries again.
const GameDatabase& GameDatabase::Get() {
    auto& loaded = Loaded();
    if (!loaded) {
        // The texts are fetched first because the loader checks localization keys against them
        // while it reads.
        const auto& texts = LocalizationRecords::Get();
        std::vector<std::string> problems;
        auto db = LoadFolder(engine::Paths::ContentDir() / "data", texts, problems);
        if (!db) throw ContentError(std::move(problems));
        // Registered before ownership moves to the static. The record pointers stay valid, as the
        // move hands over the database without relocating it.
        db->RegisterRecords();
        loaded = std::move(db);
    }
    return *loaded;
}

}  // namespace VDR
