/*
 * Loads ballistics records from JSON and serves their curves by id. GetInstance returns the live
 * manager, else one found among the objects, else a new one filled with the shipped records, and
 * RegisterCurves then builds the id map. Records parsed here belong to State; the manager, its map
 * and its callers hold bare pointers and references into them, which end when a runtime reset
 * replaces State.
 */
#include "game/combat/weapons/BallisticsManager.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "game/data/RecordReader.h"
#include "game/localization/ContentError.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Records.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Paths.h"

namespace VDR {

namespace {

struct State {
    engine::Ref<BallisticsManager> instance;
    // Owner of the parsed records. Each parse appends, and growing the vector moves the
    // unique_ptrs but not the records, so pointers from earlier parses stay valid.
    std::vector<std::unique_ptr<BallisticsData>> owned;
    std::vector<const BallisticsData*> shipped;
    bool shippedLoaded = false;
};
State& S() {
    static State s;
    return s;
}
// Exists for its initializer, which registers the reset: it frees the records and forgets the
// instance, so the next GetInstance starts afresh.
const bool kResetRegistered = engine::Runtime::OnReset([] { S() = State{}; });

}  // namespace

void BallisticsManager::Awake() {
    S().instance = this;
    RegisterCurves();
}

// Takes effect once per manager, whether Awake or GetInstance comes first. Records put into
// ballisticsRecords after that are not mapped.
void BallisticsManager::RegisterCurves() {
    if (registered_) return;
    for (const BallisticsData* r : ballisticsRecords) {
        if (!r) continue;
        if (r->id == 0) defaultData_ = r;
        curvesById_.emplace(r->id, &r->ballisticsCurve);  // loading refused duplicates already
    }
    registered_ = true;
    ++registrations_;
}

BallisticsManager* BallisticsManager::GetInstance() {
    if (BallisticsManager* live = S().instance.TryGet()) return live;
    BallisticsManager* found = engine::FindObjectOfType<BallisticsManager>();
    if (!found) {
        if (!S().shippedLoaded) {
            S().shipped = LoadRecords(engine::Paths::ContentDir() / "data" / "weapons" / "ballistics.json");
            for (const BallisticsData* r : S().shipped)
                engine::Records::Register<BallisticsData>("BallisticsData", r->id, r);
            // Set only after loading and registering succeed, so a ContentError leaves it false
            // and the next call tries again.
            S().shippedLoaded = true;
        }
        // Dormant until the records are assigned: if Awake ran before that, it would register an
        // empty list, and registered_ would block a second pass.
        auto* go = engine::GameObject::CreateDormant("GameDataContainer");
        found = go->AddComponent<BallisticsManager>();
        found->ballisticsRecords = S().shipped;
        go->Wake();
        engine::DontDestroyOnLoad(go);
    }
    S().instance = found;
    found->RegisterCurves();
    return found;
}

// lastCurve_ keeps the result of the lookup, not of the fallback. With ids 0 and 3 loaded, asking
// for 7 returns the first record's curve while LastCurve() is null.
const engine::AnimationCurve& BallisticsManager::GetBallisticsCurve(std::int32_t id) {
    auto it = curvesById_.find(id);
    lastCurve_ = it == curvesById_.end() ? nullptr : it->second;
    if (lastCurve_) return *lastCurve_;
    if (!ballisticsRecords.empty() && ballisticsRecords.front())
        return ballisticsRecords.front()->ballisticsCurve;
    // Static because a reference to it is returned.
    static const engine::AnimationCurve kFlat = [] {
        engine::AnimationCurve c;
        c.AddKey(0, 1);
        c.AddKey(1, 1);
        return c;
    }();
    return kFlat;
}

std::vector<const BallisticsData*> BallisticsManager::ParseRecords(const std::string& jsonText,
                                                                   const std::string& file) {
    using Json = nlohmann::json;
    const Json doc = ParseDataFile(jsonText, file);
    const Json* list = doc.is_object() && doc.contains("ballistics") ? &doc["ballistics"] : nullptr;
    if (!list || !list->is_array() || list->empty())
        throw ContentError(
            {file + ": ballistics must be a non-empty list (its first record is the fallback)"});
    // Problems are gathered across the whole list and thrown together, so one failed load names
    // the faults of several records.
    std::vector<std::string> problems;
    std::vector<std::unique_ptr<BallisticsData>> records;
    std::set<std::int32_t> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& r = (*list)[i];
        const std::string where = file + ": ballistics[" + std::to_string(i) + "]";
        if (!r.is_object() || !r.contains("id") || !r["id"].is_number_integer()) {
            problems.push_back(where + ": id must be a whole number");
            continue;
        }
        auto rec = std::make_unique<BallisticsData>();
        // Read as 64 bits so the range check sees the real number: 4294967296 cut to 32 bits would
        // become 0 and pass.
        const auto id = r["id"].get<std::int64_t>();
        if (id < 0 || id > 255) {
            problems.push_back(where + ": id " + std::to_string(id) + " is outside 0..255");
            continue;
        }
        rec->id = static_cast<std::int32_t>(id);
        // A repeated id does not end the checks on this record; its curve is still examined.
        if (!seen.insert(rec->id).second)
            problems.push_back(where + ": id " + std::to_string(id) + " is used twice");
        const Json* keys = r.contains("ballisticsCurve") ? &r["ballisticsCurve"] : nullptr;
        if (!keys || !keys->is_array() || keys->empty()) {
            problems.push_back(where + ": ballisticsCurve must be a non-empty list of keys");
            continue;
        }
        for (const Json& k : *keys) {
            bool ok = k.is_array() && (k.size() == 2 || k.size() == 4);
            float v[4] = {0, 0, 0, 0};
            // The loop stops at the first element that is not a finite number, and the break below
            // then ends the record's keys, so a record reports at most one bad key.
            for (size_t j = 0; ok && j < k.size(); ++j) {
                ok = k[j].is_number() && std::isfinite(k[j].get<double>());
                if (ok) v[j] = k[j].get<float>();
            }
            if (!ok) {
                problems.push_back(
                    where + ": a key must be [time, value] or [time, value, in, out] of finite numbers");
                break;
            }
            rec->ballisticsCurve.AddKey(k.size() == 4 ? engine::Keyframe(v[0], v[1], v[2], v[3])
                                                      : engine::Keyframe(v[0], v[1]));
        }
        records.push_back(std::move(rec));
    }
    if (!problems.empty()) throw ContentError(problems);
    std::vector<const BallisticsData*> out;
    for (auto& r : records) {
        // Reached only when no problem was found, so a refused file adds nothing to State. File
        // order is kept, which makes the first record the fallback.
        out.push_back(r.get());
        S().owned.push_back(std::move(r));
    }
    return out;
}

std::vector<const BallisticsData*> BallisticsManager::LoadRecords(const std::filesystem::path& file) {
    return ParseRecords(ReadDataText(file, file.filename().string()), file.filename().string());
}

VDR_COMPONENT(BallisticsManager);

}  // namespace VDR
