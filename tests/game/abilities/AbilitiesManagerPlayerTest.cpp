// The player and NPC forms of the ability manager on real characters: slots from the equipment
// set and class, consumables and their stored counts, the on-screen buttons (and none headless),
// and NPC skill stages.
#include "tests/game/abilities/AbilityKit.h"
#include "tests/game/actor/ActorTest.h"

#include "game/actor/EquipmentSet.h"
#include "game/combat/abilities/ActorAbilitiesManagerNPC.h"
#include "game/combat/abilities/ActorAbilitiesManagerPlayer.h"
#include "game/data/ClassData.h"
#include "game/data/ClassesDataContainer.h"
#include "game/data/ConsumablesContainer.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/ui/input/InputManager.h"

namespace abilitytest {
namespace {

using namespace actortest;

class PlayerAbilities : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
    }
    // A player's character (not yet started) with this class and these slot choices.
    ActorData& Player(int cl, std::int32_t s0, std::int32_t s1, std::int32_t s2, bool playerControlled) {
        ActorData* p = Spawn("ActorPlayer", {3.0f * float(spawned++), 0, 0}, 7, 0);
        p->equipmentSet = std::make_shared<EquipmentSet>();
        p->equipmentSet->cl = cl, p->equipmentSet->s0 = s0, p->equipmentSet->s1 = s1,
        p->equipmentSet->s2 = s2;
        p->actor->playerControlledOnStart = playerControlled;
        return *p;
    }
    static ActorAbilitiesManagerPlayer& M(ActorData& a) {
        return dynamic_cast<ActorAbilitiesManagerPlayer&>(*a.components->abilitiesManager);
    }
    static InputManager& Controls(int abilityButtons, int consumableButtons) {
        GameObject* go = GameObject::Create("Controls");
        go->SetActive(false);  // the rows are set before the manager wakes, as a scene sets them
        auto* input = go->AddComponent<InputManager>();
        for (auto [row, n] : {std::pair{&input->abilityButtons, abilityButtons},
                              {&input->consumableButtons, consumableButtons}})
            for (int i = 0; i < n; ++i) {
                GameObject* button = GameObject::Create("Button");
                button->transform()->SetParent(go->transform());
                row->push_back(button->AddComponent<ButtonAbility>());
            }
        go->SetActive(true);
        return *input;
    }
    static const ItemDataAbility& Shipped(ItemType type, int id) {
        return dynamic_cast<const ItemDataAbility&>(*ItemsStatsContainer::GetItem(type, id));
    }
    static const ItemDataAbility& Consumable(int id) { return Shipped(ItemType::Consumable, id); }
    AbilityKit kit;
    int spawned = 0;
};

// Choices that name no ability item leave their slot empty; slot 0 then takes the class default.
TEST_F(PlayerAbilities, SlotsComeFromTheEquipmentSetAndSlotZeroFallsBackToTheClassDefault) {
    for (int cl : {0, 1, 2}) {
        const ItemDataAbility* def = ClassesDataContainer::GetClassData(cl)->DefaultSkill_0();
        ASSERT_NE(def, nullptr) << cl;
        ActorData& p = Player(cl, 9999, 3, -1, false);
        Frames(1);
        EXPECT_EQ(M(p).abilitiesInSlots, (std::vector<std::int32_t>{def->itemId, 3, 0})) << cl;
    }
    // A choice for slot 0 is kept; slots 1 and 2 get no default.
    ActorData& chosen = Player(0, 2, -1, -1, false);
    Frames(1);
    EXPECT_EQ(M(chosen).abilitiesInSlots, (std::vector<std::int32_t>{2, 0, 0}));
}

// The same potion in consumable slots 0 and 2 is one ability, bound to button 0 only; the ability
// buttons show the slots' abilities and hide an empty slot's.
TEST_F(PlayerAbilities, APotionInTwoSlotsBindsTheFirstButtonOnly) {
    InputManager& input = Controls(3, 3);
    ActorData& p = Player(0, -1, -1, -1, false);
    M(p).consumablesInSlots = {102, 0, 102};
    Ability& potion = AbilityKit::Give(p, Consumable(102));
    Ability& skill = AbilityKit::Give(p, Shipped(ItemType::Ability, 3));
    Frames(1);
    M(p).abilitiesInSlots = {3, 0, 0};
    M(p).BindAbilityButtons();
    EXPECT_EQ(input.consumableButtons[0]->ability, &potion);
    EXPECT_TRUE(input.consumableButtons[0]->gameObject()->activeSelf());
    EXPECT_EQ(input.consumableButtons[1]->ability, nullptr);
    EXPECT_EQ(input.consumableButtons[2]->ability, nullptr);
    EXPECT_TRUE(input.consumableButtons[2]->gameObject()->activeSelf()) << "an empty consumable stays shown";
    EXPECT_EQ(input.abilityButtons[0]->ability, &skill);
    EXPECT_FALSE(input.abilityButtons[1]->gameObject()->activeSelf());

    // A selection for a slot the screen cannot open changes nothing; a valid one moves the ability.
    for (int bad : {-1, 3, 100}) M(p).OnAbilitySelected(int(ItemType::Ability), 3, bad);
    EXPECT_EQ(M(p).abilitiesInSlots, (std::vector<std::int32_t>{3, 0, 0}));
    EXPECT_TRUE(input.abilityButtons[0]->gameObject()->activeSelf());
    M(p).OnAbilitySelected(int(ItemType::Ability), 3, 1);
    EXPECT_EQ(M(p).abilitiesInSlots, (std::vector<std::int32_t>{3, 3, 0}));
    EXPECT_FALSE(input.abilityButtons[0]->gameObject()->activeSelf());
    EXPECT_EQ(input.abilityButtons[1]->ability, &skill);
}

