/*
 * Builds preview dummies at points of the scene and keeps each under its slot's index for later
 * lookup. The points have to be filled, as SetPositions does, before CreateDummy, which refuses
 * every index while that list is empty. GetDummy then returns what the last CreateDummy left in
 * the slot, or none.
 */
#include "game/ui/armory/ArmoryDummyManager.h"

#include "game/ui/ActorCustomizerPlayer.h"
#include "game/ui/armory/DummyPositionsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RequiredFields.h"
#include "platform/engine/Runtime.h"

namespace VDR {

void ArmoryDummyManager::SetPositions() {
    if (DummyPositionsManager* places = DummyPositionsManager::instance())
        dummyPoints = places->dummyPositions;
}

ActorCustomizerPlayer* ArmoryDummyManager::CreateDummy(bool gr, int index) {
    // Both sizes bound the index, since the slots are a fixed array and the points a list: with 2
    // points, index 2 is refused even if slot 2 exists.
    if (index < 0 || index >= static_cast<int>(dummies.size()) ||
        index >= static_cast<int>(dummyPoints.size()))
        return nullptr;
    auto& entry = dummies[static_cast<size_t>(index)];
    // The old dummy goes before the template and the point are checked, so a failure below leaves
    // the slot empty.
    if (ActorCustomizerPlayer* old = entry.TryGet()) engine::Destroy(old->gameObject());
    entry.Reset();
    const engine::TemplateRef& t = gr ? grDummyTemplate : defaultDummyTemplate;
    engine::Transform* point = dummyPoints[static_cast<size_t>(index)].TryGet();
    if (!t || !point) return nullptr;
    engine::GameObject* go = engine::Instantiate(*t, point->position(), point->rotation(), nullptr);
    if (!go) return nullptr;
    go->transform()->SetParent(point, true);
    entry = go->GetComponent<ActorCustomizerPlayer>();
    return entry.TryGet();
}

ActorCustomizerPlayer* ArmoryDummyManager::GetDummy(int index) const {
    if (index < 0 || index >= static_cast<int>(dummies.size())) return nullptr;
    return dummies[static_cast<size_t>(index)].TryGet();
}

namespace {
// A dummy is a dressed character: the armory takes its customizer from the root.
std::string CheckDummy(const engine::TemplateRef& t) {
    return engine::CheckRootHolds(t, typeid(ActorCustomizerPlayer), "ActorCustomizerPlayer");
}
}  // namespace

VDR_COMPONENT(ArmoryDummyManager, grDummyTemplate, defaultDummyTemplate);
VDR_REQUIRED_FIELD(ArmoryDummyManager, grDummyTemplate, CheckDummy);
VDR_REQUIRED_FIELD(ArmoryDummyManager, defaultDummyTemplate, CheckDummy);

}  // namespace VDR
