// A bot on a real floor with the content's weapons and animators: when its bow runs dry while it
// wants to shoot, it picks its other slot there and then (not at its next think) and fights on.
#include "game/actor/ActorControllerAi.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/WeaponTypeData.h"
#include "tests/game/ai/AiTest.h"

namespace aitest {
namespace {

constexpr int kRed = 1, kBlue = 2;

class BotWeaponChoice : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        Floor();
        Knockouts(true);
    }
    static bool Holds(ActorData& a, WeaponArchType arch) {
        const Weapon* w = a.components->weaponsManager->primaryWeapon();
        return w && w->type() && w->type()->weaponArchType == arch;
    }
};

TEST_F(BotWeaponChoice, ABotWhoseBowRunsDrySwitchesToItsOtherSlotAndFightsOn) {
    ActorData* bot = Spawn("ActorNpcEnemy", {-6, 0, 0}, -2000000, kRed);
    ActorData* target = Spawn("ActorNpcEnemy", {6, 0, 0}, -2000001, kBlue);
    Ai(*bot).actorAiType = ActorAiType::RangedSwitching;
    Frames(2);
    Ai(*target).thinkTimer = -1e6f;  // never looks for a fight: it only stands there
    ActorWeaponsManager& weapons = *bot->components->weaponsManager;
    ASSERT_GE(
        RunUntil(200, [&] { return Holds(*bot, WeaponArchType::Ranged) && Ai(*bot).targetData == target; }),
        0);
    Weapon& bow = *weapons.primaryWeapon();
    bow.infiniteAmmo = false;
    bow.SetAmmo(2);
    const int bowSlot = weapons.currentSlotIndex();
    ASSERT_GE(RunUntil(400, [&] { return bow.GetAmmo() == 0; }), 0) << "the bot shoots its two arrows";

    // No think may pick the weapon from here on: the empty bow's own requests must, once the
    // last shot's action has ended.
    Ai(*bot).thinkTimer = -1e6f;
    const int requests = weapons.weaponChoiceRequests();
    ASSERT_GE(RunUntil(150, [&] { return weapons.currentSlotIndex() != bowSlot; }), 0);
    EXPECT_GT(weapons.weaponChoiceRequests(), requests);
    EXPECT_TRUE(Holds(*bot, WeaponArchType::Melee));
    EXPECT_EQ(Ai(*bot).currentWeaponArch, 1) << "the controller took up the new weapon's profile";

    // Thinking again, it closes in and strikes with the sword.
    Ai(*bot).thinkTimer = 0;
    const float health = target->GetHealth();
    const int strikes = weapons.attackAnimationsStarted();
    EXPECT_GE(RunUntil(1500, [&] { return target->GetHealth() < health; }), 0) << "the sword never hit";
    EXPECT_GT(weapons.attackAnimationsStarted(), strikes);
    EXPECT_TRUE(Holds(*bot, WeaponArchType::Melee)) << "the empty bow is not drawn again";
    EXPECT_EQ(bow.GetAmmo(), 0);
}

}  // namespace
}  // namespace aitest
