// The menu's character screens built as a scene lays them out: character creation driven by taps,
// class progress with its level offers and purchases, the colour picker and the colour generator.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/actor/EquipmentSet.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/data/ClassesDataContainer.h"
#include "game/progress/ColorGenerator.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/ui/ActorCustomizerPlayer.h"
#include "game/ui/armory/Armory.h"
#include "game/ui/armory/ClassProgressButton.h"
#include "game/ui/armory/ClassSelectButton.h"
#include "game/ui/armory/ColorPickerUi.h"
#include "game/ui/armory/DummyPositionsManager.h"
#include "game/ui/armory/UISingleScreenCharacterCreate.h"
#include "game/ui/armory/UISingleScreenClassProgress.h"
#include "game/ui/armory/UISingleScreenColorPicker.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiDriver.h"
#include "tests/game/progress/ProgressFixture.h"
#include "tests/support/UiObject.h"

namespace armorytest {
namespace {

using namespace VDR;
using engine::Color;
using engine::GameObject;
using engine::UiDriver;
using engine::Vector2;

using testsupport::UiObject;

// Anchors are fractions of the parent, and zero size delta and position make the rectangle exactly
// the anchor box. On a parent filling 1280 by 720, {0, 0.8} to {0.2, 1} is 256 by 144 pixels at
// the top left. The static cast needs an object that has a RectTransform, so pass one made by
// UiObject.
engine::RectTransform* Place(GameObject* go, Vector2 min, Vector2 max) {
    auto* r = static_cast<engine::RectTransform*>(go->transform());
    r->SetAnchors(min, max);
    r->SetSizeDelta({0, 0});
    r->SetAnchoredPosition({0, 0});
    return r;
}

// The name matters: tests tap by path, such as Canvas/Create/Female, so renaming an object or its
// parent breaks the clicks.
engine::Button* Button(GameObject* parent, const std::string& name, Vector2 min, Vector2 max) {
    GameObject* go = UiObject(name, parent);
    go->AddComponent<engine::Image>();
    Place(go, min, max);
    return go->AddComponent<engine::Button>();
}

// Not placed, because the tests read only the enabled flag or fill amount of these images and
// never tap them.
engine::Image* Mark(GameObject* parent, const std::string& name) {
    return UiObject(name, parent)->AddComponent<engine::Image>();
}

engine::Text* Label(GameObject* parent, const std::string& name) {
    return UiObject(name, parent)->AddComponent<engine::Text>();
}

// Base for the screen tests. It adds a canvas of known size to the progress fixture, builds
// screens by hand with their fields filled as a scene would fill them, and offers a dummy
// character for screens that change a look. Tests then drive the screens by taps or direct calls
// and read the stored sets back.
class ArmoryScreens : public test::ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        // A fixed resolution turns the anchor fractions into the same pixels on each run, whatever
        // the machine's display.
        engine::Screen::SetResolution(1280, 720);
        canvas = UiObject("Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>();
    }

    void TearDown() override {
        ProgressFixture::TearDown();
        // Undoes the resolution chosen in SetUp, so later tests do not inherit it.
        engine::Screen::Reset();
    }

    // Only classData.id is filled in; the classId that tests read is left for the component to
    // set. The object name carries the id, so class 2 is tapped as Class2.
    ClassSelectButton* ClassButton(GameObject* parent, int classId, Vector2 min, Vector2 max) {
        engine::Button* b = Button(parent, "Class" + std::to_string(classId), min, max);
        auto* c = b->gameObject()->AddComponent<ClassSelectButton>();
        c->classData.id = classId;
        c->badgeImage = Mark(b->gameObject(), "Badge");
        c->highlightImage = Mark(b->gameObject(), "Highlight");
        return c;
    }

