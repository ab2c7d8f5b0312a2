// Pick-ups on a floor with real physics: an enemy killed through its hit volumes drops them, they
// wait for the first scan, fly only to the local player's centre and hand their payload over;
// pooled pick-ups start each life clean.
#include <gmock/gmock.h>

#include <cmath>

#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/abilities/PotionColorAssigner.h"
#include "game/data/ConsumablesContainer.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "game/progress/PhysicsStaticManager.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "tests/game/loot/LootWorld.h"

namespace loottest {
namespace {

class LootPickUp : public LootWorld {
protected:
    static Vector3 Center(ActorData& a) { return a.components->centerPoint->position(); }
    static const ItemDataAbility& Potion(int id) { return *LootSpawner::ConsumableById(id); }
    static int Bottles(LootConsumable& loot) {
        return static_cast<int>(
            loot.gameObject()->GetComponentsInChildren<PotionColorAssigner>(false).size());
    }
};

TEST_F(LootPickUp, AKilledEnemysPickUpsLandWaitFlyToTheLocalPlayerAndHandOver) {
    ActorData* npc = Spawn("ActorNpcEnemy", {0, 0, 0}, kEnemy, kEnemyTeam);
    ActorData* me = LocalArcher({0, 0, 12});  // out of reach while they land
    Frames(5);
    LootSpawner& spawner = *npc->components->lootSpawner;
    spawner.consumablesSpawnChance = 1;
    spawner.maxConsumablesSpawnAmount = 2;  // always one
    spawner.itemsSpawnChance = 1;
    spawner.maxItemsSpawnAmount = 2;  // one attempt
    spawner.ammoSpawnChance = 1;
    Weapon* bow = Ranged(*me);
    ASSERT_NE(bow, nullptr);
    bow->SetAmmo(0);
    // The player carries every potion the enemy may drop, so the drawn one's uses show.
    std::vector<int> uses;
    for (int id : {101, 102, 103})
        uses.push_back(me->components->abilitiesManager->GetAbility(id, true)->charges);
    const int balance = PhysicsStaticManager::Instance()->GetBalance();
    const int value = npc->GetLootValue(LootManager::CurrentClassLevel());
    ASSERT_GE(value, 1);

    // A seed whose item draw is one the player does not own yet (an owned one spends the attempt).
    engine::Random::InitState(6);
    Hit(*npc, "Body", 1e6f, kLocal, 0, me->actorId);
    ASSERT_TRUE(Root(*npc).isDead());
    const auto coins = Active<LootCur>();
    const auto potions = Active<LootConsumable>();
    const auto items = Active<LootItem>();
    const auto ammo = Active<LootAmmo>();
    ASSERT_EQ(potions.size(), 1u);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(ammo.size(), 1u);
    ASSERT_FALSE(coins.empty());
    int coinTotal = 0;
    for (LootCur* c : coins) coinTotal += c->amount;
    EXPECT_EQ(coinTotal, value);
    const ItemDataAbility* potion = potions[0]->consumable;
    const ItemData* item = items[0]->item;
    ASSERT_NE(potion, nullptr);
    ASSERT_NE(item, nullptr);
    const int amount = ammo[0]->amount();
    EXPECT_EQ(amount, LootSpawner::AmmoAmount(me->GetHealthMax(), 1));
    EXPECT_EQ(LootAmmo::AmmoOnGround(), amount);
    // Thrown from the body; the ammunition only falls.
    EXPECT_GT(potions[0]->lootRigidbody->velocity().magnitude(), 0.1f);
    EXPECT_LT(ammo[0]->lootRigidbody->velocity().magnitude(), 1e-4f);
    const int stock = ConsumablesContainer::GetConsumableAmount(*potion);
    ASSERT_LT(stock, GameConstants::MAX_CONSUMABLES);

    // Landed and waiting, their lives running down.
    Frames(100);
    for (Loot* l : std::vector<Loot*>{potions[0], items[0], ammo[0], coins[0]}) {
        EXPECT_FALSE(l->IsFlying());
        EXPECT_LT(l->lootTransform->position().y, 0.5f);
        EXPECT_LT(l->LifeLeft(), l->lifetime - 1.9f);
    }
    // The player walks up: they fly to its centre and hand over.
    me->actorTransform->SetPosition(potions[0]->lootTransform->position() + Vector3{1, 0, 0});
    ASSERT_GE(FramesUntil([] { return Active<Loot>().empty(); }, 200), 0);

    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), balance + value);
    ASSERT_FALSE(Notices(3).empty());
    EXPECT_FLOAT_EQ(Notices(3).back().value, static_cast<float>(coins.back()->amount));
    EXPECT_EQ(ConsumablesContainer::GetConsumableAmount(*potion), stock + 1);
    for (int id : {101, 102, 103})
        EXPECT_EQ(me->components->abilitiesManager->GetAbility(id, false)->charges,
                  uses[static_cast<size_t>(id - 101)] + (id == potion->itemId ? 1 : 0))
            << id;
    EXPECT_EQ(ItemsUnlocksContainer::GetInstance()->GetItemLevel(item->itemType, item->itemId), 2);
    EXPECT_EQ(bow->GetAmmo(), std::min(bow->maxAmmoCount(), amount));
    EXPECT_EQ(LootAmmo::AmmoOnGround(), 0);
    std::vector<float> received;
    for (const auto& p : Notices(13)) received.push_back(p.value);
    // One unit of the potion, the unlocked item, the ammunition that fitted.
    EXPECT_THAT(received, ::testing::UnorderedElementsAre(1.0f, 0.0f, static_cast<float>(amount)));
}

