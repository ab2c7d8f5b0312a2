/*
 * Reads the effect records from JSON content, checks them and hands them out by id. Parse builds a
 * record from each usable list entry through EffectsReader, which collects problems instead of
 * stopping at the first, and any new problem makes the whole result empty. ContentRecords caches
 * the game's own file until a runtime reset. A container that wakes with an empty list takes those
 * records, Init indexes them once, and GetEffectData then looks them up. Records are held by
 * shared pointer, so containers and their callers use the same objects.
 */
#include "game/combat/effects/EffectsDataContainer.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "game/combat/effects/ActorEffectDataDamage.h"
#include "game/combat/effects/ActorEffectDataDemageToHealing.h"
#include "game/combat/effects/ActorEffectDataHold.h"
#include "game/combat/effects/ActorEffectDataRegen.h"
#include "game/combat/effects/ActorEffectDataRestore.h"
#include "game/combat/effects/ActorEffectDataWeaponBuff.h"
#include "game/combat/effects/EffectMessage.h"
#include "game/core/Singleton.h"
#include "game/data/GameDataContainer.h"
#include "game/data/GameDatabase.h"
#include "game/data/ItemEffect.h"
#include "game/data/RecordReader.h"
#include "game/localization/ContentError.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace VDR {

namespace {

engine::Ref<EffectsDataContainer>& Kept() {
    return KeptInstance<EffectsDataContainer>();
}

// The upper bounds of the update type, effect type, visual mode and attach target match the last
// values in EffectEnums.h; a new enumerator there needs its bound raised here, or content that
// uses it is reported as a problem.
constexpr FieldRange kUpdateType{0, 2, "an update type from 0 to 2"};
constexpr FieldRange kEffectType{0, 1, "0 (positive) or 1 (negative)"};
constexpr FieldRange kVfxMode{0, 1, "0 (self-timed) or 1 (effect-timed)"};
constexpr FieldRange kAttachTarget{0, 3, "an attach target from 0 to 3"};
constexpr FieldRange kAttachMode{0, 4, "an attach mode from 0 to 4"};
constexpr FieldRange kDamageType{0, 7, "a damage type from 0 to 7"};
// Negative values are allowed because ActorEffectsManager adds up the restrictions of all running
// effects, so -1 can cancel another effect's 1.
constexpr FieldRange kRestriction{-1000, 1000, "from -1000 to 1000"};

using Record = EffectsDataContainer::Record;

// The families content can name, by their "kind".
const std::vector<std::pair<const char*, std::function<Record()>>>& Families() {
    // The empty name covers a record whose kind stays empty; it becomes a plain ActorEffectData. A
    // new family needs an entry here, and its own fields read at the end of ReadRecord.
    static const std::vector<std::pair<const char*, std::function<Record()>>> families = {
        {"", [] { return std::make_shared<ActorEffectData>(); }},
        {"damageInstant", [] { return std::make_shared<ActorEffectDataDamageInstant>(); }},
        {"damageOverTime", [] { return std::make_shared<ActorEffectDataDamageOverTime>(); }},
        {"damageOverTimeWasps", [] { return std::make_shared<ActorEffectDataDamageOverTimeWasps>(); }},
        {"demageToHealing", [] { return std::make_shared<ActorEffectDataDemageToHealing>(); }},
        {"freeze", [] { return std::make_shared<ActorEffectDataFreeze>(); }},
        {"regenRelative", [] { return std::make_shared<ActorEffectDataRegenRelative>(); }},
        {"regenHealth", [] { return std::make_shared<ActorEffectDataRegenHealth>(); }},
        {"regenMana", [] { return std::make_shared<ActorEffectDataRegenMana>(); }},
        {"regenStamina", [] { return std::make_shared<ActorEffectDataRegenStamina>(); }},
        {"regenHealthAbsolute", [] { return std::make_shared<ActorEffectDataRegenHealthAbsolute>(); }},
        {"removeEffects", [] { return std::make_shared<ActorEffectDataRemoveEffects>(); }},
        {"restoreStamina", [] { return std::make_shared<ActorEffectDataRestoreStamina>(); }},
        {"revive", [] { return std::make_shared<ActorEffectDataRevive>(); }},
        {"slowDown", [] { return std::make_shared<ActorEffectDataSlowDown>(); }},
        {"stun", [] { return std::make_shared<ActorEffectDataStun>(); }},
        {"weaponBuff", [] { return std::make_shared<ActorEffectDataWeaponBuff>(); }},
    };
    return families;
}

// Reads one document. The reader keeps a reference to the caller's problem list, so that list must
// outlive it, and each step adds its findings there.
class EffectsReader {
public:
    EffectsReader(std::string file, std::vector<std::string>& problems)
        : file_(std::move(file)), problems_(problems) {}