    UISingleScreenCharacterCreate* CreateScreen() {
        GameObject* go = UiObject("Create", canvas);
        // Inactive while it is put together, so the screen's start-up does not run before its
        // buttons, marks and texts are assigned. Show brings it up later.
        go->SetActive(false);
        Place(go, {0, 0}, {1, 1});
        go->AddComponent<engine::CanvasGroup>();
        auto* s = go->AddComponent<UISingleScreenCharacterCreate>();
        // With no fade, a screen is fully shown or hidden within the two frames the tests allow.
        s->fadeInDuration = s->fadeOutDuration = 0;
        s->maleButton = Button(go, "Male", {0, 0.8f}, {0.2f, 1});
        s->femaleButton = Button(go, "Female", {0.2f, 0.8f}, {0.4f, 1});
        s->maleMark = Mark(go, "MaleMark");
        s->femaleMark = Mark(go, "FemaleMark");
        // Class 0 spans 0 to 0.25 of the width, class 1 0.3 to 0.55 and class 2 0.6 to 0.85. The
        // row lies between the sex buttons above and the create and cancel buttons below, so no
        // tap can land on a neighbour.
        for (int id = 0; id < 3; ++id)
            s->classSelectButtons.emplace_back(
                ClassButton(go, id, {0.3f * id, 0.4f}, {0.3f * id + 0.25f, 0.6f}));
        s->classDescriptionText = Label(go, "Description");
        s->createButton = Button(go, "Create", {0.6f, 0}, {0.8f, 0.2f});
        s->cancelButton = Button(go, "Cancel", {0.8f, 0}, {1, 0.2f});
        return s;
    }

    // An armory whose dummy shows what it is handed.
    ActorCustomizerPlayer* Dummy() {
        auto* armory = GameObject::Create("Armory")->AddComponent<Armory>();
        GameObject* dummy = engine::Instantiate(*engine::Resources::LoadOrThrow("CharacterMale"));
        auto* look = dummy->GetComponent<ActorCustomizerPlayer>();
        look->ApplyEquipmentSet(EquipmentSetsContainer::GetCurrentSet(), false);
        armory->currentDummy = look;
        return look;
    }

