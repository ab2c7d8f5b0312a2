/*
 * Parses weapon types from JSON into objects owned by one static State and answers lookups by id
 * from that State's map. A lookup that misses goes through GetInstance, which finds a container or
 * loads the shipped content and builds one, and the map is then asked a second time. Parsing alone
 * makes no type findable; that takes RegisterTypes or Register. The pointers handed out for parsed
 * types point into State, so a runtime reset ends their life.
 */
#include "game/combat/weapons/WeaponTypesContainer.h"

#include <nlohmann/json.hpp>
#include <set>

#include "game/combat/weapons/WeaponSoundsData.h"
#include "game/data/RecordReader.h"
#include "game/localization/ContentError.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Records.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace VDR {

namespace {

// Spawn data carries the id as one byte (Ranges::kByteId).
constexpr FieldRange kArchType{0, 2, "0 (none), 1 (melee) or 2 (ranged)"};
// The bound follows the socket count, 15 - 1 = 14, but the message does not: a new socket needs
// the text changed by hand.
constexpr FieldRange kSocket{0, kWeaponSocketTypeCount - 1, "a socket from 0 to 14"};
constexpr FieldRange kIkMode{0, 2, "0, 1 or 2"};

// All static data sits in one struct so that a reset can replace it whole. The map, lastLookup and
// shipped hold plain pointers that keep no type alive; owned does that, and its unique_ptrs leave
// each type at its address while the vector grows.
struct State {
    engine::Ref<WeaponTypesContainer> instance;
    std::map<std::int32_t, const WeaponTypeData*> typesById;
    const WeaponTypeData* lastLookup = nullptr;
    std::vector<std::unique_ptr<WeaponTypeData>> owned;  // every type ever loaded
    std::vector<const WeaponTypeData*> shipped;
    bool contentLoaded = false;
};

// Built on first use, so the start-up order of static objects in different source files does not
// matter.
State& S() {
    static State s;
    return s;
}

// The initialiser runs for its side effect, hooking the reset at start-up. A fresh State also
// clears contentLoaded, so the next EnsureContentLoaded reads the files again.
const bool kResetRegistered = engine::Runtime::OnReset([] { S() = State{}; });

std::string ReadText(const std::filesystem::path& file) {
    return ReadDataText(file, file.filename().string());
}

}  // namespace

void WeaponTypesContainer::ReportBadInput(const std::string& what) {
    engine::Debug::LogAlways(engine::LogType::Error, what);
}

// The first live container stays the instance; a later one returns here without registering its
// list.
void WeaponTypesContainer::Awake() {
    if (S().instance.IsLive()) return;
    S().instance = this;
    RegisterTypes();
}

// The flag is set even for an empty list, so weaponTypesData has to be filled before the first
// call. If id 7 was put in by Register beforehand, emplace ignores the list's own 7.
void WeaponTypesContainer::RegisterTypes() {
    if (registered_) return;
    registered_ = true;
    for (const WeaponTypeData* t : weaponTypesData)
        if (t) S().typesById.emplace(t->id, t);
}

void WeaponTypesContainer::Register(const WeaponTypeData* type) {
    if (type) S().typesById.insert_or_assign(type->id, type);
}

WeaponTypesContainer* WeaponTypesContainer::GetInstance() {
    if (WeaponTypesContainer* live = S().instance.TryGet()) return live;
    WeaponTypesContainer* found = engine::FindObjectOfType<WeaponTypesContainer>();
    if (!found) {
        // Loaded before the object is created, so a ContentError leaves no half-built container
        // behind.
        EnsureContentLoaded();
        // Created dormant so that the list is in place before Wake lets Awake register it, which
        // works only once per container.
        auto* go = engine::GameObject::CreateDormant("GameDataContainer");
        found = go->AddComponent<WeaponTypesContainer>();
        found->weaponTypesData = S().shipped;
        go->Wake();
        engine::DontDestroyOnLoad(go);
    }
    S().instance = found;
    // Matters for a found container that has not registered its list yet; after the Wake above it
    // changes nothing.
    found->RegisterTypes();
    return found;
}

// Never returns null; only LastLookup tells a fallback from a hit. With types 3 and 5 loaded in
// that order, id 9 misses twice and yields type 3, while LastLookup stays null.
const WeaponTypeData* WeaponTypesContainer::GetWeaponType(std::int32_t id) {
    auto it = S().typesById.find(id);
    S().lastLookup = it == S().typesById.end() ? nullptr : it->second;
    if (S().lastLookup) return S().lastLookup;
    const WeaponTypesContainer* c = nullptr;
    try {
        c = GetInstance();
    } catch (const ContentError& e) {
        // The damage pipeline asks mid-hit: a broken type file must not end the match here.
        ReportBadInput(e.what());
    }
    if (!c) {
        static const WeaponTypeData kDefault{};
        return &kDefault;
    }
    // Looked up again once the container registered its types: the first hit of a match must
    // not take the fallback type's backstab and resistance for a type that exists.
    if (auto again = S().typesById.find(id); again != S().typesById.end())
        return S().lastLookup = again->second;
    if (!c->weaponTypesData.empty() && c->weaponTypesData.front()) return c->weaponTypesData.front();
    static const WeaponTypeData kDefault{};
    return &kDefault;
}

