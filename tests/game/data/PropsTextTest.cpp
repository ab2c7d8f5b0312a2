// Golden texts of the armory's property lines and descriptions, against the shipped labels and
// items (English, '.' as decimal mark unless a test switches the culture).
#include <gtest/gtest.h>

#include "game/data/ItemsPropsNamesManager.h"
#include "game/data/ItemsStatsContainer.h"
#include "tests/game/data/DataFixture.h"

namespace VDR {
namespace {

// Compares the texts ItemsPropsNamesManager builds with exact golden strings, markup included. The
// fixture points the wallet and class level services at its own members, so a test changes the
// colours of price and level lines by assigning wallet or level before it builds a text. The line
// writers append to one buffer in the manager, which is cleared between cases, while the Build
// calls are judged by what they return. A styled value inside a styled line closes both tags,
// hence the doubled E.
const std::string W = "<style=\"PropertyWhite\">", B = "<style=\"PropertyBlue\">",
                  G = "<style=\"PropertyGreen\">", R = "<style=\"PropertyRed\">", E = "</style>",
                  SP = "<style=\"Space\">\n</style>";

class PropsTextTest : public test::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        m = ItemsPropsNamesManager::Instance();
        DataServices::walletBalance = [this] { return wallet; };
        // The argument is ignored here and below. Texts show a level index plus one, so index 4
        // reads as level 5.
        DataServices::classLevelIndex = [this](int) { return level; };
        DataServices::classLevelForXp = [this](int) { return level; };
        set.staminaMax = 50;
        // Healing Light costs 30 mana, more than this 20, so its cost is expected in red.
        set.manaMax = 20;
    }
    // GetItem returns null for an unknown id and the result is dereferenced at once, so ask only
    // for ids the content holds.
    static const ItemData& Item(ItemType t, int id) { return *ItemsStatsContainer::GetItem(t, id); }

    ItemsPropsNamesManager* m = nullptr;
    EquipmentSetTotals set;
    int wallet = 250, level = 4;
};

TEST_F(PropsTextTest, LineWriters) {
    struct Compared {
        float oldValue, newValue;
        // Picks the colour of the difference only; its sign is still new minus old, so 2 to 3 with
        // false gives a red +1.
        bool higherIsBetter;
        std::string expected;  // empty: nothing written
    };
    // 0.125 and 0.375 are exact in binary, so both are true ties: 0.12 and 0.38. The new value
    // itself is printed unrounded. A drop from 5 to 0 still gets a line, equal values lose the
    // bracket, and a pair with nothing above zero writes no line.
    const Compared compared[] = {
        {1, 1.125f, true, W + "L: 1.125" + E + G + " (+0.12)" + E + "\n"},  // halves go to even hundredths
        {1, 1.375f, true, W + "L: 1.375" + E + G + " (+0.38)" + E + "\n"},
        {5, 0, true, W + "L: 0" + E + R + " (-5)" + E + "\n"},
        {2, 3, false, W + "L: 3" + E + R + " (+1)" + E + "\n"},
        {3, 2, false, W + "L: 2" + E + G + " (-1)" + E + "\n"},
        {7, 7, true, W + "L: 7" + E + "\n"},
        {0, 0, true, ""},
        {-5, -3, true, ""},
    };
    for (const auto& c : compared) {
        SCOPED_TRACE(c.expected);
        // Without this the buffer would still hold the lines of the earlier cases.
        m->ClearBuffer();
        EXPECT_EQ(m->AppendComparedLine("L", W, "", c.higherIsBetter, c.oldValue, c.newValue),
                  !c.expected.empty());
        EXPECT_EQ(m->buffer(), c.expected);
    }
    struct Plain {
        float value;
        bool negativeAsPlus;
        std::string expected;
    };
    // A positive value gets no plus sign; only a negative one with negativeAsPlus does, -20
    // becoming +20. Large values switch to exponent form.
    const Plain plain[] = {
        {0, true, ""},
        {-20, true, W + "L: " + G + "+20" + E + E + "\n"},
        {-20, false, W + "L: " + G + "-20" + E + E + "\n"},  // only damage reads as healing
        {12.5f, false, W + "L: " + G + "12.5" + E + E + "\n"},
        {1e7f, false, W + "L: " + G + "1E+07" + E + E + "\n"},
    };
    for (const auto& p : plain) {
        SCOPED_TRACE(p.expected);
        m->ClearBuffer();
        EXPECT_EQ(m->AppendPropertyLine("L", W, G, p.value, p.negativeAsPlus), !p.expected.empty());
        EXPECT_EQ(m->buffer(), p.expected);
    }
    m->ClearBuffer();
    // The text is printed as given and the two numbers only choose the colour: 10 - 11 = -1 is
    // red. Both lines are checked together, so the buffer is not cleared between them.
    m->AppendCapacityLine("Load", W, "10.04 / 10", 10, 10.04f);  // -0.04 is 0 at the tenth
    m->AppendCapacityLine("Load", W, "11 / 10", 10, 11);
    EXPECT_EQ(m->buffer(),
              W + "Load: " + E + G + "10.04 / 10" + E + "\n" + W + "Load: " + E + R + "11 / 10" + E + "\n");
    m->ClearBuffer();
    EXPECT_EQ(m->AppendTextBlock(std::string(""), W, true), 0);
    // The result counts every character appended, tags and line break included. It equals the
    // buffer size only because the buffer held nothing before.
    const int written = m->AppendTextBlock(std::string("Head"), W, true);
    EXPECT_EQ(written, static_cast<int>(m->buffer().size()));
    EXPECT_EQ(m->buffer(), "<u>" + W + "Head" + E + "</u>\n");

    // Comes last because the golden texts above expect '.' as decimal mark.
    SetLanguage("de_DE.UTF-8");
    EXPECT_EQ(ItemsPropsNamesManager::FormatNumber(12.5f), "12,5");
}