    GameObject* canvas = nullptr;
    UiDriver ui{0.02};
};

TEST_F(ArmoryScreens, CharacterCreationStartsMaleClassZeroAndCreatesWhatWasChosen) {
    UISingleScreenCharacterCreate* s = CreateScreen();
    ActorCustomizerPlayer* dummy = Dummy();
    // The chosen set is the one that creation overwrites, so everything below looks at index 1.
    EquipmentSetsContainer::SelectSet(1);
    // A full export is compared after Cancel, so a change to any stored set would show, not only
    // one to the selected set.
    const std::string before = EquipmentSetsContainer::ExportSets();
    s->Show();
    ui.Frames(2);
    ASSERT_TRUE(ui.Click("Canvas/Create/Female"));
    ASSERT_TRUE(ui.Click("Canvas/Create/Class2"));
    EXPECT_FALSE(s->isMale);
    EXPECT_EQ(s->selectedClassId, 2);
    EXPECT_TRUE(s->femaleMark->enabled());
    EXPECT_FALSE(s->maleMark->enabled());
    ASSERT_TRUE(ui.Click("Canvas/Create/Cancel"));
    ui.Frames(2);
    EXPECT_FALSE(s->IsShown());
    EXPECT_EQ(EquipmentSetsContainer::ExportSets(), before);

    // Opening the screen again must forget the choices dropped by Cancel: male and class 0 are
    // back, and only that class's button is highlighted.
    s->Show();
    ui.Frames(2);
    EXPECT_TRUE(s->isMale);
    EXPECT_EQ(s->selectedClassId, 0);
    EXPECT_TRUE(s->maleMark->enabled());
    for (const auto& b : s->classSelectButtons) {
        EXPECT_TRUE(b->gameObject()->activeSelf());
        EXPECT_EQ(b->highlightImage->enabled(), b->classId == 0);
    }
    // Only the sex is changed this time, so the set made must combine female with the untouched
    // default class 0.
    ASSERT_TRUE(ui.Click("Canvas/Create/Female"));
    ASSERT_TRUE(ui.Click("Canvas/Create/Create"));
    ui.Frames(2);
    const EquipmentSet& made = EquipmentSetsContainer::GetSetByIndex(1);
    EXPECT_FALSE(made.gr);
    EXPECT_EQ(made.cl, 0);
    EXPECT_EQ(made.unl, 2);
    // The dummy began as the male template, so creation has to change the character on show as
    // well as the stored set.
    EXPECT_FALSE(dummy->male);
    EXPECT_FALSE(s->IsShown());

    // After the restart the set is fetched anew and not through the earlier reference. Finding the
    // same values proves that creation saved them.
    RestartGame();
    const EquipmentSet& kept = EquipmentSetsContainer::GetSetByIndex(1);
    EXPECT_FALSE(kept.gr);
    EXPECT_EQ(kept.unl, 2);
}

TEST_F(ArmoryScreens, AClassWithoutSomeDefaultWeaponsStoresNoneForThem) {
    // The content is edited before the character is created, because the default weapons are read
    // from the class data at that point. Only class 2 loses its entries.
    UseEditedContent("classes.json", [](nlohmann::json& j) {
        for (auto& c : j["classes"])
            if (c["id"] == 2) {
                c.erase("defaultWeapon_s1");
                c.erase("defaultWeapon_p1");
            }
    });
    EquipmentSetsContainer::SelectSet(2);
    EquipmentSetsContainer::CreateCharacter(true, 2);
    const EquipmentSet& made = EquipmentSetsContainer::GetSetByIndex(2);
    // A missing default is stored as -1, while the weapon still listed in the data, 21, is stored
    // as usual.
    EXPECT_EQ(made.wp1, -1);
    EXPECT_EQ(made.ws1, -1);
    EXPECT_EQ(made.wp0, 21);
}

// Adds a class progress screen with a single level offer. The tests set experience and balance
// directly, refresh the screen and compare its texts and the offer's state with the level table.
class ClassProgress : public ArmoryScreens {
protected:
    void SetUp() override {
        ArmoryScreens::SetUp();
        GameObject* go = UiObject("Progress", canvas);
        go->SetActive(false);
        go->AddComponent<engine::CanvasGroup>();
        screen = go->AddComponent<UISingleScreenClassProgress>();
        screen->fadeInDuration = screen->fadeOutDuration = 0;
        screen->classNameText = Label(go, "Title");
        screen->currentLevelText = Label(go, "Current");
        screen->nextLevelText = Label(go, "Next");
        screen->expBarText = Label(go, "Xp");
        screen->expBarImage = Mark(go, "Bar");
        screen->backgroundImage = Mark(go, "Background");
        // Levels are counted from zero internally, so this offer leads to level 5, which players
        // see as 6, for a price of 100. It is added to the list before Show so that the screen can
        // set it up.
        offer = Offer(go, "5", "100");
        screen->classProgressButtons.emplace_back(offer);
        screen->Show();
        levels = LightBakingManager::Instance();
        wallet = PhysicsStaticManager::Instance();
    }
    // Level and price are given as text, the same form that BuyLevel takes and has to parse.
    ClassProgressButtonIngame* Offer(GameObject* parent, const char* level, const char* price) {
        GameObject* go = UiObject(std::string("Offer") + level, parent);
        auto* b = go->AddComponent<ClassProgressButtonIngame>();
        b->button = go->AddComponent<engine::Button>();
        b->blockImage = Mark(go, "Block");
        b->textl = Label(go, "Caption");
        b->textp = Label(go, "Price");
        b->val_0 = level;
        b->val_1 = price;
        return b;
    }
    // Setting the experience is followed by selecting class 0, which redraws the texts, the bar
    // and the offers for the new value.
    void Show(int xp) {
        levels->SetClassXp(0, xp, false);
        screen->SelectClass(0);
    }
    std::string Text(engine::Ref<engine::Text>& t) { return t->text(); }
    // The wallet is changed by adding, so the difference is added: going from 500 to 99 adds -401.
    void SetBalance(int balance) { wallet->AddCurrencyA(balance - wallet->GetBalance(), false); }
    // Worked out from the stored experience and counted from zero, so a result of 0 is what the
    // screen shows as LVL 1.
    int Level() { return levels->XpToLevel(levels->LoadClassXp(0)); }

