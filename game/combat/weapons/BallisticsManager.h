#pragma once
// Ballistics records: an id and a curve from the covered fraction of a shot's range to a damage
// factor. Shots carry only the id (one byte); the manager on "GameDataContainer" turns it back
// into the curve on every client. Records come from content/data/weapons/ballistics.json.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/math/AnimationCurve.h"

namespace VDR {

struct BallisticsData {
    std::int32_t id = 0;
    engine::AnimationCurve ballisticsCurve;
};

class BallisticsManager : public engine::Component {
public:
    std::vector<const BallisticsData*> ballisticsRecords;  // entry 0 is the fallback

    static BallisticsManager* GetInstance();
    // The curve of the id; a miss gives entry 0's curve (a flat 1 when there are no records).
    const engine::AnimationCurve& GetBallisticsCurve(std::int32_t id);
    const BallisticsData* GetDefaultData() const { return defaultData_; }
    const engine::AnimationCurve* LastCurve() const { return lastCurve_; }
    void RegisterCurves();
    bool registered() const { return registered_; }
    int registrations() const { return registrations_; }

    // Refuses an empty list, ids outside 0..255, duplicate ids, a curve without keys and
    // non-finite key values, naming file and record. Throws ContentError.
    static std::vector<const BallisticsData*> ParseRecords(const std::string& jsonText,
                                                           const std::string& file);
    static std::vector<const BallisticsData*> LoadRecords(const std::filesystem::path& file);

    void Awake() override;

private:
    std::map<std::int32_t, const engine::AnimationCurve*> curvesById_;
    const engine::AnimationCurve* lastCurve_ = nullptr;
    const BallisticsData* defaultData_ = nullptr;
    bool registered_ = false;
    int registrations_ = 0;
};

}  // namespace VDR
