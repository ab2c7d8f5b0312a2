#include <nlohmann/json.hpp>

#include "platform/engine/Resources.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/engine/Prototype.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/ContentFile.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace engine {
namespace {

// Templates load the templates they name while they parse; a chain of files naming each other
// deeper than this is refused before the recursion can exhaust the stack.
constexpr size_t kMaxLoadNesting = content::kMaxTemplateNesting;

struct Cache {
    std::unordered_map<std::string, std::shared_ptr<Template>> byFile;
    std::vector<std::string> loading;  // files being parsed, outermost first
    std::vector<std::string> added;    // files cached since the outermost load began

    ~Cache() { Clear(); }
    // Templates may point at each other (or themselves) through fields: empty them so the
    // shared handles do not keep each other alive.
    void Clear() {
        for (auto& entry : byFile) entry.second->Unload();
        byFile.clear();
    }
    void Drop(const std::string& file) {
        auto it = byFile.find(file);
        if (it == byFile.end()) return;
        it->second->Unload();
        byFile.erase(it);
    }
};

Cache& GetCache() {
    static Cache cache;
    static bool reset = Runtime::OnReset([] { cache.Clear(); });
    (void)reset;
    return cache;
}

std::shared_ptr<const Template> LoadCached(const std::string& name, bool forInstance) {
    if (!detail::IsSafeContentName(name)) throw TemplateError("not a template name: '" + name + "'");
    const std::string file = (Paths::ContentDir() / "templates" / (name + ".json")).string();
    Cache& c = GetCache();
    if (auto it = c.byFile.find(file); it != c.byFile.end()) {
        // A field may point at a template still loading (even itself); an instance cannot nest itself.
        if (forInstance && std::find(c.loading.begin(), c.loading.end(), file) != c.loading.end())
            throw TemplateError(file + ": the template contains an instance of itself");
        return it->second;
    }
    if (c.loading.size() >= kMaxLoadNesting)
        throw TemplateError(file + ": templates name each other more than " +
                            std::to_string(kMaxLoadNesting) + " files deep");
    const bool outermost = c.loading.empty();
    auto t = std::make_shared<Template>(name, file);
    c.byFile.emplace(file, t);
    c.added.push_back(file);
    c.loading.push_back(file);
    try {
        std::size_t bytes = 0;
        const TemplateJson root = detail::ReadJsonFile(file, &bytes);
        detail::ParseTemplateRoot(t->MutablePrototype(), file, root, name, bytes);
        c.loading.pop_back();
    } catch (...) {
        c.loading.pop_back();
        // A failure fails every load in progress: forget all they cached, as some may point at
        // the broken one.
        if (outermost) {
            for (const std::string& f : c.added) c.Drop(f);
            c.added.clear();
        }
        throw;
    }
    if (outermost) c.added.clear();
    return t;
}

}  // namespace

namespace detail {
std::shared_ptr<const Template> LoadTemplateForField(const std::string& name) {
    return LoadCached(name, false);
}
std::shared_ptr<const Template> LoadTemplateForInstance(const std::string& name) {
    return LoadCached(name, true);
}
}  // namespace detail

std::shared_ptr<const Template> Resources::Load(const std::string& name) {
    try {
        return LoadCached(name, false);
    } catch (const TemplateError& e) {
        Debug::LogAlways(LogType::Error, e.what());
        return nullptr;
    }
}

std::shared_ptr<const Template> Resources::Load(const std::string& name, std::vector<std::string>& problems) {
    try {
        return LoadCached(name, false);
    } catch (const TemplateError& e) {
        problems.push_back(e.what());
        return nullptr;
    }
}

bool Resources::IsContentName(const std::string& name) {
    return detail::IsSafeContentName(name);
}

std::shared_ptr<const Template> Resources::LoadOrThrow(const std::string& name) {
    return LoadCached(name, false);
}

}  // namespace engine