    std::vector<Record> Read(const nlohmann::json& doc, const GameDatabase* items) {
        if (!doc.is_object() || !doc.contains("effectsData")) {
            problems_.push_back(file_ + ": no effectsData list");
            return {};
        }
        // An unknown section is reported but reading goes on, so one run lists as many problems as
        // it can.
        for (const auto& [section, value] : doc.items())
            if (section != "effectsData")
                problems_.push_back(file_ + ": unknown section \"" + section + "\"");
        const nlohmann::json& list = doc["effectsData"];
        if (!list.is_array()) {
            problems_.push_back(file_ + ": effectsData is not a list");
            return {};
        }
        std::vector<Record> records;
        for (size_t i = 0; i < list.size(); ++i) {
            std::string where = file_ + ": effectsData[" + std::to_string(i) + "]";
            if (list[i].is_null()) {
                problems_.push_back(where + ": empty entry");
                continue;
            }
            // The id joins the location only when it is an integer, since get would throw on a
            // string, for example. The result reads like "effects.json: effectsData[3] (id 12)".
            if (list[i].is_object() && list[i].contains("id") && list[i]["id"].is_number_integer())
                where += " (id " + std::to_string(list[i]["id"].get<std::int64_t>()) + ")";
            if (Record r = ReadRecord(list[i], where)) {
                records.push_back(r);
                // Keyed by address, which stays valid because records holds the object; the checks
                // below use it to name the entry.
                where_[r.get()] = where;
            }
        }
        // These checks wait until the whole list is read, because a record may name one that
        // stands later in it.
        CheckIds(records);
        CheckWeaponBuffs(records);
        if (items) CheckActivators(records, *items);
        return records;
    }

private:
    Record ReadRecord(const nlohmann::json& j, const std::string& where) {
        RecordReader rd(j, where, problems_);
        std::string kind;
        rd.Read("kind", kind);
        Record r;
        for (const auto& [name, make] : Families())
            if (kind == name) r = make();
        if (!r) {
            rd.Problem("unknown kind \"" + kind + "\"");
            return nullptr;
        }
        r->kind = kind;
        // Reported apart from its range, as the duplicate check, the activators and the lookup map
        // all rely on the id.
        if (!rd.Has("id")) rd.Problem("field id is missing");
        rd.Read("id", r->id, Ranges::kNonNegative);
        rd.Read("updateType", r->updateType, kUpdateType);
        rd.Read("updateCooldown", r->updateCooldown, Ranges::kNonNegative);
        rd.Read("effectType", r->effectType, kEffectType);
        rd.Read("icon", r->icon);
        rd.Read("indicatorColor", r->indicatorColor);
        rd.Read("networkSync", r->networkSync);
        // A record without the pack keeps Buff's defaults, unused and all zero. The nested reader
        // has its own location, so a problem inside names the pack.
        if (const nlohmann::json* b = rd.Raw("buffPack")) {
            RecordReader br(*b, where + ": buffPack", problems_);
            br.Read("haveBuff", r->buffPack.haveBuff);
            br.Read("strength", r->buffPack.strength, Ranges::kFinite);
            br.Read("vitality", r->buffPack.vitality, Ranges::kFinite);
            br.Read("dexterity", r->buffPack.dexterity, Ranges::kFinite);
            br.Read("intelligence", r->buffPack.intelligence, Ranges::kFinite);
            br.Read("defencePhysical", r->buffPack.defencePhysical, Ranges::kFinite);
            br.Read("defenceMagical", r->buffPack.defenceMagical, Ranges::kFinite);
        }
        if (const nlohmann::json* x = rd.Raw("restrictions")) {
            RecordReader xr(*x, where + ": restrictions", problems_);
            xr.Read("forbidAttack", r->restrictions.forbidAttack, kRestriction);
            xr.Read("forbidSkills", r->restrictions.forbidSkills, kRestriction);
            xr.Read("forbidSpecailMoves", r->restrictions.forbidSpecailMoves, kRestriction);
        }
        rd.Read("vfxMode", r->vfxMode, kVfxMode);
        rd.Read("attachToPrimary", r->attachToPrimary, kAttachTarget);
        rd.Read("attachmentTypePrimary", r->attachmentTypePrimary, kAttachMode);
        rd.Read("atAttachToColliderCenterPrimary", r->atAttachToColliderCenterPrimary);
        rd.Read("attachToSecondary", r->attachToSecondary, kAttachTarget);
        rd.Read("attachmentTypeSecondary", r->attachmentTypeSecondary, kAttachMode);
        rd.Read("atAttachToColliderCenterSecondary", r->atAttachToColliderCenterSecondary);
        r->vfxPrefab = ReadVisual(rd, "vfxPrefab", VisualNeeds::Effect);
        r->vfxWeaponPrefab = ReadVisual(rd, "vfxWeaponPrefab", VisualNeeds::ItemVisual);
        // Spawned from the pool on a hit: only its effect component hands it back.
        r->vfxWeaponImpactPrefab = ReadVisual(rd, "vfxWeaponImpactPrefab", VisualNeeds::Effect);
        // ReadVisual returns an empty reference for a visual it has reported, so a broken template
        // does not draw this second message.
        if (r->vfxPrefab && r->attachToPrimary == VfxAttachTarget::None)
            rd.Problem("field vfxPrefab needs attachToPrimary other than 0 (none)");

        // Chosen by the object's class, not by the kind text, so the fields of a class are read
        // for classes derived from it as well.
        if (auto* d = dynamic_cast<ActorEffectDataDamageInstant*>(r.get()))
            rd.Read("damageType", d->damageType, kDamageType);
        if (auto* d = dynamic_cast<ActorEffectDataDamageOverTime*>(r.get()))
            rd.Read("damageType", d->damageType, kDamageType);
        if (auto* d = dynamic_cast<ActorEffectDataDamageOverTimeWasps*>(r.get()))
            rd.Read("damageType", d->damageType, kDamageType);
        if (auto* d = dynamic_cast<ActorEffectDataRemoveEffects*>(r.get()))
            rd.Read("effectTypeToRemove", d->effectTypeToRemove, kEffectType);
        if (auto* d = dynamic_cast<ActorEffectDataSlowDown*>(r.get()))
            rd.Read("applyFrozenMaterial", d->applyFrozenMaterial);
        if (auto* d = dynamic_cast<ActorEffectDataWeaponBuff*>(r.get()))
            rd.Read("actorEffectDataWeapon", d->actorEffectDataWeapon, Ranges::kIdOrNone);
        return r;
    }

