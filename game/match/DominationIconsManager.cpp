/*
 * Keeps one manager reachable through a stored instance, spawns icons from its template and drives
 * them from the update manager. CreateIcon is the static way in and forwards to SpawnIcon, which
 * fills the list that Tick walks and then prunes.
 */
#include "game/match/DominationIconsManager.h"

#include "game/core/Singleton.h"
#include "game/core/UpdateManager.h"
#include "game/match/DominationIcon.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

DominationIconsManager* DominationIconsManager::Instance() {
    return FindSingleton(KeptInstance<DominationIconsManager>());
}

DominationIcon* DominationIconsManager::CreateIcon(engine::Transform* target, const engine::Color& colour,
                                                   const std::string& name) {
    DominationIconsManager* manager = Instance();
    return manager ? manager->SpawnIcon(target, colour, name) : nullptr;
}

DominationIcon* DominationIconsManager::SpawnIcon(engine::Transform* target, const engine::Color& colour,
                                                  const std::string& name) {
    engine::GameObject* go = iconTemplate ? engine::Instantiate(*iconTemplate) : nullptr;
    DominationIcon* icon = go ? go->GetComponent<DominationIcon>() : nullptr;
    if (!icon) {
        // A missing or wrong template gives no icon rather than a stray object.
        engine::Debug::LogError(
            "domination icons manager: icon template missing or without a DominationIcon");
        if (go) engine::DestroyImmediate(go);
        currentIcon.Reset();
        return nullptr;
    }
    currentIcon = icon;
    // Initialize may discard the icon at once, for example without a camera. It is still listed
    // and returned, so a caller can test removed(), and the next Tick drops it.
    icon->Initialize(target, colour, name);
    iconsList.push_back(currentIcon);
    return icon;
}

void DominationIconsManager::Tick() {
    // Indexing with a fresh size check stays valid even if the list grows during an icon's Tick,
    // where iterators could dangle.
    for (size_t i = 0; i < iconsList.size(); ++i) {
        currentIcon = iconsList[i];
        if (DominationIcon* icon = currentIcon.TryGet(); icon && !icon->removed()) icon->Tick();
    }
    // Removed and destroyed icons leave the list, so it never outgrows the live ones.
    std::erase_if(iconsList, [](const engine::Ref<DominationIcon>& r) {
        const DominationIcon* icon = r.TryGet();
        return !icon || icon->removed();
    });
}

void DominationIconsManager::Awake() {
    KeptInstance<DominationIconsManager>() = this;
}

void DominationIconsManager::OnEnable() {
    UpdateManager::RegisterUpdate(this);
}

// The stored instance is cleared only if it is this one, so disabling a second manager does not
// unseat the first.
void DominationIconsManager::OnDisable() {
    UpdateManager::UnregisterUpdate(this);
    if (KeptInstance<DominationIconsManager>() == this) KeptInstance<DominationIconsManager>().Reset();
}

VDR_COMPONENT(DominationIconsManager, iconTemplate);

}  // namespace VDR
