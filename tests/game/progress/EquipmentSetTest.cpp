// The equipment set record: its text form, field slots, copies and merges, attribute points,
// totals, attack factors and damage per second.
#include <gtest/gtest.h>

#include "game/actor/EquipmentSet.h"
#include "game/progress/LightBakingManager.h"
#include "tests/game/progress/ProgressFixture.h"

namespace VDR {
namespace {

// Pins the equipment set record from its stored text to the numbers derived from it. The texts
// here fix key order and default values, so a change to either shows up as a changed save format.
// The fixture loads the test content before every test, because reading checks ids against it and
// totals take item values from it. Totals exist after Initialize; a later change of buff or active
// weapon set takes effect through UpdateStatsBonusesTotal. The attribute tests also depend on the
// class level, which SetLevel sets through the experience manager.
constexpr const char* kNewSetText =
    R"({"id":0,"unl":0,"gr":true,"cl":0,"b":1,"bt":0,"c":0,"g":0,"hc":0,"l":1,"fh":0,"ha":1,"h":0,)"
    R"("wp0":1,"ws0":0,"wp1":1,"ws1":0,"s0":-1,"s1":-1,"s2":-1,"c_s":14930102,"c_e":1253901,)"
    R"("c_h":9984540,"c_l":13914439,"c_sc":14254179,"c_m0":16756274,"c_m1":7829380,"c_l0":8074263,)"
    R"("c_l1":2821128,"c_c0":11431992,"c_c1":11431992,"strj":0,"vitj":0,"dexj":0,"inlj":0,"spj":0})";

// The same text XORed with "zq" and carried as Base64, worked out outside the game.
constexpr const char* kNewSetScrambled =
    "AVMTFVhLSl1YBBQdWEtKXVgWCFNABQgEH11YEhZTQEFWUxhTQEBWUxgFWEtKXVgSWEtKXVgWWEtKXVgZGVNAQVZTFlNAQFZTHBlYS0pd"
    "WBkb"
    "U0BAVlMSU0BBVlMNAUpTQEBWUw0CSlNAQVZTDQFLU0BAVlMNAktTQEFWUwlBWEtXQFZTCUBYS1dAVlMJQ1hLV0BWUxkuCVNAQE5ISUFL"
    "QUhd"
    "WBIlFFhLS0NPQkNBS11YEiUZWEtDSEJFT0VKXVgSJR1YS0tCQ0BORUlIVlMZLgkSWEtLRUhETkBNSFZTGS4XQVhLS0dNRExDTUVWUxku"
    "F0BY"
    "S01JSEhJSUpdWBIlHUpTQElKRk5DTEJWUxkuFkBYS0hJSEBLQ0JdWBIlEkpTQEBLRUlAQ0hIXVgSJRJLU0BAS0VJQENISF1YAg4DEFNA"
    "QVZT"
    "DBgOG1hLSl1YFR8JEFNAQVZTEx8WG1hLSl1YAgobWEtKDA==";

class EquipmentSetTest : public test::EditedProgressFixture {
protected:
    void SetUp() override {
        EditedProgressFixture::SetUp();
        UseTestContent();
    }
    // A set of the class at the level with nothing worn and the given weapon set 0.
    static EquipmentSet Bare(int classId, int wp0 = -1, int ws0 = -1) {
        // A new set wears item 1 as body, legs and hair, so these are cleared to keep their values
        // out of the totals. Weapon set 1 is left at -1; tests that need it fill it in before
        // Initialize.
        EquipmentSet s;
        s.cl = classId;
        s.b = s.l = s.ha = 0;
        s.wp0 = wp0, s.ws0 = ws0, s.wp1 = -1, s.ws1 = -1;
        return s;
    }
    static void SetLevel(int classId, int level) {
        auto* m = LightBakingManager::Instance();
        // Thresholds are indexed one below the level, so level 5 takes entry 4. Level 0 asks for
        // entry -1 and relies on getting zero back.
        m->SetClassXp(classId, m->GetThresholdOrZero(level - 1), false);
        ASSERT_EQ(m->GetLevelForXp(classId), level);
    }
};

TEST_F(EquipmentSetTest, NewSetTextAndScrambledForm) {
    EquipmentSet s;
    EXPECT_EQ(s.ToText(), kNewSetText);
    EXPECT_EQ(SaveScrambler::EncryptString(s.ToText(), "zq"), kNewSetScrambled);
    // XOR with the same key undoes itself, so one constant checks both directions.
    EXPECT_EQ(SaveScrambler::DecryptString(kNewSetScrambled, "zq"), kNewSetText);
}

TEST_F(EquipmentSetTest, ReadingTakesPresentKeysAndHoldsValuesToTheirRanges) {
    std::vector<std::string> problems;
    // Unknown keys such as "extra" are skipped without a report, absent keys keep the defaults of
    // a new set, and negative free points are accepted as they are.
    auto s =
        EquipmentSet::FromText(R"({"gr":false,"cl":2,"vitj":12,"spj":-3,"extra":[1,2],"b":11})", &problems);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->gr);
    EXPECT_EQ(s->cl, 2);
    EXPECT_EQ(s->str, 0);  // no strj
    EXPECT_EQ(s->vit, 12);
    EXPECT_EQ(s->sp, -3);
    EXPECT_EQ(s->b, 11);
    EXPECT_EQ(s->ha, 1);
    EXPECT_TRUE(problems.empty());