TEST_F(LootPickUp, OnlyTheLocalPlayerDrawsAPickUpAfterTheFirstScanAndReachCountsItsBody) {
    ActorData* me = LocalArcher({0, 0, 0});
    ActorData* bot = Spawn("ActorBot", {30, 0, 0}, 12, 1);
    Frames(5);
    // A bot standing on a pick-up never draws it.
    LootCur* onBot = Take<LootCur>(Manager().currencyLootTemplate, Center(*bot));
    Frames(150);
    EXPECT_FALSE(onBot->IsFlying());
    EXPECT_TRUE(onBot->isActiveAndEnabled());

    // At the local player's feet: untaken before the first scan, about 0.7 s after it appeared.
    LootCur* atFeet = Take<LootCur>(Manager().currencyLootTemplate, Center(*me));
    Frames(34);
    EXPECT_FALSE(atFeet->IsFlying());
    EXPECT_GE(FramesUntil([&] { return atFeet->IsFlying(); }, 10), 0);
    EXPECT_EQ(atFeet->Collector(), me);
    Frames(50);
    EXPECT_FALSE(atFeet->isActiveAndEnabled());

    // Reach is measured from the centre less the body's radius: held level with the centre, a
    // pick-up whose sphere touches the body is drawn only when the radius is counted.
    LootCur* level = Take<LootCur>(Manager().currencyLootTemplate, {0, 0.2f, 20});
    level->lootRigidbody->isKinematic = true;
    const float reach = level->lootTrigger->radius();
    const float radius = me->colliderRadius;
    ASSERT_GT(radius, 0.1f);
    const Vector3 c = Center(*me);
    level->lootTransform->SetPosition(c + Vector3{reach + radius - 0.05f, 0, 0});
    me->colliderRadius = 0;
    Frames(60);
    EXPECT_FALSE(level->IsFlying());
    me->colliderRadius = radius;
    EXPECT_GE(FramesUntil([&] { return level->IsFlying(); }, 15), 0);
}

