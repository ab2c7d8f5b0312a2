/*
 * Keeps hit records in one store, indexed by name, and fills it from the shipped JSON file when a
 * lookup first needs it. Find triggers the load, LoadShipped reads the file, and ParseRecords
 * validates it and passes each record to Register. Records parsed here are owned by the store,
 * while those registered from elsewhere are only pointed to. A runtime reset empties the store, so
 * the next lookup loads the file again.
 */
#include "game/animation/AnimationEventData.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "game/data/RecordReader.h"
#include "game/localization/ContentError.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace VDR {

namespace {
struct Store {
    std::map<std::string, const AnimationEventData*, std::less<>> records;
    // Holding each record by unique_ptr keeps its address fixed when the vector grows, so the
    // pointers in the map stay valid.
    std::vector<std::unique_ptr<AnimationEventData>> owned;
    bool shippedLoaded = false;
};
Store& S() {
    static Store store;
    // The static makes the hook register once, at first use. A reset destroys the owned records,
    // so pointers obtained from Find must not be kept across it.
    static const bool reset = engine::Runtime::OnReset([] { store = Store(); });
    (void)reset;
    return store;
}

constexpr FieldRange kCoefficient{0, 10, "from 0 to 10"};
constexpr FieldRange kSeconds{0, 10, "from 0 to 10 seconds"};
constexpr FieldRange kArc{0, 360, "from 0 to 360 degrees"};
constexpr FieldRange kRoll{-360, 360, "from -360 to 360 degrees"};
constexpr FieldRange kSlot{0, 15, "from 0 to 15"};
constexpr FieldRange kForceDirection{0, 2, "0, 1 or 2"};
}  // namespace

void AnimationEventData::Register(const AnimationEventData* record) {
    if (record && !record->name.empty()) S().records[record->name] = record;
}

const AnimationEventData* AnimationEventData::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    // Loading happens before the search, so a shipped record replaces one registered earlier under
    // the same name.
    EnsureShippedLoaded();
    auto& records = S().records;
    auto it = records.find(name);
    return it == records.end() ? nullptr : it->second;
}

std::vector<const AnimationEventData*> AnimationEventData::ParseRecords(const std::string& jsonText,
                                                                        const std::string& file) {
    using Json = nlohmann::json;
    const Json doc = ParseDataFile(jsonText, file);
    const Json* list = doc.is_object() && doc.contains("hitRecords") ? &doc["hitRecords"] : nullptr;
    if (!list || !list->is_array()) throw ContentError({file + ": hitRecords must be a list"});
    // Problems from all records are gathered before throwing, so one run reports them together.
    // Registration waits for the second loop, which is reached only when the list of problems is
    // empty.
    std::vector<std::string> problems;
    std::vector<std::unique_ptr<AnimationEventData>> parsed;
    std::set<std::string> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        auto r = std::make_unique<AnimationEventData>();
        {
            RecordReader rd((*list)[i], file + ": hitRecords[" + std::to_string(i) + "]", problems);
            rd.Read("name", r->name);
            if (r->name.empty()) rd.Problem("name must be a non-empty text");
            if (!seen.insert(r->name).second) rd.Problem("name \"" + r->name + "\" is used twice");
            rd.Read("slot", r->slot, kSlot);
            rd.Read("fireMode", r->fireMode, kSlot);
            rd.Read("damageCoefficient", r->damageCoefficient, kCoefficient);
            rd.Read("blockPierceCoefficient", r->blockPierceCoefficient, kCoefficient);
            rd.Read("weaponForceDirectionMode", r->weaponForceDirectionMode, kForceDirection);
            rd.Read("forceCoefficient", r->forceCoefficient, kCoefficient);
            rd.Read("slashEffectTime", r->slashEffectTime, kSeconds);
            rd.Read("slashEffectArkAngle", r->slashEffectArkAngle, kArc);
            rd.Read("slashEffectRoll", r->slashEffectRoll, kRoll);
        }
        parsed.push_back(std::move(r));
    }
    if (!problems.empty()) throw ContentError(problems);
    std::vector<const AnimationEventData*> out;
    for (auto& r : parsed) {
        out.push_back(r.get());
        Register(r.get());
        S().owned.push_back(std::move(r));
    }
    return out;
}

void AnimationEventData::LoadShipped() {
    Store& s = S();
    if (s.shippedLoaded) return;
    // Set before parsing, so a broken file is read and reported once and not again at each lookup.
    s.shippedLoaded = true;
    const auto path = engine::Paths::ContentDir() / "data" / "animation" / "hitRecords.json";
    std::error_code ec;
    // The error_code form returns false instead of throwing, so a path that cannot be queried is
    // treated like an absent file.
    if (!std::filesystem::exists(path, ec)) return;  // the clips' hit texts still work
    const std::string file = path.filename().string();
    ParseRecords(ReadDataText(path, file), file);
}

// Find relies on this catch: after a broken file it carries on with whatever records are already
// registered.
void AnimationEventData::EnsureShippedLoaded() {
    try {
        LoadShipped();
    } catch (const ContentError& e) {
        for (const std::string& p : e.problems()) engine::Debug::LogAlways(engine::LogType::Error, p);
    }
}

}  // namespace VDR
