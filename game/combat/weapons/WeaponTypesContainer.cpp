#include "game/combat/weapons/WeaponTypesContainer.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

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

struct State {
    engine::Ref<WeaponTypesContainer> instance;
    std::map<std::int32_t, const WeaponTypeData*> typesById;
    const WeaponTypeData* lastLookup = nullptr;
    std::vector<std::unique_ptr<WeaponTypeData>> owned;  // every type ever loaded
    std::vector<const WeaponTypeData*> shipped;
    bool contentLoaded = false;
};

State& S() {
    static State s;
    return s;
}

const bool kResetRegistered = engine::Runtime::OnReset([] { S() = State{}; });

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw ContentError({file.filename().string() + ": cannot be read"});
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

void WeaponTypesContainer::ReportBadInput(const std::string& what) {
    engine::Debug::LogAlways(engine::LogType::Error, what);
}

void WeaponTypesContainer::Awake() {
    if (S().instance.IsLive()) return;
    S().instance = this;
    RegisterTypes();
}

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
        EnsureContentLoaded();
        auto* go = engine::GameObject::CreateDormant("GameDataContainer");
        found = go->AddComponent<WeaponTypesContainer>();
        found->weaponTypesData = S().shipped;
        go->Wake();
        engine::DontDestroyOnLoad(go);
    }
    S().instance = found;
    found->RegisterTypes();
    return found;
}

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

std::vector<const WeaponTypeData*> WeaponTypesContainer::ParseTypes(const std::string& jsonText,
                                                                    const std::string& file) {
    using Json = nlohmann::json;
    std::vector<std::string> problems;
    const Json doc = ParseDataFile(jsonText, file);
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
            rd.Read("id", t->id);
            rd.Read("weaponArchType", t->weaponArchType);
            rd.Read("weaponBonusStatsType", t->weaponBonusStatsType);
            rd.Read("canBlock", t->canBlock);
            rd.Read("twoHanded", t->twoHanded);
            rd.Read("backstabCoefficient", t->backstabCoefficient);
            rd.Read("attackMovingSpeedFactor", t->attackMovingSpeedFactor);
            rd.Read("blockMovingSpeedFactor", t->blockMovingSpeedFactor);
            rd.Read("blockpower", t->blockpower);
            rd.Read("weaponSocketTypeActivePrimary", t->weaponSocketTypeActivePrimary);
            rd.Read("weaponSocketTypeActiveSecondary", t->weaponSocketTypeActiveSecondary);
            rd.Read("weaponSocketTypeInactivePrimary", t->weaponSocketTypeInactivePrimary);
            rd.Read("weaponSocketTypeInactiveSecondary", t->weaponSocketTypeInactiveSecondary);
            rd.Read("groundHitEffectOffset", t->groundHitEffectOffset);
            rd.Read("groundHitEffectLength", t->groundHitEffectLength);
            rd.Read("overridePrimaryWeaponData", t->overridePrimaryWeaponData);
            rd.Read("enableIkIfIdle", t->enableIkIfIdle);
            rd.Read("blockPoseId", t->blockPoseId);
            rd.Read("weaponPoseTypeId", t->weaponPoseTypeId);
            std::int32_t ikMode = static_cast<std::int32_t>(t->ikMode);
            rd.Read("ikMode", ikMode);
            if (ikMode < 0 || ikMode > 2)
                rd.Problem("ikMode " + std::to_string(ikMode) + " must be 0, 1 or 2");
            else
                t->ikMode = static_cast<IkMode>(ikMode);
            // Spawn data carries the id as one byte.
            if (t->id < 0 || t->id > 255)
                rd.Problem("id " + std::to_string(t->id) + " is outside 0..255");
            else if (!seen.insert(t->id).second)
                rd.Problem("id " + std::to_string(t->id) + " is used twice");
            const int sockets[] = {static_cast<int>(t->weaponSocketTypeActivePrimary),
                                   static_cast<int>(t->weaponSocketTypeActiveSecondary),
                                   static_cast<int>(t->weaponSocketTypeInactivePrimary),
                                   static_cast<int>(t->weaponSocketTypeInactiveSecondary)};
            for (int s : sockets)
                if (s < 0 || s >= kWeaponSocketTypeCount)
                    rd.Problem("socket " + std::to_string(s) + " is not 0..14");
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