TEST_F(LootPickUp, FlightKeepsTheLifeAndAnUntakenPickUpExpiresBackIntoItsPool) {
    ActorData* me = LocalArcher({0, 0, 0});
    Frames(5);
    // Too short a life to ever scan: it goes back to its pool untaken.
    LootCur* brief = Take<LootCur>(Manager().currencyLootTemplate, Center(*me) + Vector3{0, 0, 1});
    brief->lifetime = 0.5f;
    brief->Activate();
    const int balance = PhysicsStaticManager::Instance()->GetBalance();
    Frames(30);
    EXPECT_FALSE(brief->isActiveAndEnabled());
    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), balance);
    // The pool hands the same object out again, with a fresh life and nothing of the last one.
    LootCur* again = Take<LootCur>(Manager().currencyLootTemplate, {0, 0.2f, 2});
    EXPECT_EQ(again, brief);
    EXPECT_FLOAT_EQ(again->LifeLeft(), again->lifetime);
    EXPECT_EQ(again->amount, 0);
    EXPECT_TRUE(again->lootCollider->enabled());
    EXPECT_FALSE(again->lootRigidbody->isKinematic);

    // A slow flight that outlasts the life still arrives: the life waits while it flies.
    again->lifetime = 1.0f;
    again->speed = 1.0f;
    again->amount = 4;
    again->Activate();
    again->amount = 4;
    ASSERT_GE(FramesUntil([&] { return again->IsFlying(); }, 60), 0);
    const float left = again->LifeLeft();
    ASSERT_GT(FramesUntil([&] { return !again->isActiveAndEnabled(); }, 400), 50);
    EXPECT_FLOAT_EQ(again->LifeLeft(), left);
    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), balance + 4);

    // Nothing to pay is the wallet's other notice, and the balance stays.
    LootCur* nothing = Take<LootCur>(Manager().currencyLootTemplate, Center(*me));
    ASSERT_GE(FramesUntil([&] { return !nothing->isActiveAndEnabled(); }, 120), 0);
    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), balance + 4);
    ASSERT_EQ(Notices(2).size(), 1u);
    EXPECT_FLOAT_EQ(Notices(2)[0].value, 0);

    // Fast pick-ups arrive in a bounded number of frames at 60 Hz instead of swinging around.
    LootCur* fast = Take<LootCur>(Manager().currencyLootTemplate, Center(*me) + Vector3{0, 0, 1.5f});
    fast->speed = 200;
    int frames = 0;
    for (; frames < 200 && fast->isActiveAndEnabled(); ++frames) engine::Runtime::StepFrames(1, 1.0 / 60);
    EXPECT_LT(frames, 60);
    EXPECT_FALSE(fast->isActiveAndEnabled());
}

TEST_F(LootPickUp, APotionUsedTwiceShowsOneBottleInTheSecondColourAndStopsAtTheMostHeld) {
    ActorData* me = LocalArcher({0, 0, 0});
    Frames(5);
    const ItemDataAbility& first = Potion(101);
    const ItemDataAbility& second = Potion(102);
    const auto* secondPotion = dynamic_cast<const ItemDataAbilityPotion*>(&second);
    ASSERT_NE(secondPotion, nullptr);
    LootConsumable* loot = Take<LootConsumable>(Manager().consumableLootTemplate, {0, 0.2f, 30});
    loot->Setup(first);
    EXPECT_EQ(Bottles(*loot), 1);
    ObjectPoolExtensions::Recycle(loot->gameObject());
    LootConsumable* reused = Take<LootConsumable>(Manager().consumableLootTemplate, Center(*me));
    ASSERT_EQ(reused, loot);
    EXPECT_EQ(reused->consumable, nullptr);
    reused->Setup(second);
    Frames(1);
    ASSERT_EQ(Bottles(*reused), 1);
    EXPECT_EQ(reused->colorAssigner.TryGet(), reused->GetComponentInChildren<PotionColorAssigner>());
    EXPECT_EQ(reused->GetComponentInChildren<PotionColorAssigner>()->assignedColor,
              secondPotion->bottleColor);
    const int firstStock = ConsumablesContainer::GetConsumableAmount(first);
    const int secondStock = ConsumablesContainer::GetConsumableAmount(second);
    ASSERT_GE(FramesUntil([&] { return !reused->isActiveAndEnabled(); }, 120), 0);
    EXPECT_EQ(ConsumablesContainer::GetConsumableAmount(first), firstStock);
    EXPECT_EQ(ConsumablesContainer::GetConsumableAmount(second), secondStock + 1);
    EXPECT_EQ(reused->bottle.TryGet(), nullptr);

    // Two in flight at a stock of 4: the second unit has no room left and is dropped.
    ConsumablesContainer::SetConsumableAmount(first, GameConstants::MAX_CONSUMABLES - 1);
    LootConsumable* a = Take<LootConsumable>(Manager().consumableLootTemplate, Center(*me));
    LootConsumable* b = Take<LootConsumable>(Manager().consumableLootTemplate, Center(*me));
    a->Setup(first);
    b->Setup(first);
    ASSERT_GE(FramesUntil([&] { return a->IsFlying() && b->IsFlying(); }, 60), 0);
    ASSERT_GE(FramesUntil([&] { return !a->isActiveAndEnabled() && !b->isActiveAndEnabled(); }, 120), 0);
    EXPECT_EQ(ConsumablesContainer::GetConsumableAmount(first), GameConstants::MAX_CONSUMABLES);
    // At the most held a potion lies untaken; one launched without a potion is never taken.
    LootConsumable* full = Take<LootConsumable>(Manager().consumableLootTemplate, Center(*me));
    full->Setup(first);
    LootConsumable* empty = Take<LootConsumable>(Manager().consumableLootTemplate, Center(*me));
    Frames(60);
    EXPECT_FALSE(full->IsFlying());
    EXPECT_FALSE(empty->IsFlying());
    EXPECT_EQ(Bottles(*empty), 0);
}

