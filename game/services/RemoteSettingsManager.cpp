/*
 * Keeps eighteen tuned game values in step with the remote settings, one table row each, through
 * three places: the value in use, a pending copy and a stored preference. Start loads the stored
 * values and then fetches; an update only fills the pending copy, and a completed fetch that came
 * from the server with changes puts it into use and stores it. The update therefore has to arrive
 * before the completion. Offered or stored values outside a row's range are refused. When the
 * level table changes, the old one is stored beside a flag.
 */
#include "game/services/RemoteSettingsManager.h"

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "game/core/GameConstants.h"
#include "game/data/DataServices.h"
#include "game/data/RecordReader.h"
#include "game/services/OnlineServices.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {
namespace {
using M = RemoteSettingsManager;
using V = RemoteSettingsValues;

// One tuned value: where the game holds it, its pending field, its keys and the range it may take.
struct Row {
    const char* remoteKey;
    const char* cacheKey;
    // Each row sets either the int pair or the float pair, current and pending alike. The helpers
    // test one pointer and use the other unchecked, so a row with neither, or with mixed kinds,
    // would dereference null.
    std::int32_t* currentInt;
    float* currentFloat;
    std::int32_t V::*pendingInt;
    float V::*pendingFloat;
    double min, max;
};

// Positions carry meaning: LoadCachedSettings takes rows 0 to kLastCached from the preferences and
// leaves the rest alone, so inserting a row means adjusting the constants below and the literal 18
// in ApplyPendingSettings.
const Row kRows[18] = {
    {"AppVersion_Android", "app_v", &M::appVersion, nullptr, &V::appVersion, nullptr, 0, 32767},
    {"SE_Android", "seck", &M::levelXpBase, nullptr, &V::levelXpBase, nullptr, 1, 1000000},
    {"LRS_Android", "lrsk", nullptr, &M::levelXpGrowth, nullptr, &V::levelXpGrowth, 0.5, 2},
    {"RRS_Android", "rrsk", nullptr, &M::levelRewardStep, nullptr, &V::levelRewardStep, 0, 1},
    {"GRM_Android", "grmk", nullptr, &M::rewardMultiplier, nullptr, &V::rewardMultiplier, 0, 100},
    {"PC_Android", "pck", nullptr, &M::priceCoefficient, nullptr, &V::priceCoefficient, 0.01, 100},
    {"SRSR", "srsrk", nullptr, &M::staminaRegenRate, nullptr, &V::staminaRegenRate, 0, 1},
    {"SPPA", "sppak", nullptr, &GameConstants::STAMINA_PRICE_PROP_ACTIONS, nullptr,
     &V::STAMINA_PRICE_PROP_ACTIONS, 0, 10},
    {"SPPS", "sppsk", nullptr, &GameConstants::STAMINA_PRICE_PROP_SPRINT, nullptr,
     &V::STAMINA_PRICE_PROP_SPRINT, 0, 10},
    {"SAPM_A", "spmak", nullptr, &GameConstants::STAMINA_ACTION_PRICE_MULTIPLIER_ARCHER, nullptr,
     &V::STAMINA_ACTION_PRICE_MULTIPLIER_ARCHER, 0, 10},
    {"SAPM_M", "spmmk", nullptr, &GameConstants::STAMINA_ACTION_PRICE_MULTIPLIER_MELEE, nullptr,
     &V::STAMINA_ACTION_PRICE_MULTIPLIER_MELEE, 0, 10},
    {"SAPM_R", "spmrk", nullptr, &GameConstants::STAMINA_ACTION_PRICE_MULTIPLIER_ROGUE, nullptr,
     &V::STAMINA_ACTION_PRICE_MULTIPLIER_ROGUE, 0, 10},
    {"SAPM_W", "spmwk", nullptr, &GameConstants::STAMINA_ACTION_PRICE_MULTIPLIER_WIZARD, nullptr,
     &V::STAMINA_ACTION_PRICE_MULTIPLIER_WIZARD, 0, 10},
    {"OPC_A", "opcak", nullptr, &GameConstants::OVERWEIGHT_PENALTY_COEFFICIENT_ACTIONS, nullptr,
     &V::OVERWEIGHT_PENALTY_COEFFICIENT_ACTIONS, 0, 100},
    {"OPC_S", "opcsk", nullptr, &GameConstants::OVERWEIGHT_PENALTY_COEFFICIENT_SPRINT, nullptr,
     &V::OVERWEIGHT_PENALTY_COEFFICIENT_SPRINT, 0, 100},
    {"OPM", "opmk", nullptr, &GameConstants::OVERWEIGHT_PENALTY_MAX, nullptr, &V::OVERWEIGHT_PENALTY_MAX, 0,
     100},
    {"SendRate", "ntw_p_0", &M::networkSendRate, nullptr, &V::networkSendRate, nullptr, 1, 1000},
    {"SendRateOS", "ntw_p_1", &M::networkSerializationRate, nullptr, &V::networkSerializationRate, nullptr, 1,
     1000},
};
constexpr int kFirstCached = 1, kLastCached = 15;  // "seck" .. "opmk"

// Both ends are allowed: LRS_Android accepts 0.5 and 2 but not 2.01. The check also keeps the
// later casts to int32 defined, as no int row reaches beyond 1000000.
bool InRange(const Row& r, double v) {
    return std::isfinite(v) && v >= r.min && v <= r.max;
}
void Refused(const Row& r, const char* key, double v) {
    engine::Debug::LogAlways(engine::LogType::Warning,
                             std::string("remote settings: '") + key + "' = " + std::to_string(v) +
                                 " is outside " + std::to_string(r.min) + " .. " + std::to_string(r.max) +
                                 "; the previous value is kept");
}
double Current(const Row& r) {
    return r.currentInt ? static_cast<double>(*r.currentInt) : static_cast<double>(*r.currentFloat);
}
// An int row drops the fraction, so 250.9 is put into use as 250.
void SetCurrent(const Row& r, double v) {
    if (r.currentInt)
        *r.currentInt = static_cast<std::int32_t>(v);
    else
        *r.currentFloat = static_cast<float>(v);
}
void SetPending(const Row& r, double v) {
    if (r.pendingInt)
        M::pendingValues.*r.pendingInt = static_cast<std::int32_t>(v);
    else
        M::pendingValues.*r.pendingFloat = static_cast<float>(v);
}
double Pending(const Row& r) {
    return r.pendingInt ? static_cast<double>(M::pendingValues.*r.pendingInt)
                        : static_cast<double>(M::pendingValues.*r.pendingFloat);
}
// Reads with the same type Store writes, chosen by the row's kind; the two have to change
// together.
double Stored(const Row& r, double def) {
    return r.currentInt ? engine::Prefs::GetInt(r.cacheKey, static_cast<int>(def))
                        : engine::Prefs::GetFloat(r.cacheKey, static_cast<float>(def));
}
void Store(const Row& r, double v) {
    if (r.currentInt)
        engine::Prefs::SetInt(r.cacheKey, static_cast<int>(v));
    else
        engine::Prefs::SetFloat(r.cacheKey, static_cast<float>(v));
}
// The pending value of a row: `v` when it is in range, else the current one, with a line.
void Offer(const Row& r, double v) {
    if (InRange(r, v)) return SetPending(r, v);
    Refused(r, r.remoteKey, v);
    // Overwrites whatever an earlier update left pending, so after a refusal the next apply keeps
    // the value in use.
    SetPending(r, Current(r));
}

// Puts the values in use, those in GameConstants included, back to the initial values of
// RemoteSettingsValues. The preferences are not touched here, so the next LoadCachedSettings
// brings the stored values back.
const bool kReset = engine::Runtime::OnReset([] {
    const V builtIn;
    M::pendingValues = builtIn;
    for (const Row& r : kRows) SetCurrent(r, Pending(r));
});
}  // namespace

