/*
 * Assembles the shared data object: it copies the database's lists into freshly added components,
 * adds stores and registries by registered name, and wakes the whole at the end. AddFromTemplate
 * serves parts that come from a template instead, moving a copy onto the live object when there is
 * one. Both paths mark the object that remains to survive scene loads.
 */
#include "game/data/GameDataContainer.h"

#include "game/data/ClassesDataContainer.h"
#include "game/data/DifficultyDataContainer.h"
#include "game/data/GameDatabase.h"
#include "game/data/GameModeDataContainer.h"
#include "game/data/ItemsPropsNamesManager.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "game/data/MissionDataContainer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/system/Debug.h"

namespace VDR {
namespace {
// In waking order: class levels first (the sets read them), the generator before the sets.
constexpr const char* kStores[] = {"LightBakingManager", "PhysicsStaticManager", "EquipmentSetGenerator",
                                   "EquipmentSetsContainer"};
// Registries of subsystems built on the data, found by name likewise; each loads its own records.
constexpr const char* kRegistries[] = {"EffectsDataContainer"};
}  // namespace

engine::GameObject* GameDataContainer::Instantiate() {
    const GameDatabase& db = GameDatabase::Get();
    // Created dormant so that no component wakes before the lists are filled.
    // ClassesDataContainer, for one, builds its index in Awake and would index an empty list.
    auto* go = engine::GameObject::CreateDormant("GameDataContainer");

    auto* items = go->AddComponent<ItemsStatsContainer>();
    // The order must match GameDatabase::kItemLists entry for entry, because the loop below pairs
    // them by index: entry 0 is wItems with Weapon, entry 3 is bItems with Body. Swapping two
    // entries here would put items in the wrong list.
    ItemsStatsContainer::ItemList* lists[] = {&items->wItems,  &items->sItems,  &items->consumablesItems,
                                              &items->bItems,  &items->btItems, &items->cItems,
                                              &items->gItems,  &items->hcItems, &items->lItems,
                                              &items->fhItems, &items->haItems, &items->hItems};
    for (size_t i = 0; i < std::size(lists); ++i) *lists[i] = db.Items(GameDatabase::kItemLists[i].type);
    items->itemTypeRecords = db.itemTypeRecords;

    go->AddComponent<ItemsUnlocksContainer>();
    go->AddComponent<ClassesDataContainer>()->classes = db.classes;
    auto* modes = go->AddComponent<GameModeDataContainer>();
    modes->gameModes = db.gameModes;
    modes->defaultGameModeData = db.defaultGameModeData;
    go->AddComponent<DifficultyDataContainer>()->difficulties = db.difficulties;
    go->AddComponent<MissionDataContainer>();
    auto* props = go->AddComponent<ItemsPropsNamesManager>();
    // A label the data does not define keeps the member's initial value.
    for (const auto& label : ItemsPropsNamesManager::kLabels)
        if (auto it = db.itemsPropsLabels.find(label.name); it != db.itemsPropsLabels.end())
            props->*label.member = it->second;

    // The progress stores sit beside the data they read, woken after it; they are found by their
    // registered names so the data does not depend on them.
    for (const char* registry : kRegistries)
        if (const engine::ComponentType* type = engine::ComponentRegistry::Find(registry);
            type && type->create)
            go->AddComponentInstance(type->create(), type->callbackMask);
    // A name with no registered type or no create function is skipped, so a build without that
    // subsystem still gets its data object.
    for (const char* store : kStores)
        if (const engine::ComponentType* type = engine::ComponentRegistry::Find(store); type && type->create)
            go->AddComponentInstance(type->create(), type->callbackMask);
    try {
        AddSounds(*go);
    } catch (...) {
        // The half-built object is still dormant and nobody holds it yet, so it is destroyed
        // before the exception goes on.
        engine::DestroyImmediate(go);
        throw;
    }

    go->Wake();
    engine::DontDestroyOnLoad(go);
    return go;
}

// Builds the template, takes the wanted component from it, and either copies that onto the live
// data object or keeps the template's object itself. The caller gets the component that stays
// alive, or null.
engine::Component* GameDataContainer::AddFromTemplate(std::type_index part) {
    const engine::ComponentType* type = engine::ComponentRegistry::Find(part);
    auto t = engine::Resources::Load("GameDataContainer");
    engine::GameObject* made = t && type ? engine::Instantiate(*t) : nullptr;
    engine::Component* from = nullptr;
    // The exact dynamic type is compared, so a component of a derived class does not count as the
    // part.
    if (made)
        for (engine::Component* c : made->GetComponents<engine::Component>())
            if (std::type_index(typeid(*c)) == part) from = c;
    if (!from) {
        engine::Debug::LogError("template 'GameDataContainer' has no " +
                                (type ? type->name : engine::ComponentRegistry::NameOf(part)));
        if (made) engine::DestroyImmediate(made);
        return nullptr;
    }
    ItemsStatsContainer* data = engine::FindObjectOfType<ItemsStatsContainer>(true);
    // Without a live data object, or without a way to create a fresh component, the built object
    // is kept in the shared role.
    if (!data || !type->create) {
        made->SetName("GameDataContainer");
        engine::DontDestroyOnLoad(made);
        return from;
    }
    engine::Component* added = data->gameObject()->AddComponentInstance(type->create(), type->callbackMask);
    // The fields must be copied before the template's object, which owns the source component, is
    // destroyed.
    type->CopyFields(*from, *added);
    engine::DestroyImmediate(made);
    return added;
}

}  // namespace VDR