    enum class VisualNeeds { Effect, ItemVisual };
    // A visual template by name, with the component its spawner drives: a visual effect, or the
    // item visual a weapon's effect fits to the weapon.
    engine::TemplateRef ReadVisual(RecordReader& rd, const char* field, VisualNeeds needs) {
        std::string name;
        rd.ReadContentName(field, name, false);
        if (name.empty()) return {};
        std::shared_ptr<const engine::Template> t;
        // Loading can fail in two ways, by an exception or by a null result; both become a problem
        // here and leave the field without a visual.
        try {
            t = engine::Resources::Load(name);
        } catch (const std::exception& e) {
            rd.Problem(std::string("field ") + field + ": template \"" + name +
                       "\" does not load: " + e.what());
            return {};
        }
        if (!t) {
            rd.Problem(std::string("field ") + field + " names absent template \"" + name + "\"");
            return {};
        }
        // Looked at dormant and kept inactive, so none of the template's components wakes.
        bool ok = false;
        engine::GameObject* probe = engine::Instantiate(
            *t, engine::Vector3::zero, engine::Quaternion::identity, [&](engine::GameObject* root) {
                // Asked of the template's root object. ok starts false, so a probe whose callback
                // did not run is reported as well.
                ok = needs == VisualNeeds::Effect ? root->GetComponent<VisualEffectBase>() != nullptr
                                                  : root->GetComponent<IItemVisualEffect>() != nullptr;
                root->SetActive(false);
            });
        if (probe) engine::DestroyImmediate(probe);
        if (!ok) {
            rd.Problem(
                std::string("field ") + field + ": template \"" + name + "\" has no " +
                (needs == VisualNeeds::Effect ? "VisualEffectBase" : "item visual (VisualEffectItem)"));
            return {};
        }
        return engine::TemplateRef(t);
    }

