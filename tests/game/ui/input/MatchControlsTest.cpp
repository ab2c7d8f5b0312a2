// The arena's shipped controls with a device's player in the Colosseum: buttons, touch pad, stick
// and ability buttons driven through injected touches and real frames.
#include "tests/game/ai/AiTest.h"

#include <cmath>

#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/ActorAbilitiesManagerPlayer.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/EventsManager.h"
#include "game/core/GameEnums.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/match/PlayerSpawner.h"
#include "game/services/SettingsManager.h"
#include "game/ui/input/ButtonFlashEffect.h"
#include "game/ui/input/InputManager.h"
#include "game/ui/input/Joystick.h"
#include "game/ui/input/TouchPad.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/input/VirtualInput.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/UiDriver.h"
#include "tests/game/abilities/AbilityKit.h"
#include "tests/support/ArenaScene.h"

namespace inputtest {
namespace {

using namespace VDR;
using engine::GameObject;
using engine::UiDriver;
using engine::Vector2;

constexpr int kBow = 6;
constexpr int kLeap = 4, kStaminaPotion = 102;

class MatchControls : public aitest::AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        engine::Screen::SetResolution(1920, 1080);
        ASSERT_TRUE(testsupport::LoadArenaWithoutMatch("ArenaColosseum")) << ::testing::PrintToString(logs);
        input = InputManager::Instance();
        ASSERT_NE(input, nullptr);
        player = Spawn("ActorBot", {0, 0, 0}, 5, 1);
        player->actor->playerControlledOnStart = true;
        PlayerSpawner::SetLocalPlayer(player);
        Frames(3);
        pc = player->components->controllerPlayer.Get();
        ASSERT_EQ(player->actor->GetCurrentController(), pc);
    }
    static GameObject* Find(const std::string& path) {
        return UiDriver::Find("GameUI/MatchControls/" + path);
    }
    template <class T>
    static T* Get(const std::string& path) {
        GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    static float Axis(const char* name) { return engine::VirtualInput::GetAxis(name); }
    static const ItemDataAbility& Shipped(ItemType type, int id) {
        return dynamic_cast<const ItemDataAbility&>(*ItemsStatsContainer::GetItem(type, id));
    }
    InputManager* input = nullptr;
    ActorData* player = nullptr;
    ActorControllerPlayer* pc = nullptr;
    UiDriver ui{0.02};
};

// The three buttons and the pad's zones reach the player's controller only while it listens.
TEST_F(MatchControls, ButtonsRollAndCycleAndThePadHoldsBothIntentions) {
    ActorWeaponsManager& w = *player->components->weaponsManager;
    w.AddWeaponSlot(kBow, 0);  // after the bot's own slots
    const int last = w.weaponSlotCount() - 1;
    w.SelectWeaponSlot(last);
    Frames(30);  // the draw is over

    ASSERT_TRUE(player->components->animationManager->IsActionFree())
        << int(player->components->animationManager->mode);
    // Read as the press is handled: the controller picks its own slot again when it next thinks.
    struct Slot : engine::Behaviour {
        ActorWeaponsManager* w = nullptr;
        std::vector<int> seen;
        void Next() { seen.push_back(w->currentSlotIndex()); }
    };
    auto* slot = GameObject::Create("Slot")->AddComponent<Slot>();
    slot->w = &w;
    InputManager::WeaponSwitchButton().Add({slot, &Slot::Next});
    EXPECT_TRUE(ui.Click("GameUI/MatchControls/NextWeaponButton"));
    EXPECT_EQ(slot->seen, std::vector<int>{0}) << "after the last slot comes the first";
    const float stamina = player->GetStamina();
    EXPECT_TRUE(ui.Click("GameUI/MatchControls/RollButton"));
    EXPECT_LT(player->GetStamina(), stamina) << "the roll spent its stamina";
    Frames(60);

    // A press where the two zones overlap: shooting first, then blocking; the release ends both.
    std::vector<std::string> order;
    struct Recorder : engine::Behaviour {
        std::vector<std::string>* order = nullptr;
        void Shoot(bool on) { order->push_back(on ? "shoot" : "shoot off"); }
        void Block(bool on) { order->push_back(on ? "block" : "block off"); }
    };
    auto* rec = GameObject::Create("Recorder")->AddComponent<Recorder>();
    rec->order = &order;
    InputManager::ShootButton().Add({rec, &Recorder::Shoot});
    InputManager::BlockButton().Add({rec, &Recorder::Block});
    const auto* shoot = Get<engine::RectTransform>("LookPad/ShootZone");
    const auto* block = Get<engine::RectTransform>("LookPad/BlockZone");
    const Vector2 both{1920 * (0.5f + 0.5f * 0.5f), 200};
    ASSERT_TRUE(engine::RectTransformUtility::RectangleContainsScreenPoint(shoot, both));
    ASSERT_TRUE(engine::RectTransformUtility::RectangleContainsScreenPoint(block, both));
    ui.Press(both);
    ui.Frames(1);
    EXPECT_TRUE(pc->shootingIntentionManual && pc->blockingIntentionManual);
    EXPECT_TRUE(TouchPad::isTouching);
    ui.Release(both);
    ui.Frames(1);
    EXPECT_FALSE(pc->shootingIntentionManual || pc->blockingIntentionManual);
    EXPECT_FALSE(TouchPad::isTouching);
    EXPECT_EQ(order, (std::vector<std::string>{"shoot", "block", "shoot off", "block off"}));

    // Unsubscribed, the same presses reach nobody: no roll, no weapon change.
    pc->SetInputSubscribed(false);
    Frames(60);
    w.SelectWeaponSlot(last);
    Frames(30);
    ASSERT_TRUE(player->components->animationManager->IsActionFree());
    const float rested = player->GetStamina();
    EXPECT_TRUE(ui.Click("GameUI/MatchControls/RollButton"));
    Frames(2);
    EXPECT_GE(player->GetStamina(), rested) << "no roll spent stamina";
    EXPECT_TRUE(player->components->animationManager->IsActionFree()) << "no roll started";
    EXPECT_TRUE(ui.Click("GameUI/MatchControls/NextWeaponButton"));
    EXPECT_EQ(slot->seen, (std::vector<int>{0, last})) << "nobody listens";
    EXPECT_EQ(w.currentSlotIndex(), last);
}

// Binding rows by item type: one item on one consumable button, empty ability buttons hidden.
TEST_F(MatchControls, AssigningAbilityButtons) {
    abilitytest::AbilityKit kit;
    Ability& potion = abilitytest::AbilityKit::Give(*player, Shipped(ItemType::Consumable, 102));
    Ability& skill = abilitytest::AbilityKit::Give(*player, Shipped(ItemType::Ability, 3));
    const int consumable = int(ItemType::Consumable), ability = int(ItemType::Ability);
    auto& cons = input->consumableButtons;
    auto& abil = input->abilityButtons;
    ASSERT_EQ(cons.size(), 2u);
    ASSERT_EQ(abil.size(), 3u);

    input->AssignAbilityButton(consumable, &potion, 0);
    input->AssignAbilityButton(consumable, &potion, 1);
    EXPECT_EQ(cons[0]->ability, nullptr) << "the item moves to the new button";
    EXPECT_EQ(cons[1]->ability, &potion);
    input->AssignAbilityButton(consumable, &potion, 1);
    EXPECT_EQ(cons[1]->ability, &potion) << "cleared and bound again";
    input->AssignAbilityButton(consumable, nullptr, 0);
    EXPECT_TRUE(cons[0]->gameObject()->activeSelf()) << "an empty consumable button stays";

    input->AssignAbilityButton(ability, &skill, 1);
    EXPECT_TRUE(abil[1]->gameObject()->activeSelf());
    EXPECT_EQ(abil[1]->ability, &skill);
    input->AssignAbilityButton(ability, nullptr, 1);
    EXPECT_FALSE(abil[1]->gameObject()->activeSelf());
    EXPECT_EQ(abil[1]->ability, nullptr);

    Ability* const first = abil[0]->ability.TryGet();
    for (int index : {-1, 3, 100}) {
        input->AssignAbilityButton(ability, &skill, index);
        input->AssignAbilityButton(consumable, &potion, index);
    }
    input->AssignAbilityButton(7, &skill, 0);
    EXPECT_EQ(abil[0]->ability.TryGet(), first) << "no row of that type, no index in the row";
    EXPECT_EQ(cons[1]->ability, &potion);

    // A destroyed button is skipped by the rows' walks.
    engine::DestroyImmediate(cons[1]->gameObject());
    input->ClearConsumableButtons();
    input->AssignAbilityButton(consumable, &potion, 1);
    Frames(1);
    EXPECT_EQ(cons[0]->ability, nullptr);
}

// Fill, count and flash of a button bound to content abilities made from their templates, used
// through the button and cooling down over real frames.
TEST_F(MatchControls, AbilityButtonsShowTheCooldownFlashOncePerReadyPeriodAndUseOnRelease) {
    ActorAbilitiesManager& abilities = *player->components->abilitiesManager;
    Ability& skill = *abilities.GetAbility(kLeap, true);
    ASSERT_FLOAT_EQ(skill.cooldown, 10) << "60 / the content's attack speed of 6";
    Frames(2);
    ASSERT_TRUE(skill.isReady);
    ButtonAbility& b = *input->abilityButtons[0];
    input->AssignAbilityButton(int(ItemType::Ability), &skill, 0);
    const auto flashes = [&b] {
        int n = 0;
        for (ButtonFlashEffect* f : engine::FindObjectsOfType<ButtonFlashEffect>())
            n += f->flashTimer > 0 && f->transform()->parent() == b.flashParent.Get();
        return n;
    };
    Frames(1);
    EXPECT_EQ(flashes(), 1);
    Frames(10);
    EXPECT_EQ(flashes(), 1) << "one flash per ready period";

    // Taps: a press that slides off uses nothing; a release over the button uses the ability.
    ASSERT_TRUE(skill.CanUse());
    const Vector2 centre = UiDriver::CenterOf(b.gameObject());
    ui.Press(centre);
    EXPECT_TRUE(b.pressed);
    ui.MoveTo({centre.x - 400, centre.y + 300});
    EXPECT_FALSE(b.pressed) << "left the button";
    ui.Release({centre.x - 400, centre.y + 300});
    EXPECT_FALSE(skill.isActive) << "slid off: nothing used";
    EXPECT_FALSE(b.pressed);
    ASSERT_EQ(UiDriver::TopmostAt(centre), b.gameObject()) << UiDriver::TopmostAt(centre)->name();
    ui.Press(centre);
    EXPECT_TRUE(b.pressed);
    ui.Release(centre);
    EXPECT_FALSE(b.pressed);
    EXPECT_TRUE(skill.isActive) << "used on release";

    // The leap takes off at its clip's "OnAbilityFire" event, which the animator raises on the
    // manager; then the cooldown runs: 2.5 s into 10 s the button is three quarters covered.
    int waited = 0;
    while (skill.phase != AbilityPhase::Action && waited++ < 200) Frames(1);
    ASSERT_EQ(skill.phase, AbilityPhase::Action);
    while ((skill.isActive || skill.phase != AbilityPhase::Idle) && waited++ < 500) Frames(1);
    ASSERT_FALSE(skill.isReady);
    const float startLeft = skill.cooldownLeft;
    ASSERT_NEAR(startLeft, 10, 0.05f) << "the cooldown starts when the leap takes off";
    Frames(125);
    EXPECT_NEAR(skill.cooldownLeft, startLeft - 2.5f, 1e-3f);
    EXPECT_NEAR(b.cooldownFill->fillAmount(), 0.75f, 0.01f);
    EXPECT_EQ(flashes(), 0) << "no flash while cooling down";
    while (!skill.isReady && waited++ < 1500) Frames(1);
    ASSERT_TRUE(skill.isReady);
    Frames(1);
    EXPECT_EQ(flashes(), 1) << "ready again: one new flash";
    Frames(10);
    EXPECT_EQ(flashes(), 1);

    // A cooldown of no length shows nothing; a content potion out of charges stays covered.
    skill.isReady = false;
    skill.cooldown = 0;
    b.Tick();
    EXPECT_FLOAT_EQ(b.cooldownFill->fillAmount(), 0);
    Ability& potion = *abilities.GetAbility(kStaminaPotion, true);
    ButtonAbility& c = *input->consumableButtons[0];
    input->AssignAbilityButton(int(ItemType::Consumable), &potion, 0);
    ASSERT_FALSE(potion.isInfinite);
    potion.isReady = false;
    potion.SetCharges(0);
    c.Tick();
    EXPECT_FLOAT_EQ(c.cooldownFill->fillAmount(), 1);
}

// The stick in radii, floating and static, as the controller reads it.
TEST_F(MatchControls, TheStickGivesRadiiUnclampedAndTheControllerSprintsBeyondTwo) {
    Joystick& stick = *Get<Joystick>("StickArea");
    ASSERT_TRUE(stick.isReady);
    ASSERT_GT(stick.radius, 1);
    const float r = stick.radius;
    const Vector2 at{400, 400};
    ui.Press(at);
    ui.MoveTo({at.x + 3 * r, at.y});
    EXPECT_NEAR(Axis("h"), 3, 1e-4);
    const engine::Vector3 knob = stick.joystickImageTransform->position();
    EXPECT_NEAR(Vector2::Distance({knob.x, knob.y}, at), r, 1e-3) << "the knob stops on the ring";

    struct Case {
        Vector2 radii;
        bool sprint;
    };
    for (const Case c : {Case{{0, 2.5f}, true}, Case{{0, 2}, false}, Case{{2, 2}, false}}) {
        ui.MoveTo(at + c.radii * r);
        EXPECT_EQ(pc->controlSprintIntention, c.sprint) << c.radii.x << "," << c.radii.y;
    }
    ui.Release(at);
    EXPECT_EQ(Axis("h"), 0);
    EXPECT_EQ(Axis("v"), 0);

    // Static: presses count within 1.15 radii of the anchor.
    SettingsManager::SetStaticJoystick(true);  // the stick never re-enabled does not listen
    stick.ApplyStaticSetting(true);
    const engine::Vector3 a = stick.staticJoystickPositionTr->position();
    const Vector2 anchor{a.x, a.y};
    for (const auto [radii, taken] : {std::pair{1.1f, true}, {1.2f, false}}) {
        ui.Press(anchor + Vector2(radii * r, 0));
        EXPECT_NEAR(Axis("h"), taken ? radii : 0, 1e-4) << radii;
        ui.Release(anchor);
    }
}

// A ring of no size (a layout not yet measured, a collapsed rect) writes nothing infinite.
TEST_F(MatchControls, AZeroSizeRingKeepsTheAxesFinite) {
    Joystick& stick = *Get<Joystick>("StickArea");
    stick.joystickBorderTransform->SetSizeDelta({0, 0});
    EventsManager::RaiseControlsLayoutChanged();  // not listening: never re-enabled
    stick.MeasureRadius();
    ASSERT_EQ(stick.radius, 0);
    ui.Press({400, 400});
    ui.MoveTo({700, 500});
    EXPECT_EQ(Axis("h"), 0);
    EXPECT_EQ(Axis("v"), 0);
    const engine::Vector3 knob = stick.joystickImageTransform->position();
    EXPECT_TRUE(std::isfinite(knob.x) && std::isfinite(knob.y));
    ui.Release({700, 500});
}

// Look totals in degrees: half the width is 360, and each touch goes on from the last.
TEST_F(MatchControls, ThePadAddsEachTouchToTheTotalAndReleasesWhenDisabled) {
    TouchPad& pad = *Get<TouchPad>("LookPad");
    EXPECT_FLOAT_EQ(pad.xScale, 0.375f);
    EXPECT_FLOAT_EQ(pad.yScale, 1.0f / 6);
    const Vector2 top{1500, 900};  // on the pad, above both zones
    ui.Drag(top, {top.x + 100, top.y});
    EXPECT_FLOAT_EQ(Axis("hl"), 37.5f);
    ui.Drag(top, {top.x + 100, top.y});
    EXPECT_FLOAT_EQ(Axis("hl"), 75);
    EXPECT_FLOAT_EQ(Axis("vl"), 0);

    // Hidden while held: the hold ends, and the axes keep their totals.
    ui.Press({1800, 100});
    ASSERT_TRUE(pc->shootingIntentionManual);
    pad.SetEnabled(false);
    EXPECT_FALSE(pc->shootingIntentionManual);
    EXPECT_FALSE(TouchPad::isTouching);
    EXPECT_FLOAT_EQ(Axis("hl"), 75);
    ui.Release({1800, 100});

    // A screen of no size: enabling divides by nothing, and nothing infinite is published.
    engine::Screen::SetResolution(0, 0);
    pad.SetEnabled(true);
    engine::PointerEventData e;
    e.position = {10, 10};
    pad.OnPointerDown(e);
    e.position = {500, 300};
    pad.OnDrag(e);
    EXPECT_TRUE(std::isfinite(Axis("hl")) && std::isfinite(Axis("vl")));

    // Unloading the match while a finger holds the pad fails nothing.
    engine::Screen::SetResolution(1920, 1080);
    ui.Press({1800, 100});
    ASSERT_TRUE(engine::SceneManager::LoadScene("Empty"));
    ui.Frames(2);
    EXPECT_FALSE(TouchPad::isTouching);
    EXPECT_EQ(InputManager::Instance(), nullptr);
}

}  // namespace
}  // namespace inputtest
