/*
 * Awake records the woken manager in the slot KeptInstance provides, and instance() hands that
 * same slot to FindSingleton.
 */
#include "game/ui/armory/DummyPositionsManager.h"

#include "game/core/Singleton.h"
#include "platform/engine/Fields.h"

namespace VDR {

DummyPositionsManager* DummyPositionsManager::instance() {
    return FindSingleton(KeptInstance<DummyPositionsManager>());
}

void DummyPositionsManager::Awake() {
    KeptInstance<DummyPositionsManager>() = this;
}

VDR_COMPONENT(DummyPositionsManager, dummyPositions);

}  // namespace VDR