    void CheckIds(const std::vector<Record>& records) {
        std::set<std::int32_t> seen;
        for (const Record& r : records) {
            // insert fails on an id already seen, so the first record goes unreported and each
            // later one gets a message: three records with id 7 give two.
            if (!seen.insert(r->id).second)
                problems_.push_back(where_[r.get()] + ": a second record with id " + std::to_string(r->id));
            // ReceiveEffect takes the id as an 8-bit value, where 256 would turn into 0 and name
            // another record.
            if (r->networkSync && (r->id < 0 || r->id > 255))
                problems_.push_back(where_[r.get()] +
                                    ": a synced record's id must be from 0 to 255 (it travels as one byte)");
        }
    }

    void CheckWeaponBuffs(const std::vector<Record>& records) {
        for (const Record& r : records)
            if (const auto* w = dynamic_cast<const ActorEffectDataWeaponBuff*>(r.get())) {
                bool found = false;
                // The partner must be a different object, so a buff that names its own id fails
                // unless another record shares that id. The default of -1 fails too, as valid ids
                // are not negative.
                for (const Record& o : records)
                    found = found || (o->id == w->actorEffectDataWeapon && o != r);
                if (!found)
                    problems_.push_back(where_[r.get()] +
                                        ": field actorEffectDataWeapon must name another record (" +
                                        std::to_string(w->actorEffectDataWeapon) + " names none)");
            }
    }

    // Checks the item database against the records: every activator in either of an ability's two
    // lists that names a record must name one from this document. Items of other classes are
    // passed over.
    void CheckActivators(const std::vector<Record>& records, const GameDatabase& db) {
        auto find = [&](std::int32_t id) -> const ActorEffectData* {
            for (const Record& r : records)
                if (r->id == id) return r.get();
            return nullptr;
        };
        // NaN fails both comparisons and so counts as outside, like 4000 or -4000.
        auto inMessage = [](float v) {
            return v >= -EffectMessage::kMaxValue && v <= EffectMessage::kMaxValue;
        };
        for (const auto& list : GameDatabase::kItemLists)
            for (const ItemData* item : db.Items(list.type)) {
                const auto* ability = dynamic_cast<const ItemDataAbility*>(item);
                if (!ability) continue;
                for (const auto* acts :
                     {&ability->actorEffectActivators, &ability->actorEffectActivatorsSelf})
                    for (const ActorEffectActivator& a : *acts) {
                        if (!a.hasEffectData()) continue;
                        const std::string at =
                            std::string(list.name) + " item " + std::to_string(item->itemId);
                        const ActorEffectData* r = find(a.actorEffectData);
                        if (!r) {
                            problems_.push_back(file_ + ": " + at + " names absent effect record " +
                                                std::to_string(a.actorEffectData));
                        } else if (r->networkSync &&
                                   !(inMessage(a.effectPower) && inMessage(a.effectTimePrimary) &&
                                     inMessage(a.effectTimeSecondary) && inMessage(a.damageToPowerCoeff))) {
                            // A synced value beyond the limit would be cut by Pack, so 4000 s
                            // would reach other clients as 3276.7 s.
                            problems_.push_back(file_ + ": " + at + " applies synced effect record " +
                                                std::to_string(r->id) +
                                                " with a value outside -3276.7..3276.7");
                        }
                    }
            }
    }

