/*
 * Keeps the armory screen's state, dresses its dummy in a newly created character's set and
 * previews colours on it without changing the saved set.
 */
#include "game/ui/Armory.h"

#include "game/core/Singleton.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/ui/ActorCustomizerPlayer.h"
#include "game/ui/framework/UIManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

Armory* Armory::GetInstance() {
    return FindSingleton(KeptInstance<Armory>());
}

void Armory::Reload() {
    if (setUp) ++reloads;
}

void Armory::Back() {
    // From a sub-mode the first call only returns to mode 0; a second one leaves the screen.
    if (subMode != 0) {
        subMode = 0;
        return;
    }
    if (UIManager* ui = UIManager::Instance()) ui->ShowScreen(ScreenId::Previous);
}

void Armory::OnCharacterCreated(bool gr, std::int32_t classId) {
    EquipmentSetsContainer::CreateCharacter(gr, classId);
    const EquipmentSet& set = EquipmentSetsContainer::GetCurrentSet();
    currentClassId = set.cl;
    ++charactersCreated;
    if (ActorCustomizerPlayer* dummy = currentDummy.TryGet()) {
        // Must precede ApplyEquipmentSet, which picks male or female meshes by this flag. Passing
        // false there starts no merge.
        dummy->male = set.gr;
        dummy->ApplyEquipmentSet(set, false);
    }
}

void Armory::PreviewColour(ItemSlot slot, const engine::Color& colour) {
    if (ActorCustomizerPlayer* dummy = currentDummy.TryGet()) dummy->SetColour(slot, colour, true);
}

VDR_COMPONENT(Armory, currentDummy);

}  // namespace VDR