    UISingleScreenClassProgress* screen = nullptr;
    ClassProgressButtonIngame* offer = nullptr;
    LightBakingManager* levels = nullptr;
    PhysicsStaticManager* wallet = nullptr;
};

TEST_F(ClassProgress, LevelTextsBarAndExperienceFollowTheLevelTable) {
    // Threshold n is the experience at which level n + 1 begins, counted from zero. Threshold 2
    // thus starts level 3, shown as LVL 4, and threshold 3 ends it.
    const int start3 = levels->GetThresholdOrZero(2);
    const int end3 = levels->GetThresholdOrZero(3);
    // The lookup gives zero for an entry it does not have, so this makes sure a real table is
    // loaded before the cases are built from it.
    ASSERT_GT(levels->GetThresholdOrZero(0), 0);
    struct Case {
        int xp;
        std::string current, next, xpText;
        float fillMin, fillMax;
    };
    const int first = levels->GetThresholdOrZero(0);
    const int start2 = levels->GetThresholdOrZero(1);
    // The cases are the very start of the table, exactly on a threshold and one point below it. On
    // the threshold the count restarts at 0; one point below, the bar is nearly full but must stay
    // under 1, hence the largest float below 1 as its limit.
    for (const Case& c : {Case{0, "LVL 1", "LVL 2", "0/" + std::to_string(first), 0, 0},
                          Case{start3, "LVL 4", "LVL 5", "0/" + std::to_string(end3 - start3), 0, 0},
                          Case{start3 - 1, "LVL 3", "LVL 4",
                               std::to_string(start3 - 1 - start2) + "/" + std::to_string(start3 - start2),
                               0.9f, std::nextafter(1.0f, 0.0f)}}) {
        Show(c.xp);
        EXPECT_EQ(Text(screen->currentLevelText), c.current) << c.xp;
        EXPECT_EQ(Text(screen->nextLevelText), c.next) << c.xp;
        EXPECT_EQ(Text(screen->expBarText), c.xpText) << c.xp;
        EXPECT_GE(screen->expBarImage->fillAmount(), c.fillMin) << c.xp;
        EXPECT_LE(screen->expBarImage->fillAmount(), c.fillMax) << c.xp;
        EXPECT_LT(screen->expBarImage->fillAmount(), 1.0f) << c.xp;
    }
    // The last case left the class on LVL 3, and the title has to carry the same number.
    EXPECT_NE(Text(screen->classNameText).find(" 3"), std::string::npos);
    // At the top there is no next level, so the next level and experience texts are blank. The
    // offer for level 5 is blocked, as that level has long been reached.
    Show(levels->GetMaxXp());
    EXPECT_EQ(Text(screen->currentLevelText), "LVL " + std::to_string(GameConstants::LEVEL_MAX + 1));
    EXPECT_EQ(Text(screen->nextLevelText), "");
    EXPECT_EQ(Text(screen->expBarText), "");
    EXPECT_TRUE(offer->blockImage->enabled());
}

TEST_F(ClassProgress, PurchasesPayOnceForALevelNotYetReached) {
    Show(0);
    EXPECT_FALSE(offer->blockImage->enabled());
    EXPECT_TRUE(offer->button->interactable());
    // Zero-based level 5 must read as 6 in the caption, in step with the LVL texts.
    EXPECT_NE(offer->caption().find(" 6 ("), std::string::npos);
    // Refused before paying: a negative price, a level reached or beyond the last, no number.
    SetBalance(500);
    // BuyLevel is called directly because no button carries such values. Level 0 counts as already
    // reached with no experience, and both text arguments must be whole numbers.
    screen->BuyLevel("3", "-100");
    screen->BuyLevel("0", "10");
    screen->BuyLevel(std::to_string(GameConstants::LEVEL_MAX + 1), "10");
    screen->BuyLevel("x", "10");
    screen->BuyLevel("3", "ten");
    EXPECT_EQ(wallet->GetBalance(), 500);
    EXPECT_EQ(Level(), 0);

    SetBalance(99);  // one less than the price
    offer->button->onClick.Invoke();
    EXPECT_EQ(wallet->GetBalance(), 99);
    EXPECT_EQ(Level(), 0);

    // Three refreshes leave one purchase action on the offer.
    SetBalance(100);
    // Together with Show(0) above, these make three refreshes. Each one sets up the offer's button
    // again and must replace the old action, not add another.
    screen->SelectClass(0);
    screen->SelectClass(0);
    offer->button->onClick.Invoke();
    // Exactly the price is taken, 100 - 100 = 0, and the class goes straight from level 0 to 5
    // without passing through the levels between.
    EXPECT_EQ(wallet->GetBalance(), 0);
    EXPECT_EQ(Level(), 5);
    EXPECT_TRUE(offer->blockImage->enabled());  // redrawn by the experience event
    EXPECT_FALSE(offer->button->interactable());

    // A stale offer (its level already reached) spends nothing.
    SetBalance(100);
    screen->BuyLevel("5", "100");
    // Having reached level 5 also closes offers for lower levels, not just the one that was
    // bought.
    screen->BuyLevel("2", "100");
    EXPECT_EQ(wallet->GetBalance(), 100);
}

// Adds a colour picker over the middle half of the canvas, with a small palette whose texels can
// all be told apart, and a dummy to paint.
class Picker : public ArmoryScreens {
protected:
    void SetUp() override {
        ArmoryScreens::SetUp();
        dummy = Dummy();
        GameObject* go = UiObject("Picker", canvas);
        Place(go, {0.25f, 0.25f}, {0.75f, 0.75f});
        go->AddComponent<engine::Image>();
        picker = go->AddComponent<ColorPickerUi>();
        picker->canvas = canvas->GetComponent<engine::Canvas>();
        // Four by two texels, rows from the bottom: texel i has red i / 10.
        auto texture = std::make_shared<engine::Texture2D>("Main", 4, 2);
        // Steps of 25 give reds from 0 to 175, each different, so comparing colours tells exactly
        // which texel was picked.
        std::vector<engine::Color32> pixels;
        for (int i = 0; i < 8; ++i) pixels.emplace_back(static_cast<std::uint8_t>(i * 25), 0, 0, 255);
        texture->SetPixels32(pixels);
        static_cast<std::shared_ptr<engine::Sprite>&>(picker->mainPalette) =
            engine::Sprite::Create(texture, "Main");
    }
    // Read from the picker's own pixel copy, in rows from the bottom: 0 to 3 is the lower row and
    // 4 to 7 the upper.
    Color Texel(int i) const { return picker->palettePixels[static_cast<size_t>(i)]; }
    Color DummySkin() const { return dummy->bodyMaterial->GetColor("_SKINCOLOR"); }
    ActorCustomizerPlayer* dummy = nullptr;
    ColorPickerUi* picker = nullptr;
};

TEST_F(Picker, DragsPickTheTexelUnderTheFingerClampedToThePalette) {
    // Taken before the picker opens, since picks and the release change the colours that this
    // value is compared with.
    const std::int32_t opening = EquipmentSetsContainer::GetCurrentSet().c_s;
    picker->Open(ItemSlot::SkinColor);
    // The opening frame: not yet measured, so a drag (even a wild one) picks nothing.
    const Color before = picker->currentColor;
    // Values that are not numbers or are infinite would give no usable texel index, so they must
    // be harmless here.
    picker->PickAt({std::numeric_limits<float>::quiet_NaN(), 1e30f});
    picker->PickAt({-1e30f, std::numeric_limits<float>::infinity()});
    EXPECT_EQ(picker->currentColor, before);
    ui.Frames(1);
    ASSERT_TRUE(picker->measured);
    ASSERT_GT(picker->screenWidth, 0);
    // The edges are valid only once measured is true, so they are read after the frame and not
    // before.
    const float x0 = picker->minX, y0 = picker->minY, x1 = picker->maxX, y1 = picker->maxY;
    struct Case {
        Vector2 at;
        int texel;
    };
    // On the far edges the index must stay at the last column and row: x1, y1 is texel 7, not one
    // beyond. Points 500 outside clamp to the nearest corner. One unit right of the middle falls
    // in the third of four columns, so the bottom row gives texel 2.
    for (const Case& c : {Case{{x0, y0}, 0}, Case{{x1, y1}, 7}, Case{{x1, y0}, 3}, Case{{x0, y1}, 4},
                          Case{{x0 - 500, y0 - 500}, 0}, Case{{x1 + 500, y1 + 500}, 7},
                          Case{{(x0 + x1) / 2 + 1, y0 + 1}, 2}}) {
        picker->PickAt(c.at);
        EXPECT_EQ(picker->currentColor, Texel(c.texel)) << c.at.x << "," << c.at.y;
        // The dummy is repainted with each pick, before anything is stored in the set.
        EXPECT_EQ(DummySkin(), Texel(c.texel));
    }
    // Stored at the release, restored by reset on the set and the dummy.
    picker->StoreCurrentColor();
    EXPECT_NE(EquipmentSetsContainer::GetCurrentSet().c_s, opening);
    // Reset returns to the colour the set had when the picker was opened, even though another one
    // has been stored since.
    picker->ApplyStoredColor();
    EXPECT_EQ(EquipmentSetsContainer::GetCurrentSet().c_s, opening);
    EXPECT_EQ(DummySkin(), Color(GameUtils::IntToColor32(opening)));
}

TEST_F(Picker, ScleraOpensWhiteAndStoresNothing) {
    picker->Open(ItemSlot::ScleraColor);
    EXPECT_EQ(picker->currentColor, Color(1, 1, 1, 1));
    // Eyes have a palette of their own, while a cloth slot uses the main one.
    EXPECT_EQ(picker->GetPaletteFor(ItemSlot::EyesColor), picker->eyesPalette);
    EXPECT_EQ(picker->GetPaletteFor(ItemSlot::Cloth3Color), picker->mainPalette);
}

TEST_F(ArmoryScreens, TheGeneratorDrawsFromItsPalettesWithinTheirRanges) {
    // This generator is already live when its palettes are filled, so the first draw finds them
    // empty and must return white instead of indexing into nothing.
    auto* g = GameObject::Create("Colours")->AddComponent<ColorGenerator>();
    EXPECT_EQ(ColorGenerator::GetRandomColor(16), Color::white);  // an empty palette
    g->skinPalette = {Color(1, 0, 0, 0.2f), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    g->hairPalette = {Color(0.5f, 0.5f, 0.5f, 1)};
    g->metalPalette = {Color(0.8f, 0.6f, 0.4f, 0.5f)};
    g->fabricPalette = {Color(0.1f, 0.2f, 0.3f, 0.4f)};
    engine::Destroy(g->gameObject());
    ui.Frames(1);
    EXPECT_EQ(ColorGenerator::GetRandomColor(18), Color::white);  // no generator
    // Created dormant so that the palettes are filled before Wake starts it; the draws below then
    // have colours to choose from.
    g = GameObject::CreateDormant("Colours")->AddComponent<ColorGenerator>();
    g->skinPalette = {Color(1, 0, 0, 0.2f), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    g->hairPalette = {Color(0.5f, 0.5f, 0.5f, 0.3f)};
    g->metalPalette = {Color(0.8f, 0.6f, 0.4f, 0.5f)};
    g->fabricPalette = {Color(0.1f, 0.2f, 0.3f, 0.4f)};
    g->gameObject()->Wake();
    // Fixed seeds make the forty rounds repeatable, and a failure names the seed that caused it.
    for (int seed = 0; seed < 40; ++seed) {
        engine::Random::InitState(seed);
        const Color skin = ColorGenerator::GetRandomColor(16);
        // The last of the three skin entries must never be drawn. Alpha is forced to 1, which
        // shows on the red entry that is listed with 0.2, and likewise for the hair.
        EXPECT_NE(skin, Color(0, 0, 1, 1)) << seed;
        EXPECT_EQ(skin.a, 1);
        EXPECT_EQ(ColorGenerator::GetRandomColor(18), Color(0.5f, 0.5f, 0.5f, 1));
        const Color metal = ColorGenerator::GetRandomColor(23);
        // Metal is darkened by one random factor, recovered here from the red channel. It lies
        // between 0.75 and 1 and scales alpha too: a factor of 0.75 turns red 0.8 into 0.6 and
        // alpha 0.5 into 0.375.
        const float k = metal.r / 0.8f;
        EXPECT_GE(k, 0.75f - 1e-5f);
        EXPECT_LE(k, 1 + 1e-5f);
        EXPECT_NEAR(metal.a, 0.5f * k, 1e-5f);
        // Fabric is returned just as listed, with its alpha of 0.4 kept.
        EXPECT_EQ(ColorGenerator::GetRandomColor(28), Color(0.1f, 0.2f, 0.3f, 0.4f));
        const Color eyes = ColorGenerator::GetRandomColor(17);
        EXPECT_LE(std::max({eyes.r, eyes.g, eyes.b}), 0.625f + 1e-5f);
    }
}

TEST_F(ArmoryScreens, DummyPlacesAreSearchedForUntilAManagerExists) {
    // An empty result must not be remembered. The lookup finds the manager made next, gives null
    // again once that one is destroyed, and finds its successor.
    EXPECT_EQ(DummyPositionsManager::instance(), nullptr);
    auto* m = GameObject::Create("Places")->AddComponent<DummyPositionsManager>();
    EXPECT_EQ(DummyPositionsManager::instance(), m);
    engine::Destroy(m->gameObject());
    ui.Frames(1);
    EXPECT_EQ(DummyPositionsManager::instance(), nullptr);
    auto* next = GameObject::Create("Places")->AddComponent<DummyPositionsManager>();
    EXPECT_EQ(DummyPositionsManager::instance(), next);
}

}  // namespace
}  // namespace armorytest

namespace armorytest {
namespace {

// Checks the shipped Menu scene instead of hand-built screens, so it covers the wiring and data
// that the scene itself provides.
TEST_F(ArmoryScreens, TheMenuCarriesTheCharacterScreens) {
    const bool loaded = engine::SceneManager::LoadScene("Menu");
    // The collected log lines are reported only when loading failed, and before the assertion ends
    // the test, so the cause appears beside the failure.
    for (const auto& l : logs)
        if (!loaded) ADD_FAILURE() << l;
    ASSERT_TRUE(loaded);
    ui.Frames(2);
    DummyPositionsManager* places = DummyPositionsManager::instance();
    ASSERT_NE(places, nullptr);
    EXPECT_EQ(places->dummyPositions.size(), 10u);
    // The true includes inactive objects, since these screens may be hidden when the menu has just
    // loaded.
    auto* create = engine::FindObjectOfType<UISingleScreenCharacterCreate>(true);
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->classSelectButtons.size(), 3u);
    auto* progress = engine::FindObjectOfType<UISingleScreenClassProgress>(true);
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->classProgressButtons.empty());
    auto* picker = engine::FindObjectOfType<ColorPickerUi>(true);
    ASSERT_NE(picker, nullptr);
    for (const auto* palette : {&picker->mainPalette, &picker->eyesPalette, &picker->scleraPalette})
        ASSERT_TRUE(*palette && (*palette)->texture);

