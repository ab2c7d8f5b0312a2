#pragma once
// The game's design data as loaded from <content>/data/*.json: the item lists, item types,
// classes, modes, scenes, difficulties, missions, tutorial lessons, skill-tree layouts and the
// armory's label records. Loading checks types, ids and references and names the file and record
// of every problem; a load with problems yields nothing, so no table is ever half built.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/ClassData.h"
#include "game/data/DifficultyData.h"
#include "game/data/GameModeData.h"
#include "game/data/ItemData.h"
#include "game/data/ItemDataWeapon.h"
#include "game/data/ItemTypeData.h"
#include "game/data/MissionData.h"
#include "game/data/SceneData.h"
#include "game/data/TutorialLessonData.h"

namespace VDR {

class LocalizationRecords;

// The rows of one class's skill tree, each row a page of ability buttons.
struct SkillTreeLayout {
    std::string name;
    std::vector<std::vector<const ItemDataAbility*>> rows;
};

class GameDatabase {
public:
    GameDatabase();
    ~GameDatabase();

    // Null, with every problem listed, when anything is wrong.
    static std::unique_ptr<GameDatabase> LoadFolder(const std::filesystem::path& dataDir,
                                                    const LocalizationRecords& texts,
                                                    std::vector<std::string>& problems);
    // The game's data, loaded on first use from the content folder (localization first). Throws
    // ContentError when the content is broken. A clean world drops it.
    static const GameDatabase& Get();

    // The registry's item lists, in the order the registry builds them, and the list's name.
    struct ItemList {
        ItemType type;
        const char* name;
    };
    static const ItemList kItemLists[12];
    // The list of a type; empty for a type without one.
    const std::vector<const ItemData*>& Items(ItemType type) const;

    std::vector<const ItemTypeData*> itemTypeRecords;
    std::vector<const ClassData*> classes;
    std::vector<const GameModeData*> gameModes;
    const GameModeData* defaultGameModeData = nullptr;
    std::vector<const SceneData*> scenes;
    std::vector<const DifficultyData*> difficulties;
    std::vector<const MissionData*> missions;
    std::vector<std::pair<std::string, const TutorialLessonData*>> tutorialLessons;
    std::vector<SkillTreeLayout> skillTrees;
    // The armory's label records by field name.
    std::map<std::string, const LocalizationData*, std::less<>> itemsPropsLabels;

    // Registers every record with the engine's record registry, so templates can point at them:
    // "ClassData", "GameModeData", "SceneData", "DifficultyData", "MissionData", "ItemTypeData" by
    // id; items as "ItemData/<list name>" (for example "ItemData/wItems") by item id, registered as
    // ItemData; "TutorialLessonData" by name. Get() does this on load.
    void RegisterRecords() const;

    const TutorialLessonData* FindTutorialLesson(std::string_view name) const;
    const SkillTreeLayout* FindSkillTree(std::string_view name) const;

private:
    struct Storage;
    std::unique_ptr<Storage> storage_;
    std::map<ItemType, std::vector<const ItemData*>> itemLists_;
    friend class GameDatabaseLoader;
};

}  // namespace VDR