// The device's player starts with the stored count of each consumable, never fewer than one, and
// a stored 0 is written back as 1; a bot gets one whatever this device stored.
TEST_F(PlayerAbilities, StoredZeroStartsWithOneAndStoresOne) {
    const ItemDataAbility& potion = Consumable(102);
    ConsumablesContainer::Init();
    for (const bool mine : {true, false}) {
        ConsumablesContainer::SetConsumableAmount(potion, mine ? 0 : 5);
        ActorData& p = Player(0, -1, -1, -1, mine);
        M(p).consumablesInSlots = {102};
        Frames(1);
        EXPECT_EQ(ConsumablesContainer::LoadConsumableAmount(potion), mine ? 1 : 5) << mine;
        Ability* a = M(p).GetAbility(102, false);
        ASSERT_NE(a, nullptr) << mine;
        EXPECT_EQ(a->charges, 1) << mine;
    }
}

// Headless there are no controls: the device's player's character starts, binds nothing, and its
// selections keep only the slot change.
TEST_F(PlayerAbilities, HeadlessTheButtonsAreSkipped) {
    ActorData& p = Player(0, -1, -1, -1, true);
    kit.Give(p, 901);
    Frames(2);
    ASSERT_TRUE(M(p).initialized);
    ASSERT_EQ(InputManager::Instance(), nullptr);
    M(p).SetPlayerControlled(true);
    M(p).OnAbilitySelected(int(ItemType::Ability), 901, 2);
    M(p).OnAbilitySelected(int(ItemType::Consumable), 102, 0);
    EXPECT_EQ(M(p).abilitiesInSlots[2], 901);
}

class NpcAbilities : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
        npc = Spawn("ActorNpcEnemy", {0, 0, 0}, 3, 1);
    }
    ActorAbilitiesManagerNPC& M() {
        return dynamic_cast<ActorAbilitiesManagerNPC&>(*npc->components->abilitiesManager);
    }
    ActorData* npc = nullptr;
    AbilityKit kit;
};

// Stage numbers pick the first stage that has them, any other number the first stage; an ability
// in two stages is one object, so its cooldown carries over a stage change.
TEST_F(NpcAbilities, StagesByNumberAndASharedAbilityKeepsItsCooldown) {
    // A type the AI has no condition for, so only the test uses them.
    Ability& shared = kit.Give(*npc, 901, AbilityType::Type4, 6);  // 10 s cooldown
    Ability& late = kit.Give(*npc, 902, AbilityType::Type4);
    Frames(2);
    M().skillStages = {{1, {}, {&shared}}, {0, {}, {&shared, &late}}, {2, {}, {}}};
    M().SetSkillStage(0);
    EXPECT_EQ(M().skillStageActive, &M().skillStages[1]) << "stage 0 is the second entry";
    M().SetSkillStage(5);
    EXPECT_EQ(M().skillStageActive, &M().skillStages[0]) << "no stage 5: the first entry";

    ASSERT_TRUE(M().CanUseAbilities());
    ASSERT_TRUE(M().TryUseAbilityOfType(static_cast<int>(AbilityType::Type4), 0));
    EXPECT_EQ(M().currentAbility, &shared);
    Frames(150);  // preparation, action, fire and reset; the cooldown runs
    ASSERT_FALSE(shared.isActive);
    ASSERT_GT(shared.cooldownLeft, 5);
    M().SetSkillStage(0);
    EXPECT_GT(shared.cooldownLeft, 5);
    EXPECT_FALSE(shared.isReady);
    ASSERT_TRUE(M().CanUseAbilities());
    EXPECT_EQ(M().usableAbilities, (std::vector<Ability*>{&late}));
    M().SetSkillStage(2);
    EXPECT_FALSE(M().CanUseAbilities()) << "a stage with no abilities";
}

// The shipped kings' stages: the spawner's stage numbers reach the matching stage, one ability
// object per item across them.
TEST_F(NpcAbilities, TheKingsStagesShareTheirAbilities) {
    ActorData* king = Spawn("KingBlue", {10, 0, 0}, 4, 1);
    Frames(1);
    auto& m = dynamic_cast<ActorAbilitiesManagerNPC&>(*king->components->abilitiesManager);
    ASSERT_EQ(m.skillStages.size(), 2u);
    EXPECT_EQ(m.ActiveStageNumber(), 0);
    m.SetSkillStage(2);
    EXPECT_EQ(m.ActiveStageNumber(), 2);
    ASSERT_EQ(m.skillStages[0].stageAbilities.size(), 1u);
    ASSERT_EQ(m.skillStages[1].stageAbilities.size(), 2u);
    EXPECT_EQ(m.skillStages[0].stageAbilities[0], m.skillStages[1].stageAbilities[0]);
    EXPECT_EQ(m.abilityArray.size(), 2u) << "one object per item";
}

}  // namespace
}  // namespace abilitytest