    struct Case {
        const char* text;
        // A pointer to member lets one table cover different fields; it is applied to each parsed
        // set below.
        int EquipmentSet::*field;
        int expected;
    };
    // Two treatments are mixed here. Attributes and slot state are clamped to the nearest bound:
    // 300 becomes 255, and 7 becomes 2. Ids and colours out of range, wrong types, fractions and
    // overflowing numbers are refused, leaving the default. The colour 16777216 is one above
    // 0xFFFFFF.
    const Case cases[] = {
        {R"({"strj":300})", &EquipmentSet::str, 255},
        {R"({"dexj":-4})", &EquipmentSet::dex, 0},
        {R"({"unl":7})", &EquipmentSet::unl, 2},
        {R"({"unl":-1})", &EquipmentSet::unl, 0},
        {R"({"wp0":100000})", &EquipmentSet::wp0, 1},
        {R"({"ws1":-2})", &EquipmentSet::ws1, 0},
        {R"({"s0":"fire"})", &EquipmentSet::s0, -1},
        {R"({"c_s":16777216})", &EquipmentSet::c_s, 14930102},
        {R"({"b":1.5})", &EquipmentSet::b, 1},
        {R"({"cl":99999999999999999999})", &EquipmentSet::cl, 0},
        {R"({"id":12})", &EquipmentSet::id, 0},
        // In range, but naming nothing the content has.
        {R"({"cl":7})", &EquipmentSet::cl, 0},
        {R"({"b":7})", &EquipmentSet::b, 1},
        {R"({"bt":5})", &EquipmentSet::bt, 0},
        {R"({"h":3})", &EquipmentSet::h, 0},
        {R"({"wp0":777})", &EquipmentSet::wp0, 1},
        {R"({"ws1":12345})", &EquipmentSet::ws1, 0},
        {R"({"s2":999})", &EquipmentSet::s2, -1},
    };
    for (const Case& c : cases) {
        problems.clear();
        auto r = EquipmentSet::FromText(c.text, &problems);
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ((*r).*c.field, c.expected) << c.text;
        // Clamped and refused values alike report exactly one problem; the list is cleared before
        // each text so the count belongs to that text.
        EXPECT_EQ(problems.size(), 1u) << c.text;
    }
    // Nothing worn (0 or -1) needs no item; each kind of item is looked up in its own table.
    problems.clear();
    // The number 12 is used for both a weapon and a skill, which passes because each is found in
    // its own table.
    auto worn =
        EquipmentSet::FromText(R"({"b":0,"c":-1,"wp0":-1,"s0":0,"wp1":12,"s1":12,"ha":2})", &problems);
    ASSERT_TRUE(worn);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(worn->wp1, 12);
    EXPECT_EQ(worn->s1, 12);
    // A refused value keeps the base set's.
    EquipmentSet base;
    base.wp0 = 13, base.cl = 1, base.str = 40;
    // With a base set given, absent keys come from it as well as refused ones: strength stays 40
    // although the text does not mention it.
    auto kept = EquipmentSet::FromText(R"({"wp0":777,"cl":7,"b":11})", &problems, &base);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->wp0, 13);
    EXPECT_EQ(kept->cl, 1);
    EXPECT_EQ(kept->b, 11);
    EXPECT_EQ(kept->str, 40);
    ASSERT_EQ(problems.size(), 2u);
    // The class is reported before the weapon although the text names the weapon first, so the
    // order of problems does not follow the text.
    EXPECT_EQ(problems[0], "'cl' 7 names no class of the content; left at 1");
    EXPECT_EQ(problems[1], "'wp0' 777 names no weapon of the content; left at 13");
    // Empty text, a top-level array, broken syntax and arrays nested six deep give no set at all,
    // in contrast to a single bad value. The null problem list must be accepted too.
    for (const char* bad : {"", "[]", "nope", "{\"a\":", R"({"a":[[[[[[]]]]]]})"})
        EXPECT_FALSE(EquipmentSet::FromText(bad, nullptr)) << bad;
}

