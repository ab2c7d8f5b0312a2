#include "platform/multiplayer/NetworkMethods.h"

#include <map>

#include "platform/engine/system/Debug.h"

namespace multiplayer {

namespace {
struct Registry {
    std::map<std::string, std::vector<NetworkMethod>, std::less<>> byClass;
    // Every listed method by name, for the lookup at call time.
    std::map<std::string, std::vector<const NetworkMethod*>, std::less<>> byName;
};
// Filled while the program starts, like the component registry; the world's reset leaves it.
Registry& Get() {
    static Registry* r = new Registry;
    return *r;
}
}  // namespace

bool NetworkMethodRegistry::Add(std::string className, std::vector<NetworkMethod> methods) {
    Registry& r = Get();
    if (r.byClass.count(className)) {
        engine::Debug::LogError("network methods of '" + className + "' are listed twice");
        return false;
    }
    auto& stored = r.byClass[className] = std::move(methods);
    for (const NetworkMethod& m : stored) r.byName[m.name].push_back(&m);
    return true;
}

const NetworkMethod* NetworkMethodRegistry::Find(const engine::Component* target, std::string_view name) {
    const Registry& r = Get();
    auto it = r.byName.find(name);
    if (it == r.byName.end()) return nullptr;
    for (const NetworkMethod* m : it->second)
        if (m->accepts(target)) return m;
    return nullptr;
}

}  // namespace multiplayer
