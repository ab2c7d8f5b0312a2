#include "game/animation/AnimationEventData.h"

#include <functional>
#include <map>

#include "platform/engine/Runtime.h"

namespace VDR {

namespace {
std::map<std::string, const AnimationEventData*, std::less<>>& Records() {
    static std::map<std::string, const AnimationEventData*, std::less<>> records;
    static const bool reset = engine::Runtime::OnReset([] { records.clear(); });
    (void)reset;
    return records;
}
}  // namespace

void AnimationEventData::Register(const AnimationEventData* record) {
    if (record && !record->name.empty()) Records()[record->name] = record;
}

const AnimationEventData* AnimationEventData::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto& records = Records();
    auto it = records.find(name);
    return it == records.end() ? nullptr : it->second;
}

}  // namespace VDR
