// Lookups of the data containers against the shipped content, and the small records' rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/data/ClassesDataContainer.h"
#include "game/data/ConsumablesContainer.h"
#include "game/data/DifficultyDataContainer.h"
#include "game/data/GameDatabase.h"
#include "game/data/GameModeDataContainer.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/data/MissionDataContainer.h"
#include "game/data/ProgressRecords.h"
#include "tests/game/data/DataFixture.h"

namespace VDR {
namespace {

// Checks the static lookups of the data containers against the shipped content, then the rules of
// small records: scores, prices, summed stats, lessons and consumable amounts. Tests steer the
// game by replacing DataServices callbacks with lambdas over their own locals, and read the
// fixture's logs or the preferences to see side effects. The active game mode, the active
// difficulty and the consumable amounts are kept between calls, so the steps inside a test build
// on each other and cannot be reordered freely. Ids keeps the order of a list, which lets one
// comparison check both its content and its sorting.
class RegistryTest : public test::DataFixture {
protected:
    static std::vector<int> Ids(const ItemsStatsContainer::ItemList& list) {
        std::vector<int> ids;
        for (const ItemData* i : list) ids.push_back(i->itemId);
        return ids;
    }
};

TEST_F(RegistryTest, ItemLookups) {
    EXPECT_EQ(ItemsStatsContainer::GetItem(ItemType::Weapon, 4)->itemName, "Greatsword");
    // An unknown id and a type without items both give null in this overload.
    EXPECT_EQ(ItemsStatsContainer::GetItem(ItemType::Weapon, 99), nullptr);
    EXPECT_EQ(ItemsStatsContainer::GetItem(ItemType::Reserved10, 1), nullptr);
    // The fallback type is asked only when the first has no such id.
    EXPECT_EQ(ItemsStatsContainer::GetItem(ItemType::Ability, ItemType::Consumable, 1)->itemType,
              ItemType::Ability);
    EXPECT_EQ(ItemsStatsContainer::GetItem(ItemType::Ability, ItemType::Consumable, 101)->itemType,
              ItemType::Consumable);
    // No boots have id 102, so the lookup moves on to the consumables.
    EXPECT_EQ(ItemsStatsContainer::GetItem(ItemType::Boots, ItemType::Consumable, 102)->itemName,
              "Stamina Potion");
    // A first type without a list throws, although the fallback does hold id 102. The overload
    // with one type returns null for the same type.
    EXPECT_THROW(ItemsStatsContainer::GetItem(ItemType::Reserved10, ItemType::Consumable, 102),
                 std::out_of_range);
    EXPECT_THROW(ItemsStatsContainer::GetItemsOfType(ItemType::Reserved10), std::out_of_range);
    // Compares addresses: the caller gets the container's own list, not a copy.
    EXPECT_EQ(&ItemsStatsContainer::GetItemsOfType(ItemType::Consumable),
              &ItemsStatsContainer::GetInstance()->consumablesItems);
    EXPECT_EQ(ItemsStatsContainer::GetItemTypeData(ItemType::HeadCovering)->TranslatedName(), "Helmet");
    EXPECT_EQ(ItemsStatsContainer::GetItemsById(ItemType::Reserved11), nullptr);
    EXPECT_EQ(ItemsStatsContainer::GetInstance(), ItemsStatsContainer::GetInstance());
    // However many lookups ran before, just one container object exists.
    EXPECT_EQ(engine::FindObjectsOfType<ItemsStatsContainer>().size(), 1u);
}

TEST_F(RegistryTest, SortedItemsPerClassAndSlot) {
    using R = ItemsStatsContainer;
    // 15 stands before 14, which shows that the order does not come from the ids.
    EXPECT_EQ(Ids(R::GetSortedItemData(ItemType::Weapon, 1, 0)),
              (std::vector<int>{11, 12, 15, 14, 16}));  // by level
    EXPECT_EQ(Ids(R::GetSortedItemData(ItemType::Weapon, 1, 1)),
              (std::vector<int>{13}));  // the dagger: secondary only
    // Slot 3 still yields the body items, since the slot is not used to look up armour.
    EXPECT_EQ(Ids(R::GetSortedItemData(ItemType::Body, 0, 3)),
              (std::vector<int>{1, 2, 3}));  // armour reads index 0
    EXPECT_EQ(Ids(R::GetSortedItemData(ItemType::Consumable, 2, 0)), (std::vector<int>{101, 103}));
    EXPECT_TRUE(
        R::GetSortedItemData(ItemType::Weapon, 7, 0).empty());  // class past the arrays: not available
    EXPECT_TRUE(R::GetSortedItemData(ItemType::Weapon, 0, 9).empty());  // slot past the arrays
    // A negative class gives an empty list as well, rather than reading before the start of the
    // array.
    EXPECT_TRUE(R::GetSortedItemData(ItemType::Weapon, -1, 0).empty());
    // Classes 0 and 2 are asked on purpose: abilities do not depend on the class, so both calls
    // must return the same object.
    const auto& first = R::GetSortedItemData(ItemType::Ability, 0, 0);
    const auto& second = R::GetSortedItemData(ItemType::Ability, 2, 0);
    EXPECT_EQ(&first, &second);  // one shared list
    // Unlike a class or slot out of range, a type without items is an error here.
    EXPECT_THROW(R::GetSortedItemData(ItemType::Reserved12, 0, 0), std::out_of_range);

    // The first weapon would be open to everyone through availableForAll, but notUnlockable
    // outranks it. The third, id 3, has no such flag and joins the list.
    UseEditedContent("weapons.json", [](nlohmann::json& j) {
        j["wItems"][0]["notUnlockable"] = true;
        j["wItems"][0].erase("itemAvailability");
        j["wItems"][0]["availableForAll"] = true;
        j["wItems"][2]["availableForAll"] = true;
    });
    EXPECT_EQ(Ids(R::GetSortedItemData(ItemType::Weapon, 2, 3)),
              (std::vector<int>{23, 3}));  // 1 never listed
}

TEST_F(RegistryTest, ClassesAndModes) {
    // An id no class has falls back to the first class instead of null.
    EXPECT_EQ(ClassesDataContainer::GetClassData(-1), GameDatabase::Get().classes[0]);
    EXPECT_EQ(ClassesDataContainer::GetClassData(2)->TranslatedName(), "Sorcerer");
    EXPECT_EQ(ClassesDataContainer::GetClassData(2)->ActionsStaminaPriceMultiplier(),
              GameConstants::STAMINA_ACTION_PRICE_MULTIPLIER_WIZARD);
    // Pins the values a class record has before any content is read into it.
    const ClassData fresh;
    EXPECT_EQ(fresh.actorAiType, 2);
    EXPECT_TRUE(fresh.consumesAmmo);
    EXPECT_FLOAT_EQ(fresh.evadeRollChance + fresh.evadeParryChance + fresh.evadeMoveChance, 0.99f);

    // This answer is not kept: once a room exists, the next call still asks it.
    EXPECT_EQ(GameModeDataContainer::GetActiveGameMode(),
              GameDatabase::Get().defaultGameModeData);  // no room
    std::optional<int> roomMode = 3;
    int roomReads = 0;
    // The comma expression counts the read, then returns the mode, so roomReads shows how often
    // the service was really asked.
    DataServices::roomGameModeId = [&] { return ++roomReads, roomMode; };
    EXPECT_EQ(GameModeDataContainer::GetActiveGameMode()->id, 3);
    // Changing the room's mode now has no effect, because mode 3 was stored by the first
    // successful read.
    roomMode = 1;
    EXPECT_EQ(GameModeDataContainer::GetActiveGameMode()->id, 3);
    EXPECT_EQ(roomReads, 1);  // read once, then kept
    // An explicit choice replaces the mode taken from the room.
    GameModeDataContainer::SetActiveGameMode(4);
    EXPECT_EQ(GameModeDataContainer::GetActiveGameMode()->id, 4);
    // Emptied so that the comparison below sees the message of the next call alone.
    logs.clear();
    GameModeDataContainer::SetActiveGameMode(99);
    EXPECT_EQ(logs, std::vector<std::string>{"No game mode data exists with id 99 5"});
    // After an unknown id the active mode is the first one, not the 4 that was set before.
    EXPECT_EQ(GameModeDataContainer::GetActiveGameMode(), GameDatabase::Get().gameModes[0]);
    EXPECT_EQ(GameModeDataContainer::GetGameModeData(42)->id, 0);
}

TEST_F(RegistryTest, MaxScoreSaturatesInsteadOfWrapping) {
    GameModeData mode;
    mode.maxScore = 10;
    // Without the per-player type the number of players does not matter.
    EXPECT_EQ(mode.GetMaxScore(8), 10);
    mode.maxScoreType = MaxScoreType::PerPlayer;
    // 10 x 8 = 80 passes unchanged; 10 x 4000 = 40000 is held at 32767 and -40000 at -32768, the
    // limits of a signed 16-bit number.
    const std::pair<int, int> cases[] = {{8, 80}, {0, 0}, {4000, 32767}, {-4000, -32768}};
    for (const auto& [players, score] : cases) EXPECT_EQ(mode.GetMaxScore(players), score) << players;
}

TEST_F(RegistryTest, ScenesDifficultiesAndMissions) {
    const auto& scenes = GameDatabase::Get().scenes;
    // Both arenas play every mode; a scene that leaves one out answers by id.
    for (int mode = 0; mode < 5; ++mode) {
        EXPECT_TRUE(scenes[1]->IsGameModeSupported(mode)) << mode;
        EXPECT_TRUE(scenes[2]->IsGameModeSupported(mode)) << mode;
    }
    SceneData partial;
    // Only mode 2 is listed as unsupported, so any mode not listed counts as supported.
    partial.unsupportedGameModes = {GameDatabase::Get().gameModes[2]};
    EXPECT_FALSE(partial.IsGameModeSupported(2));
    EXPECT_TRUE(partial.IsGameModeSupported(1));
    EXPECT_EQ(partial.unsupportedMapSize(), 1u);
    const SceneData fresh;
    EXPECT_EQ(static_cast<int>(fresh.surfaceType), 2);
    EXPECT_EQ(fresh.maxPlayersSingleplayer, 12);
    EXPECT_EQ(fresh.maxPlayersMultiplayer, 8);

    // Before a difficulty is chosen there is none, so callers must expect null.
    EXPECT_EQ(DifficultyDataContainer::ActiveDifficulty(), nullptr);
    DifficultyDataContainer::SetActiveDifficulty(2);
    EXPECT_EQ(DifficultyDataContainer::ActiveDifficulty()->TranslatedName(), "Hard");
    // An unknown id keeps the previous difficulty, whereas an unknown game mode falls back to the
    // first mode.
    DifficultyDataContainer::SetActiveDifficulty(3);  // logged, unchanged
    EXPECT_EQ(DifficultyDataContainer::ActiveDifficulty()->id, 2);
    EXPECT_EQ(MissionDataContainer::GetActiveMission(), nullptr);
    // The mission points at the very scene object held in the scene list.
    EXPECT_EQ(GameDatabase::Get().missions[0]->sceneData, scenes[1]);
}

TEST_F(RegistryTest, PricesAndTwoHands) {
    float coefficient = 1;
    DataServices::priceCoefficient = [&] { return coefficient; };
    ItemData item;
    struct Case {
        int price;
        float coefficient;
        int expected;
    };
    // The coefficient acts as if held between 0.1 and 10: -2 and 0 both turn 100 into 10, and 1000
    // turns it into 1000. NaN counts as 1. A result of 12.5 becomes 12, and a free item stays
    // free.
    const Case cases[] = {
        {100, 1.25f, 125}, {10, 1.25f, 12},
        {0, 3, 0},         {30, 1, 30},
        {100, -2, 10},     {100, 0, 10},
        {100, 1000, 1000}, {100, std::numeric_limits<float>::quiet_NaN(), 100},
    };
    for (const auto& c : cases) {
        item.price = c.price;
        coefficient = c.coefficient;
        EXPECT_EQ(item.PriceFinal(), c.expected) << c.price << " x " << c.coefficient;
        // The base price ignores the coefficient.
        EXPECT_EQ(item.PriceBase(), c.price);
    }
    const auto* greatsword =
        dynamic_cast<const ItemDataWeapon*>(ItemsStatsContainer::GetItem(ItemType::Weapon, 4));
    // Two-handedness depends on the class: the same sword takes both hands for class 0 only, and a
    // class index of -1 simply answers false.
    EXPECT_TRUE(greatsword->IsTwoHandedForClass(0));
    for (int c : {-1, 1, 3}) EXPECT_FALSE(greatsword->IsTwoHandedForClass(c)) << c;

    StatsPackage pack;
    // A null item adds nothing, so an empty slot can be passed as it is.
    pack.AddItem(nullptr);
    ItemData a, b;
    a.damage = 7, b.damage = 5, a.weight = 1.5f, b.defenceFire = 3;
    pack.AddItem(&a);
    pack.AddItem(&b);
    // Sums both items, 7 + 5; the weight below comes from the first alone, as the second leaves it
    // at zero.
    EXPECT_FLOAT_EQ(pack.damage, 12.0f);
    EXPECT_FLOAT_EQ(pack.weight, 1.5f);
    EXPECT_EQ(pack.defenceFire, 3);
    pack.Clear();
    EXPECT_FLOAT_EQ(pack.damage, 0);
    const UserData u("a", "b", "c", "d");
    EXPECT_EQ(u.u + u.l + u.c + u.s, "abcd");
}

TEST_F(RegistryTest, TutorialLessonShowsOnceForGood) {
    std::vector<std::string> dialogs;
    // Joins the optional parts into one string with markers for an absent title or second button,
    // so one comparison also shows what was left out.
    DataServices::showDialog = [&](const auto& text, const auto& first, const auto& second,
                                   const auto& title) {
        dialogs.push_back(title.value_or("<untitled>") + "|" + text.value_or("") + "|" + first.value_or("") +
                          "|" + second.value_or("<none>"));
    };
    const auto* lesson = GameDatabase::Get().FindTutorialLesson("overweight");
    EXPECT_TRUE(lesson->ShowOnce("Heavy"));
    // The second call returns false and opens no dialog.
    EXPECT_FALSE(lesson->ShowOnce("Heavy"));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].substr(0, 36), "Heavy|Your equipment weighs more tha");
    EXPECT_EQ(dialogs[0].substr(dialogs[0].size() - 10), "|OK|<none>");
    // The mark is kept in the preferences, so it outlives the restart.
    Restart();
    EXPECT_FALSE(GameDatabase::Get().FindTutorialLesson("overweight")->ShowOnce());
    EXPECT_EQ(dialogs.size(), 1u);