TEST_F(EquipmentSetTest, SlotsAddressFieldsAndSharedColours) {
    EquipmentSet s;
    // Metal, leather and cloth have two stored colours each but three slots, and the second and
    // third slot share one field. Writing through either is visible through the other.
    EXPECT_EQ(s.GetItemId(ItemSlot::Metal3Color), s.c_m1);
    s.SetItemId(ItemSlot::Leather2Color, 0x123456);
    EXPECT_EQ(s.GetItemId(ItemSlot::Leather3Color), 0x123456);
    s.SetItemId(ItemSlot::Cloth3Color, 0x654321);
    EXPECT_EQ(s.c_c1, 0x654321);
    EXPECT_EQ(s.GetItemId(ItemSlot::Cloth2Color), 0x654321);
    s.SetItemId(ItemSlot::Metal2Color, 7);
    EXPECT_EQ(s.c_m1, 7);
    // These numbers address no field: reading gives -1, and writing must leave the whole text
    // unchanged.
    for (int slot : {0, 10, 11, 12, 20, 24, 36, -1}) {
        EXPECT_EQ(s.GetItemId(static_cast<ItemSlot>(slot)), -1) << slot;
        const std::string before = s.ToText();
        s.SetItemId(static_cast<ItemSlot>(slot), 5);
        EXPECT_EQ(s.ToText(), before) << slot;
    }
    s.SetItemId(ItemSlot::Ability2, 13);
    s.SetItemId(ItemSlot::WeaponSecondary1, 2);
    EXPECT_EQ(s.s2, 13);
    EXPECT_EQ(s.ws1, 2);
}

TEST_F(EquipmentSetTest, CloneAndCombineTexts) {
    EquipmentSet a;
    a.id = 4, a.unl = 2, a.gr = false, a.cl = 1, a.b = 11, a.hc = 12, a.wp0 = 11, a.ws0 = 13;
    a.s0 = 11, a.s1 = 12, a.c_s = 0x010203, a.c_c1 = 0x0A0B0C;
    a.str = 5, a.vit = 6, a.dex = 20, a.inl = 3, a.sp = 4;
    // A clone carries over looks, weapons, attributes and slot state, but its id returns to 0, its
    // skills to -1 and its free points to 0. The colour 0x010203 appears as decimal 66051.
    EXPECT_EQ(
        a.Clone().ToText(),
        R"({"id":0,"unl":2,"gr":false,"cl":1,"b":11,"bt":0,"c":0,"g":0,"hc":12,"l":1,"fh":0,"ha":1,)"
        R"("h":0,"wp0":11,"ws0":13,"wp1":1,"ws1":0,"s0":-1,"s1":-1,"s2":-1,"c_s":66051,"c_e":1253901,)"
        R"("c_h":9984540,"c_l":13914439,"c_sc":14254179,"c_m0":16756274,"c_m1":7829380,"c_l0":8074263,)"
        R"("c_l1":2821128,"c_c0":11431992,"c_c1":658188,"strj":5,"vitj":6,"dexj":20,"inlj":3,"spj":0})");

    EquipmentSet local;
    local.id = 7, local.unl = 1, local.s0 = 1, local.s2 = 3, local.sp = 9, local.str = 1;
    // The receiver keeps its own id, skills and free points and takes the rest from the argument.
    // The slot state becomes the higher of the two, here 2 over 1.
    local.CombineEquipmentSets(a);
    EXPECT_EQ(
        local.ToText(),
        R"({"id":7,"unl":2,"gr":false,"cl":1,"b":11,"bt":0,"c":0,"g":0,"hc":12,"l":1,"fh":0,"ha":1,)"
        R"("h":0,"wp0":11,"ws0":13,"wp1":1,"ws1":0,"s0":1,"s1":-1,"s2":3,"c_s":66051,"c_e":1253901,)"
        R"("c_h":9984540,"c_l":13914439,"c_sc":14254179,"c_m0":16756274,"c_m1":7829380,"c_l0":8074263,)"
        R"("c_l1":2821128,"c_c0":11431992,"c_c1":658188,"strj":5,"vitj":6,"dexj":20,"inlj":3,"spj":9})");
    // A merge never lowers the slot state.
    EquipmentSet locked;
    locked.unl = 0;
    local.CombineEquipmentSets(locked);
    EXPECT_EQ(local.unl, 2);
}