    // The menu's own class progress screen for class 1 at the start of its fourth level.
    LightBakingManager* levels = LightBakingManager::Instance();
    // Threshold 2 is where zero-based level 3 begins, shown as LVL 4. Offers up to and including 3
    // must therefore be blocked and higher ones open.
    levels->SetClassXp(1, levels->GetThresholdOrZero(2), false);
    progress->Show();
    progress->SelectClass(1);
    EXPECT_EQ(progress->currentLevelText->text(), "LVL 4");
    for (const auto& offer : progress->classProgressButtons)
        EXPECT_EQ(offer->blockImage->enabled(), std::stoi(offer->val_0) <= 3) << offer->val_0;

    // Tapping the first open offer (level 5 for 250) with one coin too few opens the currency screen.
    ui.Frames(20);
    auto* offer = dynamic_cast<ClassProgressButtonIngame*>(progress->classProgressButtons.front().TryGet());
    ASSERT_NE(offer, nullptr);
    // Zero-based level 4 is the one shown as 5. The check makes sure the path tapped below and
    // this pointer concern the expected offer.
    ASSERT_EQ(offer->val_0, "4");
    PhysicsStaticManager* wallet = PhysicsStaticManager::Instance();
    wallet->AddCurrencyA(249 - wallet->GetBalance(), false);
    ASSERT_TRUE(ui.Click("MenuUI/ClassProgressPanel/Offer0"));
    auto* currency = UiDriver::Find("MenuUI/CurrencyPanel")->GetComponent<UISingleScreenBase>();
    EXPECT_TRUE(currency->IsShown());
    // Showing the currency screen must be the only effect: the 249 coins and level 3 are
    // unchanged.
    EXPECT_EQ(wallet->GetBalance(), 249);
    EXPECT_EQ(levels->XpToLevel(levels->LoadClassXp(1)), 3);
    // The menu now draws the class screen behind the others; its offer is pressed directly.
    currency->Hide();
    ui.Frames(20);
    // One more coin makes 250, exactly the price, so the purchase goes through and leaves 0.
    wallet->AddCurrencyA(1, false);
    offer->button->onClick.Invoke();
    EXPECT_EQ(wallet->GetBalance(), 0);
    EXPECT_EQ(levels->XpToLevel(levels->LoadClassXp(1)), 4);
    EXPECT_EQ(progress->currentLevelText->text(), "LVL 5");
    // The purchase reaches the level this offer leads to, so the offer blocks itself without a
    // further SelectClass call.
    EXPECT_TRUE(offer->blockImage->enabled());
}

}  // namespace
}  // namespace armorytest
