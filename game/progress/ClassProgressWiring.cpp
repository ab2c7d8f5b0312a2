// The simulation reads the player's progress through core's ClassProgress; this is where those
// hooks meet the class levels store, the currency store and the equipment sets.
#include "game/core/ClassProgress.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/progress/PhysicsStaticManager.h"

namespace VDR {
namespace {
const bool kClassProgressHooks = [] {
    ClassProgress::GetLevelMultiplier.Set(
        [](std::int32_t level) { return LightBakingManager::Instance()->GetLevelMultiplier(level); });
    ClassProgress::GetLevelForXp.Set(
        [](std::int32_t classId) { return LightBakingManager::Instance()->GetLevelForXp(classId); });
    ClassProgress::AddClassXp.Set([](std::int32_t classId, std::int32_t amount) {
        LightBakingManager::Instance()->AddClassXp(classId, amount);
    });
    ClassProgress::GetRemoteMultiplier.Set(&PhysicsStaticManager::GetRemoteMultiplier);
    ClassProgress::CurrentClassId.Set([] { return EquipmentSetsContainer::GetCurrentSet().cl; });
    return true;
}();
}  // namespace
}  // namespace VDR