TEST_F(PropsTextTest, ItemDescriptionPlainAndCompared) {
    const ItemData& chainmail =
        Item(ItemType::Body, 2);                       // armour 14, vitality 2, weight 14, price 300, level 4
    const ItemData& jerkin = Item(ItemType::Body, 1);  // armour 6, weight 8, free
    EXPECT_EQ(m->BuildItemTitle(chainmail), "<style=\"NameEpic\">Chainmail" + E + "\n");
    // The price is red as 300 exceeds the wallet of 250. The level is white as the player's index
    // 4 just reaches the required 4.
    const std::string priceAndLevel =
        W + "Price: " + R + "300" + E + E + "\n" + W + "Required level: " + W + "5" + E + E + "\n";
    EXPECT_EQ(m->BuildItemDescription(set, nullptr, chainmail),
              W + "Armour: 14" + E + "\n" + SP + B + "Vitality: 2" + E + "\n" + SP + W + "Weight: 14" + E +
                  "\n" + SP + priceAndLevel);
    // Compared with the equipped item: a heavier item's weight difference is the worse one.
    EXPECT_EQ(m->BuildItemDescription(set, &jerkin, chainmail),
              W + "Armour: 14" + E + G + " (+8)" + E + "\n" + SP + B + "Vitality: 2" + E + G + " (+2)" + E +
                  "\n" + SP + W + "Weight: 14" + E + R + " (+6)" + E + "\n" + SP + priceAndLevel);

    // Resistances keep their header; a free item at level index 0 shows no price and level 1.
    const ItemData& orb = Item(ItemType::Weapon, 23);  // intelligence 2, arcane 4
    // Even with no money a free item gets no price line, so it is the price that decides, not the
    // wallet.
    wallet = 0;
    level = 0;
    // The orb has no armour, yet the separator after that first group stays, so the text starts
    // with SP.
    EXPECT_EQ(m->BuildItemDescription(set, nullptr, orb),
              SP + "<u>" + W + "Resistances" + E + "</u>\n" + W + "Arcane: 4" + E + "\n" + SP + B +
                  "Intelligence: 2" + E + "\n" + SP + W + "Weight: 1" + E + "\n" + SP + W +
                  "Required level: " + W + "1" + E + E + "\n");
}

TEST_F(PropsTextTest, AbilityDescriptionShowsHealingAndItsText) {
    // The cast to a reference throws std::bad_cast if the record is of another type, which fails
    // the test at this point.
    const auto& heal =
        dynamic_cast<const ItemDataAbility&>(Item(ItemType::Ability, 23));  // damage -30, mana 30
    // 1000 covers the price of 480, so it stays white, while level 0 is too low for the required 7
    // and turns it red.
    wallet = 1000;
    level = 0;
    EXPECT_EQ(m->BuildAbilityTitle(heal), "<style=\"NameRare\">Healing Light" + E + "\n");
    EXPECT_EQ(m->BuildAbilityDescription(set, heal),
              W + "Damage: " + G + "+30" + E + E + "\n" + W + "Attacks per minute: 3" + E + "\n" + W +
                  "Mana cost: " + R + "30" + E + E + "\n" + SP +
                  "<style=\"Description\">Heal yourself and nearby allies." + E + "\n" + SP + W +
                  "Price: " + W + "480" + E + E + "\n" + W + "Required level: " + R + "7" + E + E + "\n");
    const auto& fireball =
        dynamic_cast<const ItemDataAbility&>(Item(ItemType::Ability, 21));  // damage 28, free
    // Only the start is compared: positive damage is white and unsigned, unlike the green +30 of
    // healing.
    EXPECT_EQ(m->BuildAbilityDescription(set, fireball).substr(0, (W + "Damage: " + W + "28").size()),
              W + "Damage: " + W + "28");
}

TEST_F(PropsTextTest, SetTexts) {
    // Shown with one decimal, as 12.3.
    set.dps_0 = 12.34f;
    set.healthMax = 120;
    set.weightTotal = 31.5f;
    set.weightTotalMax = 30;
    const std::string load = W + "Load: " + E + R + "31.5 / 30" + E + "\n";
    EXPECT_EQ(m->BuildSetStatsText(set), W + "Damage (set 1): 12.3" + E + "\n" + SP + W + "Health: 120" + E +
                                             "\n" + W + "Stamina: 50" + E + "\n" + W + "Mana: 20" + E + "\n" +
                                             SP + load);
    EXPECT_EQ(m->BuildSetDamageWeightText(set), W + "Damage (set 1): 12.3" + E + "\n" + load);
    // Damage of zero drops its line, but the load line stays, and 0 of 0 is green because nothing
    // is over the limit.
    EXPECT_EQ(m->BuildSetDamageWeightText(EquipmentSetTotals{}), W + "Load: " + E + G + "0 / 0" + E + "\n");
    // The header is written even when no resistance follows it.
    EXPECT_EQ(m->BuildSetDefenceText(EquipmentSetTotals{}), SP + "<u>" + W + "Resistances" + E + "</u>\n");
    set.cl = 2;
    level = 0;
    EXPECT_EQ(m->BuildClassTitle(set), "<style=\"NameLegendary\">Sorcerer, Level 1" + E + "\n");
    EXPECT_EQ(m->BuildTitleValueText(m->strengthBonusLabel, 3), "<style=\"Title\">Strength: 3" + E + "\n");
}

}  // namespace
}  // namespace VDR