// Checks a defaults file against the rows without changing a setting; an empty list means no
// problem was found.
std::vector<std::string> RemoteSettingsManager::DefaultsProblems(const std::filesystem::path& path) {
    std::vector<std::string> problems;
    const std::optional<nlohmann::json> doc = ReadDataFile(path, problems);
    if (!doc) return problems;
    {
        RecordReader rd(*doc, path.filename().string(), problems);  // its end names keys no row reads
        for (const Row& r : kRows) {
            // The file is the whole set of built-in values: a missing one is a fault, not a default.
            if (!rd.Has(r.remoteKey)) {
                rd.Problem(std::string("no field ") + r.remoteKey);
                continue;
            }
            // The text is a named string so that the pointer given to the range stays valid
            // through the Read below.
            std::ostringstream says;
            says << "from " << r.min << " to " << r.max;
            const std::string text = says.str();
            const FieldRange range{r.min, r.max, text.c_str()};
            // The number read is dropped; the read is made, in the row's own type, for the
            // problems it reports.
            if (r.currentInt) {
                std::int32_t v = 0;
                rd.Read(r.remoteKey, v, range);
            } else {
                float v = 0;
                rd.Read(r.remoteKey, v, range);
            }
        }
    }
    return problems;
}

void RemoteSettingsManager::Start() {
    // Comes before the fetch so that a refused or absent remote value falls back to the stored
    // setting and not to the built-in one.
    LoadCachedSettings();
    services::IRemoteSettingsService& service = OnlineServices::Remote();
    // Both callbacks are in place before Fetch, so an answer given during that call would still be
    // heard.
    service.onCompleted = [](bool fromServer, bool changed, int response) {
        OnSettingsCompleted(fromServer, changed, response);
    };
    service.onUpdated = [] { OnSettingsUpdated(); };
    service.Fetch();
}