TEST_F(LootPickUp, AmmunitionFillsTheRangedWeaponAndTheGroundTotalFollowsEveryPickUp) {
    ActorData* me = LocalArcher({0, 0, 0});
    Frames(5);
    Weapon* bow = Ranged(*me);
    ASSERT_NE(bow, nullptr);
    ASSERT_EQ(bow->maxAmmoCount(), 20);
    struct Case {
        int max, missing, amount;
        bool fillsInFlight;
        int shown;
    };
    // The shipped crossbow holds 20; a weapon set up to start with 25 holds 50, room for a whole
    // pick-up of 20 with 30 missing.
    for (const Case c : {Case{50, 30, 20, false, 20}, Case{20, 20, 15, false, 15}, Case{20, 5, 20, false, 5},
                         Case{20, 10, 20, true, 0}}) {
        if (bow->maxAmmoCount() != c.max) {
            bow->startAmmo = c.max / 2;
            bow->Setup(*me->components, bow->item(), bow->hand());
            ASSERT_EQ(bow->maxAmmoCount(), c.max);
        }
        const int max = c.max;
        notices->panels.clear();
        bow->SetAmmo(max - c.missing);
        LootAmmo* loot = Take<LootAmmo>(Manager().ammoLootTemplate, Center(*me));
        loot->SetAmount(c.amount);
        ASSERT_GE(FramesUntil([&] { return loot->IsFlying(); }, 60), 0);
        if (c.fillsInFlight) bow->SetAmmo(max);
        ASSERT_GE(FramesUntil([&] { return !loot->isActiveAndEnabled(); }, 120), 0);
        EXPECT_EQ(bow->GetAmmo(), std::min(max, max - c.missing + c.amount)) << c.missing;
        ASSERT_EQ(Notices(13).size(), 1u) << c.missing;
        EXPECT_FLOAT_EQ(Notices(13)[0].value, static_cast<float>(c.shown)) << c.missing;
        EXPECT_FALSE(Notices(13)[0].text.empty());
        EXPECT_FALSE(Notices(13)[0].icon.empty());
    }
    // A full weapon never draws ammunition.
    ASSERT_EQ(bow->GetAmmo(), bow->maxAmmoCount());
    LootAmmo* ignored = Take<LootAmmo>(Manager().ammoLootTemplate, Center(*me));
    ignored->SetAmount(5);
    Frames(60);
    EXPECT_FALSE(ignored->IsFlying());
    ObjectPoolExtensions::Recycle(ignored->gameObject());
    EXPECT_EQ(LootAmmo::AmmoOnGround(), 0);

    // 12 + 8 on the ground; one taken, one expired, and the reused one starts at 0.
    bow->SetAmmo(0);
    LootAmmo* taken = Take<LootAmmo>(Manager().ammoLootTemplate, Center(*me));
    LootAmmo* lying = Take<LootAmmo>(Manager().ammoLootTemplate, {0, 0.2f, 40});
    taken->SetAmount(12);
    lying->SetAmount(8);
    EXPECT_EQ(LootAmmo::AmmoOnGround(), 20);
    ASSERT_GE(FramesUntil([&] { return !taken->isActiveAndEnabled(); }, 120), 0);
    EXPECT_EQ(LootAmmo::AmmoOnGround(), 8);
    ASSERT_GE(FramesUntil([&] { return !lying->isActiveAndEnabled(); }, 2000), 0);
    EXPECT_EQ(LootAmmo::AmmoOnGround(), 0);
    LootAmmo* reused = Take<LootAmmo>(Manager().ammoLootTemplate, {0, 0.2f, 40});
    EXPECT_EQ(reused->amount(), 0);
    EXPECT_EQ(LootAmmo::AmmoOnGround(), 0);
    reused->SetAmount(6);
    reused->SetAmount(4);
    EXPECT_EQ(LootAmmo::AmmoOnGround(), 4);
    reused->SetAmount(-3);  // no negative amount, and the total never below 0
    EXPECT_EQ(reused->amount(), 0);
    EXPECT_EQ(LootAmmo::AmmoOnGround(), 0);
}

}  // namespace
}  // namespace loottest
