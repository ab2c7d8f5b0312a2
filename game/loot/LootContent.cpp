/*
 * Tries out loot templates and gathers what is wrong with them as lines of text. Problems first
 * makes a copy of the shared data template and checks the four pick-ups its LootManager refers to,
 * then finds the templates that name a LootSpawner and checks a copy of each. A failed load or
 * copy becomes an entry in the same list, so one bad template does not hide the next. Check turns
 * a non-empty list into a single ContentError.
 */
#include "game/loot/LootContent.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <type_traits>

#include "game/data/ConsumablesContainer.h"
#include "game/data/GameDatabase.h"
#include "game/data/ItemData.h"
#include "game/localization/ContentError.h"
#include "game/localization/LocalizationRecords.h"
#include "game/loot/LootAmmo.h"
#include "game/loot/LootConsumable.h"
#include "game/loot/LootCur.h"
#include "game/loot/LootItem.h"
#include "game/loot/LootManager.h"
#include "game/loot/LootSpawner.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/system/ContentFile.h"
#include "platform/engine/system/Paths.h"

namespace VDR {

namespace {

// A throwaway copy of a template, destroyed when it goes.
struct Probe {
    engine::GameObject* root = nullptr;
    explicit Probe(const engine::Template& t) : root(engine::InstantiateOrThrow(t)) {}
    ~Probe() {
        // Immediate, so the copy is gone before the next template is tried.
        if (root) engine::DestroyImmediate(root);
    }
};

// Kind is the component expected at the root. The first three failures end the check, as there is
// nothing further to look at; after that each missing part gets its own entry.
template <class Kind>
void CheckPickUp(const engine::TemplateRef& t, const std::string& name, const std::string& where,
                 std::vector<std::string>& problems) {
    if (!t) {
        problems.push_back(where + ": not set");
        return;
    }
    // Declared outside the try so the copy outlives it: loot below points into that copy.
    std::unique_ptr<Probe> probe;
    try {
        probe = std::make_unique<Probe>(*t);
    } catch (const std::exception& e) {
        problems.push_back(e.what());
        return;
    }
    const Kind* loot = probe->root->GetComponent<Kind>();
    if (!loot) {
        problems.push_back(t->file() + ": " + name + ": none at the root (" + where + ")");
        return;
    }
    if (!loot->lootTransform) problems.push_back(t->file() + ": " + name + ".lootTransform: not set");
    if (!loot->lootTrigger) problems.push_back(t->file() + ": " + name + ".lootTrigger: no sphere collider");
    if (!loot->lootCollider) problems.push_back(t->file() + ": " + name + ".lootCollider: not set");
    if (!loot->lootRigidbody) problems.push_back(t->file() + ": " + name + ".lootRigidbody: no rigid body");
    // Of the four kinds only LootAmmo has itemDataAmmo, so this must be if constexpr; a plain if
    // would not compile for the others.
    if constexpr (std::is_same_v<Kind, LootAmmo>) {
        const std::string& key = loot->itemDataAmmo.itemLocalisationKey;
        if (key.empty())
            problems.push_back(t->file() + ": LootAmmo.itemDataAmmo.itemLocalisationKey: empty");
        else if (!LocalizationRecords::Get().Find(key))
            problems.push_back(t->file() + ": LootAmmo.itemDataAmmo.itemLocalisationKey: '" + key +
                               "' names no text record");
        if (loot->itemDataAmmo.sprite.empty())
            problems.push_back(t->file() + ": LootAmmo.itemDataAmmo.sprite: empty");
    }
}

void CheckSpawner(const engine::Template& t, std::vector<std::string>& problems) {
    Probe probe(t);
    const LootSpawner* spawner = probe.root->GetComponent<LootSpawner>();
    // The text search in SpawnerTemplates can pick a file whose root has no spawner; that is no
    // problem here.
    if (!spawner) return;
    for (size_t i = 0; i < spawner->consumables.size(); ++i) {
        const std::int32_t id = spawner->consumables[i];
        const std::string field = t.file() + ": LootSpawner.consumables[" + std::to_string(i) + "]";
        // The same lookup LootSpawner::Initialize uses, so an id is judged by what the spawner
        // would get from it.
        const ItemDataAbility* item = LootSpawner::ConsumableById(id);
        // Tested first, so an unset entry reads "empty" and not "item 0 is not a consumable".
        if (id == 0)
            problems.push_back(field + ": empty");
        else if (!item || !ConsumablesContainer::IsConsumable(*item))
            problems.push_back(field + ": item " + std::to_string(id) + " is not a consumable");
    }
}

// Templates whose file names a loot spawner; variants that leave it alone inherit a checked one.
std::vector<std::string> SpawnerTemplates(std::vector<std::string>& problems) {
    std::vector<std::string> names;
    const auto root = engine::Paths::ContentDir() / "templates";
    std::error_code ec;
    // The error_code forms do not throw: a missing folder or a failed step ends the loop, and ec
    // is reported after it.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const auto& path = it->path();
        if (path.extension() != ".json" || !it->is_regular_file(ec)) continue;
        std::string text;
        try {
            text = engine::ReadContentText(path);
        } catch (const std::exception&) {
            continue;  // the template loader refuses it with its reason
        }
        // The quotes are part of the search, so a longer name that merely contains LootSpawner
        // does not match.
        if (text.find("\"LootSpawner\"") == std::string::npos) continue;
        // Named by where it lies, not where a link points.
        auto relative = path.lexically_relative(root);
        // templates/actors/guard.json becomes actors/guard, with forward slashes on every
        // platform, the form LoadOrThrow is given.
        relative.replace_extension();
        names.push_back(relative.generic_string());
    }
    if (ec) problems.push_back(root.string() + ": " + ec.message());
    // Directory order is unspecified; sorting keeps the report in the same order from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<std::string> LootContent::Problems() {
    std::vector<std::string> problems;
    GameDatabase::Get();
    ConsumablesContainer::Init();
    // A failure here costs only the pick-up checks; the spawner templates below are still checked.
    try {
        auto shared = engine::Resources::LoadOrThrow(LootManager::kTemplateName);
        Probe probe(*shared);
        const LootManager* manager = probe.root ? probe.root->GetComponent<LootManager>() : nullptr;
        if (!manager) {
            problems.push_back(shared->file() + ": LootManager: none at the root");
        } else {
            const std::string at = shared->file() + ": LootManager.";
            CheckPickUp<LootCur>(manager->currencyLootTemplate, "LootCur", at + "currencyLootTemplate",
                                 problems);
            CheckPickUp<LootItem>(manager->itemLootTemplate, "LootItem", at + "itemLootTemplate", problems);
            CheckPickUp<LootConsumable>(manager->consumableLootTemplate, "LootConsumable",
                                        at + "consumableLootTemplate", problems);
            CheckPickUp<LootAmmo>(manager->ammoLootTemplate, "LootAmmo", at + "ammoLootTemplate", problems);
        }
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    for (const std::string& name : SpawnerTemplates(problems)) {
        try {
            CheckSpawner(*engine::Resources::LoadOrThrow(name), problems);
        } catch (const std::exception& e) {
            problems.push_back(e.what());
        }
    }
    return problems;
}

void LootContent::Check() {
    if (auto problems = Problems(); !problems.empty()) throw ContentError(std::move(problems));
}

}  // namespace VDR