TEST_F(EquipmentSetTest, AttributePointsFollowTheClassLevel) {
    struct Case {
        int level;
        int str, vit, dex, inl;
        bool accepted;
        int strAfter, vitAfter, spAfter;
    };
    // Every level earns three points above the starting value of 10. At level 1, asking for 12 and
    // 11 spends all three. Asking for 9 is accepted but strength stays at 10, so three points
    // remain free. A refused request changes nothing.
    const Case cases[] = {
        {0, 11, 10, 10, 10, false, 10, 10, 0},  // one point spent, none earned
        {1, 12, 11, 10, 10, true, 12, 11, 0},
        {1, 9, 10, 10, 10, true, 10, 10, 3},  // never lowers
        {1, 13, 10, 10, 10, true, 13, 10, 0},
    };
    for (const Case& c : cases) {
        SetLevel(0, c.level);
        EquipmentSet s = Bare(0);
        // The bare set holds zero points; Initialize raises them to the class's starting values,
        // which the refused row then still shows.
        s.Initialize(true);
        EXPECT_EQ(s.SetStats(c.str, c.vit, c.dex, c.inl), c.accepted) << c.level << " " << c.str;
        EXPECT_EQ(s.str, c.strAfter);
        EXPECT_EQ(s.vit, c.vitAfter);
        EXPECT_EQ(s.sp, c.spAfter);
    }
    // Points already spent count: with vitality at 13 on level 1 nothing more may be bought, and
    // free points never go below zero.
    SetLevel(0, 1);
    EquipmentSet s = Bare(0);
    s.Initialize(true);
    ASSERT_TRUE(s.SetStats(10, 13, 10, 10));
    EXPECT_EQ(s.sp, 0);
    // Vitality cannot be lowered to pay for strength: 13 and 13 would cost six points where level
    // 1 gives three, so the whole request is refused.
    EXPECT_FALSE(s.SetStats(13, 10, 10, 10));
    EXPECT_EQ(s.str, 10);
    EXPECT_EQ(s.sp, 0);

    SetLevel(0, 5);
    // The reset puts every attribute back to its starting value and frees all points of the
    // current level: 5 x 3 = 15.
    s.ResetAttributes();
    EXPECT_EQ(s.str, 10);
    EXPECT_EQ(s.vit, 10);
    EXPECT_EQ(s.sp, 15);
}

TEST_F(EquipmentSetTest, TotalsAndTheMeanLift) {
    EquipmentSet s = Bare(0);
    s.Initialize(true);
    EXPECT_EQ(s.vitalityTotal, 10);
    EXPECT_FLOAT_EQ(s.healthMax, 50);
    EXPECT_FLOAT_EQ(s.staminaMax, 50);
    EXPECT_FLOAT_EQ(s.manaMax, 50);
    EXPECT_FLOAT_EQ(s.weightTotalMax, 25);

    EquipmentSet m = Bare(1);
    // The mean of strength, dexterity and intelligence is (30 + 6 + 6) / 3 = 14; vitality has no
    // part in it. Strength lies above the mean and is used unchanged, while the dexterity total
    // stays at 6.
    m.str = 30, m.dex = 6, m.inl = 6;
    m.Initialize(true);  // mean 14 lifts dexterity and intelligence for attacks only
    EXPECT_FLOAT_EQ(m.attackStr, 1 + 0.02f * 30);
    EXPECT_FLOAT_EQ(m.attackDxt, 1 + 0.015f * 14);
    EXPECT_FLOAT_EQ(m.attackInt, 1 + 0.014f * 14);
    EXPECT_EQ(m.dexterityTotal, 6);

    Buff buff;
    // Buffs are fractions added to one: 30 x 1.5 = 45, which makes the strength factor 1.9.
    buff.strength = 0.5f;
    buff.defenceMagical = 1.0f;
    m.UpdateStatsBonusesTotal(&buff);
    EXPECT_EQ(m.strengthTotal, 45);
    EXPECT_FLOAT_EQ(m.attackStr, 1 + 0.02f * (1.5f * 30));
}

