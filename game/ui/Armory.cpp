#include "game/ui/Armory.h"

#include "game/core/Singleton.h"
#include "platform/engine/Fields.h"

namespace VDR {

Armory* Armory::GetInstance() {
    return FindSingleton(KeptInstance<Armory>());
}

void Armory::Reload() {
    if (setUp) ++reloads;
}

VDR_COMPONENT(Armory);

}  // namespace VDR
