/*
 * Finds skinned mesh renderers by object name in one hidden copy of a template. The first lookup
 * instantiates the template, indexes its renderers and keeps the component; later lookups reuse it
 * for as long as it lives. A failed load is remembered until the runtime resets.
 */
#include "game/ui/ArmourMeshLibrary.h"

#include "game/core/Singleton.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

ArmourMeshLibrary* ArmourMeshLibrary::Instance() {
    engine::Ref<ArmourMeshLibrary>& kept = KeptInstance<ArmourMeshLibrary>();
    if (ArmourMeshLibrary* live = kept.TryGet()) return live;
    // A template that does not load is said once (by the load) and not tried again this run.
    static bool failed = false;
    // Registered once, on the first call that gets this far, so a template that failed in one run
    // is tried again after a reset.
    static const bool resetRegistered = engine::Runtime::OnReset([] { failed = false; });
    (void)resetRegistered;
    if (failed) return nullptr;
    auto t = engine::Resources::Load(kTemplate);
    engine::GameObject* root = t ? engine::Instantiate(*t) : nullptr;
    if (!root) {
        failed = true;
        return nullptr;
    }
    engine::DontDestroyOnLoad(root);
    auto* library = root->AddComponent<ArmourMeshLibrary>();
    library->Index();
    root->SetActive(false);  // templates only: never drawn, never ticked
    kept = library;
    return library;
}

void ArmourMeshLibrary::Index() {
    // try_emplace keeps the first renderer found under a name; a later object with the same name
    // is ignored.
    for (engine::SkinnedMeshRenderer* r :
         gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        byName_.try_emplace(r->gameObject()->name(), r);
}

const engine::SkinnedMeshRenderer* ArmourMeshLibrary::Find(const std::string& meshName) {
    if (meshName.empty()) return nullptr;
    ArmourMeshLibrary* library = Instance();
    if (!library) return nullptr;
    auto it = library->byName_.find(meshName);
    return it == library->byName_.end() ? nullptr : it->second.TryGet();
}

VDR_COMPONENT(ArmourMeshLibrary);

}  // namespace VDR