TEST_F(EquipmentSetTest, DamagePerSecondRoundsHalvesToEven) {
    // Both inputs are exact in binary, so they are true halves at the third decimal: 12.5 goes
    // down to 12 and 37.5 goes up to 38.
    EXPECT_FLOAT_EQ(EquipmentSet::RoundDps(0.125f), 0.12f);
    EXPECT_FLOAT_EQ(EquipmentSet::RoundDps(0.375f), 0.38f);
    EquipmentSet s = Bare(1, 90);
    s.wp1 = 91;
    s.Initialize(true);
    EXPECT_FLOAT_EQ(s.dps_0, 0.12f);  // 1 x 7.5 / 60
    EXPECT_FLOAT_EQ(s.dps_1, 0.38f);  // 1 x 22.5 / 60
    EXPECT_FLOAT_EQ(s.dps, 0.12f);
    s.activeWeaponSlotId = 5;  // any value but 0 is weapon set 1
    // Changing the active slot does not alter dps by itself; this call copies the chosen weapon
    // set's value into it. Null stands for no buff.
    s.UpdateStatsBonusesTotal(nullptr);
    EXPECT_FLOAT_EQ(s.dps, 0.38f);
    EXPECT_EQ(s.statsPackageWeapon().attackSpeed, 22.5f);
    // Copies keep their own packages.
    EquipmentSet copy = s;
    // The copy needs a package of its own at another address, or a later update of one set would
    // change the other.
    EXPECT_NE(&copy.statsPackageWeapon(), &s.statsPackageWeapon());
    EXPECT_EQ(copy.statsPackageWeapon().attackSpeed, 22.5f);
}

TEST_F(EquipmentSetTest, TwoHandedPrimaryDropsTheSecondary) {
    EquipmentSet one = Bare(0, 1, 2);  // sword and shield
    one.Initialize(true);
    EquipmentSet two = Bare(0, 4, 2);  // greatsword: two-handed for class 0
    two.Initialize(true);
    EXPECT_EQ(one.defencePhysicalTotal, 8);
    // The secondary is ignored although its id is still in the record: the shield's defence of 8
    // is gone.
    EXPECT_EQ(two.defencePhysicalTotal, 0);
    EXPECT_FLOAT_EQ(one.weightWeapon, 9);
    EXPECT_FLOAT_EQ(two.weightWeapon, 9);
    // Damage per second is the strength factor times 30 damage times 36 attacks a minute over 60,
    // rounded.
    EXPECT_FLOAT_EQ(two.dps_0, EquipmentSet::RoundDps(two.attackStr_0 * 30 * (36.0f / 60)));
    // The same greatsword is one-handed for class 1.
    EquipmentSet other = Bare(1, 4, 2);
    other.Initialize(true);
    EXPECT_EQ(other.defencePhysicalTotal, 8);
}

TEST_F(EquipmentSetTest, PrimaryNamingNoWeaponFightsUnarmed) {
    EquipmentSet s = Bare(0, 555, 2);
    s.wp1 = 4;
    // This first pass leaves a real attack rate behind for weapon set 1. The second pass has to
    // replace it, or the unknown primary would go on dealing the greatsword's damage.
    s.Initialize(true);  // first the two-handed greatsword's rate, then an unknown primary
    s.wp1 = 777;
    s.ws1 = 2;
    s.Initialize(true);
    // Defence comes from the active weapon set, so the shield carried in both sets gives 8, not
    // 16. Weight counts both sets: with no known primary, the two shields make 10.
    EXPECT_EQ(s.defencePhysicalTotal, 8);  // the shield still counts
    EXPECT_FLOAT_EQ(s.dps_0, 0);
    EXPECT_FLOAT_EQ(s.weightWeapon, 10);
    // Weapon set 1 is the one that held the greatsword, so its zero shows that nothing of the
    // first pass is left.
    s.activeWeaponSlotId = 1;
    s.UpdateStatsBonusesTotal(nullptr);
    EXPECT_FLOAT_EQ(s.dps, 0);
}

}  // namespace
}  // namespace VDR
