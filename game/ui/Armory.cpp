#include "game/ui/Armory.h"

#include "game/core/Singleton.h"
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
    if (subMode != 0) {
        subMode = 0;
        return;
    }
    if (UIManager* ui = UIManager::Instance()) ui->ShowScreen(ScreenId::Previous);
}

VDR_COMPONENT(Armory);
VDR_DERIVED_COMPONENT(UISingleScreenAbilitySelection, UISingleScreenBase);
VDR_DERIVED_COMPONENT(UISingleScreenClassProgress, UISingleScreenBase);

}  // namespace VDR