    std::string file_;
    std::vector<std::string>& problems_;
    std::unordered_map<const ActorEffectData*, std::string> where_;
};

}  // namespace

std::vector<Record> EffectsDataContainer::Parse(const std::string& text, const std::string& file,
                                                const GameDatabase* items,
                                                std::vector<std::string>& problems) {
    // Lets the end of the call count only what it added, as the caller's list may already hold
    // problems. From 2 to 3 the result is empty, from 2 to 2 the records are returned; an empty
    // result alone does not prove failure, since the document's list may be empty.
    const size_t before = problems.size();
    nlohmann::json doc;
    try {
        doc = ParseDataFile(text, file);
    } catch (const ContentError& e) {
        problems.insert(problems.end(), e.problems().begin(), e.problems().end());
        return {};
    }
    std::vector<Record> records = EffectsReader(file, problems).Read(doc, items);
    if (problems.size() != before) return {};
    return records;
}

std::vector<Record> EffectsDataContainer::Load(const std::filesystem::path& file, const GameDatabase* items,
                                               std::vector<std::string>& problems) {
    std::string text;
    try {
        text = ReadDataText(file, file.filename().string());
    } catch (const ContentError& e) {
        problems.insert(problems.end(), e.problems().begin(), e.problems().end());
        return {};
    }
    return Parse(text, file.filename().string(), items, problems);
}

const std::vector<Record>& EffectsDataContainer::ContentRecords() {
    static std::optional<std::vector<Record>> loaded;
    // The static initialiser registers the reset hook once, at the first call; each reset then
    // drops the cache and the next call reads the file again.
    static const bool reset = engine::Runtime::OnReset([] { loaded.reset(); });
    (void)reset;
    if (!loaded) {
        std::vector<std::string> problems;
        std::vector<Record> records = Load(engine::Paths::ContentDir() / "data" / "effects" / "effects.json",
                                           &GameDatabase::Get(), problems);
        // Thrown before loaded is set, so a failed read is not cached and a later call tries
        // again.
        if (!problems.empty()) throw ContentError(std::move(problems));
        loaded = std::move(records);
    }
    return *loaded;
}

void EffectsDataContainer::Awake() {
    if (effectsData.empty()) {
        try {
            // Copies pointers, not records, so containers filled before the next reset share the
            // same objects. ActorEffectsManager compares records by address to tell a refresh from
            // reloaded data.
            effectsData = ContentRecords();
        } catch (const ContentError& e) {
            // The match still runs, without effects; every problem is named.
            for (const std::string& p : e.problems()) engine::Debug::LogAlways(engine::LogType::Error, p);
        }
    }
    // The first container to wake stays the kept one while it exists; a later one does not take
    // its place.
    if (!Kept().TryGet()) Kept() = this;
    Init();
}

// Builds the index from the list as it stands at the first call; changes to effectsData after that
// are not picked up. Empty entries are skipped, and emplace keeps the first of two records with
// one id.
void EffectsDataContainer::Init() {
    if (initialized_) return;
    for (const Record& r : effectsData)
        if (r) effectsById_.emplace(r->id, r);
    initialized_ = true;
}

EffectsDataContainer* EffectsDataContainer::GetInstance() {
    EffectsDataContainer* c = GameDataContainer::Find(Kept());
    c->Init();
    return c;
}

Record EffectsDataContainer::GetEffectData(int id) {
    EffectsDataContainer* c = GetInstance();
    auto it = c->effectsById_.find(id);
    // An unknown id gives null, which callers must test for, as AddEffect and ReceiveEffect do.
    return it == c->effectsById_.end() ? nullptr : it->second;
}

VDR_COMPONENT(EffectsDataContainer);

}  // namespace VDR