void RemoteSettingsManager::LoadCachedSettings() {
    (void)kReset;
    // The hook reads the coefficient on each call, so a value applied later counts without setting
    // the hook again.
    DataServices::priceCoefficient = [] { return priceCoefficient; };
    for (int i = 0; i <= kLastCached; ++i) {
        const Row& r = kRows[i];
        // A stored value out of range is not overwritten here: an "opmk" of 150 against a maximum
        // of 100 is refused at each start until an apply stores a new one. An absent key is filled
        // with the value in use.
        if (engine::Prefs::HasKey(r.cacheKey)) {
            const double v = Stored(r, Current(r));
            if (InRange(r, v))
                SetCurrent(r, v);
            else
                Refused(r, r.cacheKey, v);
        } else {
            Store(r, Current(r));
        }
    }
    // The network rates start from their built-ins every run.
    engine::Prefs::Save();
    // Pending starts equal to the values in use, so an apply before any update changes none of
    // them.
    for (const Row& r : kRows) SetPending(r, Current(r));
}

void RemoteSettingsManager::OnSettingsUpdated() {
    const services::IRemoteSettingsService& service = OnlineServices::Remote();
    // The value in use is passed as the default, so a key the service does not have offers the
    // current value again.
    for (const Row& r : kRows)
        Offer(r, r.currentInt ? service.GetInt(r.remoteKey, *r.currentInt)
                              : service.GetFloat(r.remoteKey, *r.currentFloat));
}

void RemoteSettingsManager::ApplyRemoteValues(const std::map<std::string, double>& values) {
    for (const Row& r : kRows) {
        auto it = values.find(r.remoteKey);
        // A key missing from the map sets pending back to the value in use, which also drops a
        // change still waiting from an earlier call.
        Offer(r, it == values.end() ? Current(r) : it->second);
    }
}

void RemoteSettingsManager::OnSettingsCompleted(bool fromServer, bool changed, int) {
    // Otherwise the pending values stay where they are, neither used nor stored; the response code
    // plays no part.
    if (fromServer && changed) ApplyPendingSettings();
}

void RemoteSettingsManager::ApplyPendingSettings() {
    for (const Row& r : kRows) SetCurrent(r, Pending(r));
    // The preferences still hold the old level table here. Reading them after the Store loop below
    // would compare the new table with itself and miss the change.
    const int cachedBase = engine::Prefs::GetInt("seck", levelXpBase);
    const float cachedGrowth = engine::Prefs::GetFloat("lrsk", levelXpGrowth);
    if (cachedBase != levelXpBase || cachedGrowth < levelXpGrowth || cachedGrowth > levelXpGrowth) {
        // The table the levels were earned under is kept only while no carry-over is pending, so a
        // second change before the next start still converts from the table in use.
        if (engine::Prefs::GetInt(xpTableChangedKey, 0) != 1) {
            // With a stored base of 100 and a new one of 120, 100 is kept and the flag set. If 150
            // follows while the flag is still 1, the kept base remains 100, not 120.
            engine::Prefs::SetInt(previousXpBaseKey, cachedBase);
            engine::Prefs::SetFloat(previousXpGrowthKey, cachedGrowth);
        }
        engine::Prefs::SetInt(xpTableChangedKey, 1);
    }
    for (int i = kFirstCached; i < 18; ++i) Store(kRows[i], Current(kRows[i]));
    Store(kRows[0], appVersion);
    // Saved once, after the flag, the old table and the new values have all been written.
    engine::Prefs::Save();
}

VDR_COMPONENT(RemoteSettingsManager);

}  // namespace VDR
