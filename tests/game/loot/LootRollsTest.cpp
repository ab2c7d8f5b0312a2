// The spawner's rolls: counts, currency piles, ammunition amounts and cap, the chance test, the
// drop list's level window, and a bot killer's direct gift.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/data/ItemData.h"
#include "game/data/ItemTypeData.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "game/progress/LightBakingManager.h"
#include "platform/engine/math/Random.h"
#include "tests/game/loot/LootWorld.h"

namespace loottest {
namespace {

// These tests check the loot rolls at two levels: the static formulas are called directly with
// fixed inputs, and whole spawns run through SpawnLoot, after which the pick-ups live in the scene
// are counted. A spawn case sets the fields it needs on a BareSpawner, spawns, and reads the
// result with Active. Pick-ups stay in the scene until recycled, so a case that counts after an
// earlier spawn has to clear that spawn's drops first. The drop list and the class level belong to
// shared managers rather than to a spawner. The last test goes through a real kill instead and
// reads the gain from the bot's own weapon and ability.
class LootRolls : public LootWorld {
protected:
    // A spawner on a bare object: no actor of its own, so it adds no currency, and no chance but
    // the ones a case sets.
    LootSpawner& BareSpawner() {
        auto* s = GameObject::Create("Spawner")->AddComponent<LootSpawner>();
        s->ammoSpawnChance = 0;
        return *s;
    }
    static void RecycleAll() {
        for (Loot* l : Active<LootCur>()) ObjectPoolExtensions::Recycle(l->gameObject());
        for (Loot* l : Active<LootItem>()) ObjectPoolExtensions::Recycle(l->gameObject());
        for (Loot* l : Active<LootConsumable>()) ObjectPoolExtensions::Recycle(l->gameObject());
        for (Loot* l : Active<LootAmmo>()) ObjectPoolExtensions::Recycle(l->gameObject());
        Frames(1);
    }
    // Works out the expected drop list straight from the item records, so the manager's list is
    // compared with a separate calculation. The window is inclusive at both ends: level 49 takes
    // requirements 44 to 54. Null types and null items are skipped, and a type counts only if the
    // unlocks container tracks it.
    static std::vector<const ItemData*> WindowOf(int level) {
        std::vector<const ItemData*> out;
        for (const ItemTypeData* type : ItemsStatsContainer::GetInstance()->itemTypeRecords) {
            const bool tracked = std::any_of(std::begin(ItemsUnlocksContainer::kTrackedTypes),
                                             std::end(ItemsUnlocksContainer::kTrackedTypes),
                                             [&](const auto& t) { return type && t.type == type->itemType; });
            if (!tracked) continue;
            for (const ItemData* item : ItemsStatsContainer::GetItemsOfType(type->itemType))
                if (item && !item->notUnlockable && std::abs(item->levelRequirement - level) <= 5)
                    out.push_back(item);
        }
        return out;
    }
};

TEST_F(LootRolls, CountsForEveryDrawAndMaximum) {
    // The row index is the maximum and the position in the row is the draw less one, so row 6 says
    // that draws 1 to 5 give 1, 2, 2, 3, 5. Empty rows have no exact values to compare; 7 and 9
    // still go through the order and range checks below.
    const std::vector<std::vector<int>> expected = {{},
                                                    {},
                                                    {1},
                                                    {1, 2},
                                                    {1, 2, 3},
                                                    {1, 2, 3, 4},
                                                    {1, 2, 2, 3, 5},
                                                    {},
                                                    {1, 2, 2, 3, 4, 5, 6},
                                                    {},
                                                    {1, 1, 2, 3, 4, 5, 6, 7, 8}};
    for (int max = 2; max <= 10; ++max) {
        std::vector<int> got;
        for (int r = 1; r < max; ++r) got.push_back(LootSpawner::RollCountFor(max, r, 1.25f, 0.7f));
        if (!expected[static_cast<size_t>(max)].empty())
            EXPECT_EQ(got, expected[static_cast<size_t>(max)]) << max;
        // A higher draw may repeat a count but never lowers it, and the count stays from 1 to one
        // below the maximum.
        EXPECT_TRUE(std::is_sorted(got.begin(), got.end())) << max;
        EXPECT_GE(got.front(), 1) << max;
        EXPECT_LT(got.back(), max) << max;
    }
    // Maximums of 1 or less come back unchanged, negative ones included. A maximum of 2 leaves 1
    // as the only draw, so its random roll has a single possible result.
    for (int max : {-3, 0, 1}) EXPECT_EQ(LootSpawner::RollCount(max, 1.25f, 0.7f), max);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(LootSpawner::RollCount(2, 1.25f, 0.7f), 1);
}

TEST_F(LootRolls, CurrencyComesInPilesOfAtMostTwoHundredAndFiveAtMost) {
    LootSpawner& spawner = BareSpawner();
    struct Case {
        int pending;
        std::vector<int> piles;
        int left;
    };
    // Piles are listed in ascending order to match the sort below: 450 splits into 200, 200 and
    // 50. With 1003 the five full piles take 1000 and the remaining 3 stay pending instead of
    // making a sixth pile.
    for (const Case& c : {Case{450, {50, 200, 200}, 0}, Case{1000, {200, 200, 200, 200, 200}, 0},
                          Case{1003, {200, 200, 200, 200, 200}, 3}, Case{1, {1}, 0}, Case{0, {}, 0}}) {
        spawner.SetPendingCurrency(c.pending);
        spawner.SpawnLoot(1, 0);
        std::vector<int> piles;
        for (LootCur* cur : Active<LootCur>()) piles.push_back(cur->amount);
        std::sort(piles.begin(), piles.end());
        EXPECT_EQ(piles, c.piles) << c.pending;
        EXPECT_EQ(spawner.PendingCurrency(), c.left) << c.pending;
        // Without this the next case would count these piles as its own.
        RecycleAll();
    }
}

TEST_F(LootRolls, TheChanceTestScalesTheDrawByTheShare) {
    struct Case {
        float chance, share;
    };
    for (const Case c : {Case{0.3f, 1}, Case{0.3f, 0.5f}, Case{0.5f, 0.5f}, Case{0, 1}, Case{1, 1}}) {
        // Both passes start from the same seed, so draw i is the same number in each. This also
        // holds PassesChance to one draw per call: an extra or a skipped draw would shift all
        // later results against the expected list.
        engine::Random::InitState(1234);
        std::vector<bool> want;
        // With chance 0.3 and share 0.5, a draw of 0.5 scales to 0.25 and passes, while 0.8 scales
        // to 0.4 and fails. A smaller share therefore makes passing more likely.
        for (int i = 0; i < 200; ++i) want.push_back(!(engine::Random::value() * c.share > c.chance));
        engine::Random::InitState(1234);
        int passed = 0;
        for (int i = 0; i < 200; ++i) {
            const bool p = LootSpawner::PassesChance(c.chance, c.share);
            EXPECT_EQ(p, want[static_cast<size_t>(i)]) << c.chance << " " << c.share << " #" << i;
            passed += p;
        }
        // A chance at or above the share always passes; 0 practically never does.
        if (c.chance >= c.share) EXPECT_EQ(passed, 200);
        // At chance 0 only a draw of exactly 0 could pass, and the fixed seed keeps this check
        // repeatable.
        if (c.chance == 0) EXPECT_EQ(passed, 0);
    }
}

TEST_F(LootRolls, AmmunitionFollowsTheLocalPlayersHealthAndStopsAboveFiftyAround) {
    struct Case {
        float health, share;
        int amount;
    };
    // In these cases the amount stays between 5 and 20: 900 health stops at 20, and a quarter
    // share of 300 gives 5. NaN health has to give the lower bound and infinity the upper one.
    for (const Case c : {Case{300, 1, 10}, Case{300, 0.25f, 5}, Case{900, 1, 20}, Case{0, 1, 5},
                         Case{std::numeric_limits<float>::quiet_NaN(), 1, 5},
                         Case{std::numeric_limits<float>::infinity(), 1, 20}})
        EXPECT_EQ(LootSpawner::AmmoAmount(c.health, c.share), c.amount) << c.health << " " << c.share;

    ActorData* me = LocalArcher({0, 0, 0});
    Frames(5);
    Weapon* bow = Ranged(*me);
    LootSpawner& spawner = BareSpawner();
    spawner.ammoSpawnChance = 1;
    bow->SetAmmo(bow->maxAmmoCount());
    LootAmmo* lying = Take<LootAmmo>(Manager().ammoLootTemplate, {0, 0.2f, 40});
    struct Cap {
        int onGround;
        bool drops;
    };
    // The limit is on the bow's ammunition plus what lies on the ground. With 20 in the bow, 31 on
    // the ground makes 51 and blocks the drop, while 30 makes exactly 50 and allows it. The
    // blocked case must come first, because the allowed one leaves a second pick-up that would
    // upset the count.
    for (const Cap c : {Cap{50 - bow->GetAmmo() + 1, false}, Cap{50 - bow->GetAmmo(), true}}) {
        lying->SetAmount(c.onGround);
        spawner.SpawnLoot(1, 0);
        EXPECT_EQ(Active<LootAmmo>().size(), c.drops ? 2u : 1u) << bow->GetAmmo() + c.onGround;
    }
    // A class that spends no ammunition gets none.
    RecycleAll();
    EquipmentSetsContainer::GetCurrentSet().cl = 0;
    spawner.SpawnLoot(1, 0);
    EXPECT_TRUE(Active<LootAmmo>().empty());
}

TEST_F(LootRolls, TheDropListHoldsTheItemsWithinFiveLevelsAndFollowsOnlyALevelChange) {
    LightBakingManager& levels = *LightBakingManager::Instance();
    const int cl = LootManager::CurrentClassId();
    levels.SetClassXp(cl, 0, false);
    for (int level : {0, 49}) {
        levels.RaiseClassToLevel(cl, level);
        ASSERT_EQ(LootManager::CurrentClassLevel(), level);
        LootManager::RebuildDropList();
        EXPECT_EQ(LootManager::DropListLevel(), level);
        // Compared without regard to order, since only the contents of the window matter here.
        EXPECT_THAT(LootManager::DropItems(), ::testing::UnorderedElementsAreArray(WindowOf(level))) << level;
        for (const ItemData* item : LootManager::DropItems()) {
            EXPECT_FALSE(item->notUnlockable);
            EXPECT_LE(std::abs(item->levelRequirement - level), 5);
        }
    }
    // A level that did not change rebuilds nothing.
    const auto before = LootManager::DropItems();
    LootManager::RebuildDropList();
    EXPECT_EQ(LootManager::DropItems(), before);
    EXPECT_EQ(LootManager::DropListLevel(), 49);
    // Dropping the experience lowers the class level but does not touch the list, which keeps
    // level 49 until something asks for a rebuild.
    levels.SetClassXp(cl, 0, false);
    EXPECT_EQ(LootManager::DropListLevel(), 49);  // until the next spawn asks
}

TEST_F(LootRolls, AnOwnedItemUsesUpItsAttempt) {
    LootManager::RebuildDropList();
    // An empty list would let the final check pass without testing anything.
    ASSERT_FALSE(LootManager::DropItems().empty());
    LootSpawner& spawner = BareSpawner();
    spawner.itemsSpawnChance = 1;
    spawner.maxItemsSpawnAmount = 2;  // one attempt
    // With every item of the list unlocked, whichever one an attempt lands on is already owned, so
    // none of the twenty spawns may leave an item on the ground.
    for (const ItemData* item : LootManager::DropItems())
        ItemsUnlocksContainer::UnlockItem(item->itemType, item->itemId);
    for (int i = 0; i < 20; ++i) spawner.SpawnLoot(1, 0);
    EXPECT_TRUE(Active<LootItem>().empty());
}

TEST_F(LootRolls, ABotThisClientRunsTakesItsLootDirectlyAndAnEmptyEntryBreaksNothing) {
    ActorData* bot = Spawn("ActorBot", {0, 0, 0}, GameConstants::BOT_PLAYER_ID, 1);
    std::vector<ActorData*> npcs;
    for (int i = 0; i < 4; ++i)
        npcs.push_back(Spawn("ActorNpcEnemy", {6.0f + 3 * i, 0, 0}, kEnemy, kEnemyTeam));
    Frames(3);
    Weapon* bow = Ranged(*bot);
    Ability* potion = bot->components->abilitiesManager->GetAbility(101, true);
    ASSERT_NE(potion, nullptr);
    const int charges = potion->charges;
    for (ActorData* npc : npcs) {
        LootSpawner& spawner = *npc->components->lootSpawner;
        // Only the middle entry is a real consumable, and its id matches the ability fetched
        // above. The zeros on both sides are the empty entries that must do no harm.
        spawner.consumables = {0, 101, 0};
        spawner.Initialize(*npc->components);
        spawner.consumablesSpawnChance = 2;  // a bot gets half of it: always
        spawner.maxConsumablesSpawnAmount = 20;
        spawner.ammoSpawnChance = 2;
        // Emptied before each kill, so the count read afterwards is this kill's gift alone and not
        // a sum over several NPCs.
        bow->SetAmmo(0);
        Hit(*npc, "Body", 1e6f, GameConstants::BOT_PLAYER_ID, 1, bot->actorId);
        ASSERT_TRUE(Root(*npc).isDead());
        // Each NPC has its own spawner, so the counter has to read 1 on every one of them.
        EXPECT_EQ(spawner.killerLootGiven, 1);
        // The ammunition follows the dead actor's health, not the bot's.
        EXPECT_EQ(bow->GetAmmo(),
                  std::min(bow->maxAmmoCount(), LootSpawner::AmmoAmount(npc->GetHealthMax(), 1)));
    }
    // Checked once over all four kills, so a single kill that adds no charge does not fail the
    // test.
    EXPECT_GT(potion->charges, charges);
    // The bot received its share directly, so no coins, consumables or ammunition may be lying in
    // the scene as well.
    EXPECT_TRUE(Active<LootCur>().empty());
    EXPECT_TRUE(Active<LootConsumable>().empty());
    EXPECT_TRUE(Active<LootAmmo>().empty());
}

}  // namespace
}  // namespace loottest