const WeaponTypeData* WeaponTypesContainer::LastLookup() {
    return S().lastLookup;
}

// Once the list itself is usable, the problems of all records are gathered and thrown together, so
// one run shows every broken entry. Types move into State only after that check, hence a refused
// file leaves none there.
std::vector<const WeaponTypeData*> WeaponTypesContainer::ParseTypes(const std::string& jsonText,
                                                                    const std::string& file) {
    using Json = nlohmann::json;
    std::vector<std::string> problems;
    const Json doc = ParseDataFile(jsonText, file);
    // On a const json object, operator[] requires the key to exist, so contains has to be asked
    // first.
    const Json* list = doc.is_object() && doc.contains("weaponTypes") ? &doc["weaponTypes"] : nullptr;
    if (!list || !list->is_array() || list->empty())
        throw ContentError(
            {file + ": weaponTypes must be a non-empty list (its first type is the fallback)"});
    std::vector<std::unique_ptr<WeaponTypeData>> types;
    std::set<std::int32_t> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        auto t = std::make_unique<WeaponTypeData>();
        {
            RecordReader rd((*list)[i], file + ": weaponTypes[" + std::to_string(i) + "]", problems);
            if (!rd.Has("id")) rd.Problem("id is missing");
            rd.Read("id", t->id, Ranges::kByteId);
            rd.Read("weaponArchType", t->weaponArchType, kArchType);
            rd.Read("weaponBonusStatsType", t->weaponBonusStatsType, Ranges::kDamageStat);
            rd.Read("canBlock", t->canBlock);
            rd.Read("twoHanded", t->twoHanded);
            rd.Read("backstabCoefficient", t->backstabCoefficient, Ranges::kNonNegative);
            rd.Read("attackMovingSpeedFactor", t->attackMovingSpeedFactor, Ranges::kNonNegative);
            rd.Read("blockMovingSpeedFactor", t->blockMovingSpeedFactor, Ranges::kNonNegative);
            rd.Read("blockpower", t->blockpower, Ranges::kNonNegative);
            rd.Read("weaponSocketTypeActivePrimary", t->weaponSocketTypeActivePrimary, kSocket);
            rd.Read("weaponSocketTypeActiveSecondary", t->weaponSocketTypeActiveSecondary, kSocket);
            rd.Read("weaponSocketTypeInactivePrimary", t->weaponSocketTypeInactivePrimary, kSocket);
            rd.Read("weaponSocketTypeInactiveSecondary", t->weaponSocketTypeInactiveSecondary, kSocket);
            rd.Read("groundHitEffectOffset", t->groundHitEffectOffset, Ranges::kFinite);
            rd.Read("groundHitEffectLength", t->groundHitEffectLength, Ranges::kNonNegative);
            rd.Read("overridePrimaryWeaponData", t->overridePrimaryWeaponData);
            rd.Read("enableIkIfIdle", t->enableIkIfIdle);
            rd.Read("blockPoseId", t->blockPoseId, Ranges::kNonNegative);
            rd.Read("weaponPoseTypeId", t->weaponPoseTypeId, Ranges::kNonNegative);
            std::int32_t ikMode = static_cast<std::int32_t>(t->ikMode);
            rd.Read("ikMode", ikMode, kIkMode);
            t->ikMode = static_cast<IkMode>(ikMode);
            // Records without an id stay out of the duplicate check: two of them would both carry
            // the default 0 and earn a second, misleading message.
            if (rd.Has("id") && !seen.insert(t->id).second)
                rd.Problem("id " + std::to_string(t->id) + " is used twice");
        }
        types.push_back(std::move(t));
    }
    if (!problems.empty()) throw ContentError(problems);
    std::vector<const WeaponTypeData*> out;
    for (auto& t : types) {
        out.push_back(t.get());
        S().owned.push_back(std::move(t));
    }
    return out;
}

std::vector<const WeaponTypeData*> WeaponTypesContainer::LoadTypes(const std::filesystem::path& file) {
    return ParseTypes(ReadText(file), file.filename().string());
}

// Both files are read before any type is registered, and contentLoaded is set last. If either file
// throws, no weapon type record is registered and the next call tries again.
void WeaponTypesContainer::EnsureContentLoaded() {
    if (S().contentLoaded) return;
    const auto dir = engine::Paths::ContentDir() / "data" / "weapons";
    auto types = LoadTypes(dir / "weaponTypes.json");
    WeaponSoundsData::LoadSoundSets(dir / "weaponSounds.json");
    S().shipped = types;
    for (const WeaponTypeData* t : types)
        engine::Records::Register<WeaponTypeData>("WeaponTypeData", t->id, t);
    S().contentLoaded = true;
}

VDR_COMPONENT(WeaponTypesContainer);

}  // namespace VDR