    // The presence of the key decides, not its value, so even 0 means the lesson was shown.
    engine::Prefs::SetInt("TUTORIAL_SKILL_TREE_SHOWN", 0);  // any value counts as shown
    EXPECT_FALSE(GameDatabase::Get().FindTutorialLesson("skillTree")->ShowOnce());
    // The lesson is still marked and reported as shown, so it will not come up later.
    DataServices::showDialog = nullptr;  // no UI manager: still marked
    EXPECT_TRUE(GameDatabase::Get().FindTutorialLesson("consumables")->ShowOnce());
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(engine::Prefs::HasKey("TUTORIAL_CONSUMABLES_SHOWN"));
}

// Records the events in the order they arrive, as pairs of item id and new amount.
struct ConsumableListener {
    std::vector<std::pair<int, int>> got;
    void On(int id, int amount) { got.emplace_back(id, amount); }
};

TEST_F(RegistryTest, ConsumableAmounts) {
    int notices = 0;
    // The checks run inside the callback, so every notice is tested, including the one for a
    // change of zero.
    DataServices::showNotification = [&](int type, float value, const auto&, const auto&) {
        EXPECT_EQ(type, 13);
        EXPECT_EQ(value, 1.0f);
        ++notices;
    };
    ConsumableListener listener;
    EventsManager::AddConsumableChangedListener({&listener, &ConsumableListener::On});
    const auto& potion =
        dynamic_cast<const ItemDataAbility&>(*ItemsStatsContainer::GetItem(ItemType::Consumable, 101));
    const auto& ability =
        dynamic_cast<const ItemDataAbility&>(*ItemsStatsContainer::GetItem(ItemType::Ability, 1));
    EXPECT_EQ(ConsumablesContainer::LoadConsumableAmount(potion), 1);  // nothing is a consumable before Init
    // A leftover amount that Init must overwrite with the starting amount of 1, both in the store
    // and in the record.
    engine::Prefs::SetInt(potion.amauntKey, 7);

    ConsumablesContainer::Init();
    EXPECT_EQ(engine::Prefs::GetInt(potion.amauntKey), 1);
    EXPECT_EQ(potion.amaunt, 1);
    // Each row lists all events so far, and only the last row is compared. Starting at 1, the
    // amounts run 2, 1, 0, 0, -1: a change of zero still raises an event, and the amount may fall
    // below zero.
    const std::pair<int, std::vector<std::pair<int, int>>> steps[] = {
        {+1, {{101, 2}}},
        {-1, {{101, 2}, {101, 1}}},
        {-1, {{101, 2}, {101, 1}, {101, 0}}},
        {0, {{101, 2}, {101, 1}, {101, 0}, {101, 0}}},
        {-1, {{101, 2}, {101, 1}, {101, 0}, {101, 0}, {101, -1}}},
    };
    for (const auto& [change, events] : steps) ConsumablesContainer::AddConsumableAmount(potion, change);
    EXPECT_EQ(listener.got, steps[4].second);
    EXPECT_EQ(notices, 2);  // gains and zero changes only
    EXPECT_EQ(engine::Prefs::GetInt(potion.amauntKey), -1);

    // Changes the store behind the record's back: Get goes on answering -1 until Load copies the 4
    // into the record.
    engine::Prefs::SetInt(potion.amauntKey, 4);
    EXPECT_EQ(ConsumablesContainer::GetConsumableAmount(potion), -1);  // the record, not the store
    EXPECT_EQ(ConsumablesContainer::LoadConsumableAmount(potion), 4);
    EXPECT_EQ(potion.amaunt, 4);
    // A second Init leaves the 4 alone; only Reset brings the amount back to 1.
    ConsumablesContainer::Init();  // once per run
    EXPECT_EQ(potion.amaunt, 4);
    ConsumablesContainer::Reset();
    EXPECT_EQ(potion.amaunt, 1);
    EXPECT_EQ(listener.got.size(), 5u);                     // no event from Init or Reset
    // Adding to something that is no consumable is ignored: no event follows, and its amount reads
    // as 1.
    ConsumablesContainer::AddConsumableAmount(ability, 1);  // an ability, no consumable
    EXPECT_EQ(ConsumablesContainer::GetConsumableAmount(ability), 1);
    EXPECT_EQ(potion.amaunt, 1);
    EXPECT_EQ(listener.got.size(), 5u);
}

}  // namespace
}  // namespace VDR
