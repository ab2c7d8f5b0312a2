// The random equipment-set generator: level windows by difficulty, attribute shares, item, weapon
// and skill picks on the content pack, seeded runs, and the default sets of the store.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/data/ClassesDataContainer.h"
#include "game/data/ItemDataWeapon.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/progress/ColorGenerator.h"
#include "game/progress/EquipmentSetGenerator.h"
#include "game/session/GameManager.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/math/Random.h"
#include "tests/game/progress/ProgressFixture.h"

namespace VDR {
namespace {

// Fixes the random engine's seed, asks the generator singleton for sets, and checks the fields
// against the item tables, the class records or exact ids. Results depend on shared state: the
// loaded content, the difficulty and the random state. Tests that edit content therefore do so
// first and set difficulty and seed afterwards, just before generating. GenerateRandomSet hands
// back a reference to one reused set, so a result that must outlive the next call is kept as text
// or as a copy.
class GeneratorTest : public test::EditedProgressFixture {
protected:
    static EquipmentSetGenerator* Gen() { return EquipmentSetGenerator::GetInstance(); }
    // Two skin entries are the smallest palette that shows the skipped last entry, since the pick
    // then has one possible index. Metal has a single grey, so the brightness range can be checked
    // against a known base.
    static ColorGenerator* AddColours() {
        auto* c = engine::GameObject::Create("Colours")->AddComponent<ColorGenerator>();
        c->skinPalette = {engine::Color(1, 0, 0, 1), engine::Color(0, 1, 0, 1)};
        c->hairPalette = {engine::Color(0, 0, 1, 1), engine::Color(1, 1, 0, 1)};
        c->metalPalette = {engine::Color(0.5f, 0.5f, 0.5f, 1)};
        c->fabricPalette = {engine::Color(0.2f, 0.1f, 0, 1), engine::Color(0.4f, 0.2f, 0.1f, 1)};
        return c;
    }
    static const ItemData* Item(ItemType t, int id) { return ItemsStatsContainer::GetItem(t, id); }
};

TEST_F(GeneratorTest, ItemLevelWindowsByDifficulty) {
    struct Case {
        int difficulty, level, min, max;
    };
    // At full difficulty the window is level - 10 to level; difficulty 1 shifts it down by one and
    // difficulty 0 by two, so level 20 gives 8 to 18. Difficulty 7 acts like 2. Both ends stop at
    // 0: level 1 at difficulty 0 would otherwise reach -1.
    for (const Case c : {Case{0, 20, 8, 18},
                         {1, 20, 9, 19},
                         {2, 20, 10, 20},
                         {7, 20, 10, 20},
                         {0, 1, 0, 0},
                         {0, 0, 0, 0},
                         {1, 0, 0, 0},
                         {2, 0, 0, 0}}) {
        GameManager::SetDifficulty(static_cast<std::uint8_t>(c.difficulty));
        // No expected bound is negative, so an output the call leaves unwritten fails the
        // comparison.
        int lo = -1, hi = -1;
        EquipmentSetGenerator::GetItemLevelWindow(c.level, lo, hi);
        EXPECT_EQ(lo, c.min) << c.difficulty << "/" << c.level;
        EXPECT_EQ(hi, c.max) << c.difficulty << "/" << c.level;
    }
}

TEST_F(GeneratorTest, AttributeSharesFollowStartPointsAndDraws) {
    struct Case {
        std::array<int, 4> starts;
        std::array<float, 4> draws;
        int level;
        std::array<int, 4> expected;
    };
    // The numbers fit three points a level, shared by start / sum of starts + draw, normalised and
    // cut to whole points. Row two: 60 points, weights 0.25 and three of 0.4, sum 1.45; the first
    // gets 10.3, so 20, the others 16.5, so 26. All-zero starts stay zero, and a value stops at
    // 255. In the last row 3000 points give the fourth attribute 157 on top of 1.
    const Case cases[] = {
        {{10, 10, 10, 10}, {0.1f, 0.1f, 0.1f, 0.1f}, 20, {25, 25, 25, 25}},
        {{10, 10, 10, 10}, {0, 0.15f, 0.15f, 0.15f}, 20, {20, 26, 26, 26}},
        {{10, 10, 10, 10}, {0.15f, 0, 0, 0}, 20, {30, 23, 23, 23}},
        {{10, 10, 10, 10}, {0.07f, 0.01f, 0.15f, 0.0f}, 0, {10, 10, 10, 10}},
        {{0, 0, 0, 0}, {0.15f, 0.15f, 0.15f, 0.15f}, 49, {0, 0, 0, 0}},
        {{250, 1, 1, 1}, {0.15f, 0, 0, 0}, 49, {255, 1, 1, 1}},
        {{8, 7, 3, 1}, {0, 0, 0, 0}, 1000000, {255, 255, 255, 158}},  // levels held to 1000, no overflow
    };
    for (const Case& c : cases) {
        const auto r = EquipmentSetGenerator::ShareAttributePoints(c.starts, c.draws, c.level);
        EXPECT_EQ(
            (std::array<int, 4>{r.strengthPoints, r.vitalityPoints, r.dexterityPoints, r.intelligencePoints}),
            c.expected)
            << c.starts[0] << " level " << c.level;
    }
}

TEST_F(GeneratorTest, SeededSetsStayInTheWindowAndTheClassTables) {
    UseTestContent();
    AddColours();
    GameManager::SetDifficulty(2);
    for (int classId = 0; classId < 3; ++classId)
        for (int level : {0, 3, 8, 12, 20}) {
            // Every class and level pair has its own seed, for example 1120 for class 2 at level
            // 20, so a failing pair can be replayed alone.
            engine::Random::InitState(1000 + classId * 50 + level);
            EquipmentSet& s = Gen()->GenerateRandomSet(classId, level);
            EXPECT_EQ(s.cl, classId);
            // This is the window for difficulty 2 worked out by hand: level 8 gives 0 to 8, level
            // 20 gives 10 to 20.
            const int lo = std::max(0, level - 10), hi = level;
            const std::pair<ItemType, int> worn[] = {{ItemType::Body, s.b}, {ItemType::HeadCovering, s.hc}};
            for (const auto& [type, id] : worn) {
                // Id 0 means nothing is worn, which is a valid outcome when no item fits the
                // window.
                if (id == 0) continue;
                const ItemData* item = Item(type, id);
                ASSERT_NE(item, nullptr);
                EXPECT_GE(item->levelRequirement, lo);
                EXPECT_LE(item->levelRequirement, hi);
                EXPECT_TRUE(ItemsStatsContainer::IsAvailable(*item, classId, 0));
            }
            // The order matters: the index is also the slot number passed to IsAvailable, with
            // primary and secondary of set 0 first, then those of set 1.
            const int weapons[] = {s.wp0, s.ws0, s.wp1, s.ws1};
            for (int slot = 0; slot < 4; ++slot) {
                if (weapons[slot] == 0) continue;
                const ItemData* w = Item(ItemType::Weapon, weapons[slot]);
                ASSERT_NE(w, nullptr);
                // Either a pick for the slot, or the class default.
                EXPECT_TRUE(ItemsStatsContainer::IsAvailable(*w, classId, slot) || w->availableForAll ||
                            slot == 3)
                    << "class " << classId << " slot " << slot << " id " << w->itemId;
            }
            // The class syncs its secondaries: set 1 takes set 0's secondary when one-handed.
            const auto* p1 = dynamic_cast<const ItemDataWeapon*>(Item(ItemType::Weapon, s.wp1));
            // An empty or unknown primary counts as one-handed here, so the secondaries must match
            // in that case too. This copying is why slot 3 is exempt from the availability check
            // above: its item was chosen for slot 1.
            if (!p1 || !p1->IsTwoHandedForClass(classId)) {
                EXPECT_EQ(s.ws1, s.ws0);
            }
            const auto* p0 = dynamic_cast<const ItemDataWeapon*>(Item(ItemType::Weapon, s.wp0));
            if (p0 && p0->IsTwoHandedForClass(classId)) {
                EXPECT_EQ(s.ws0, 0);
            }
            // -1 marks an empty skill slot. Skills are held to the upper end of the window alone;
            // no lower bound is checked.
            for (int skill : {s.s0, s.s1, s.s2})
                if (skill != -1) {
                    EXPECT_LE(Item(ItemType::Ability, skill)->levelRequirement, hi);
                }
            EXPECT_TRUE(s.s1 == -1 || s.s1 != s.s0);
            // The bound is 10 for class 0 and 0 for the other classes.
            EXPECT_GE(s.str, 10 * (classId == 0));
            // The lips colour, slot state and id are never written.
            EXPECT_EQ(s.c_l, EquipmentSet().c_l);
            EXPECT_EQ(s.unl, 0);
        }
    // Same seed, same set.
    engine::Random::InitState(5);
    // The text is taken before the next call, because that call overwrites the set behind the
    // reference.
    const std::string a = Gen()->GenerateRandomSet(1, 9).ToText();
    engine::Random::InitState(5);
    EquipmentSet& again = Gen()->GenerateRandomSet(1, 9);
    EXPECT_EQ(again.ToText(), a);
    EXPECT_EQ(&again, &Gen()->GenerateRandomSet(2, 4));  // one scratch set
}

TEST_F(GeneratorTest, WornItemsBelowTheWindowAreNeverPicked) {
    UseTestContent();
    GameManager::SetDifficulty(2);
    // Level 24: the window is 14..24; the archer's bodies are of levels 0, 4 and 10.
    for (int seed = 0; seed < 20; ++seed) {
        // Twenty seeds make it unlikely that an empty body slot is mere luck of the draw.
        engine::Random::InitState(seed);
        EXPECT_EQ(Gen()->GenerateRandomSet(1, 24).b, 0);
    }
}

TEST_F(GeneratorTest, OneSkillCandidateCostsNoShuffleDraw) {
    UseTestContent();
    GameManager::SetDifficulty(2);
    engine::Random::InitState(42);
    EquipmentSet& s = Gen()->GenerateRandomSet(0, 0);  // only skill 1 is of level 0
    EXPECT_EQ(s.s0, 1);
    EXPECT_EQ(s.s1, -1);
    EXPECT_EQ(s.s2, -1);
    // The state after the run stands for the number of draws made: from one seed, two runs end in
    // the same state when they drew equally often.
    const auto withOne = engine::Random::GetState();

    // Without any skill candidate the draws end in the same place.
    UseTestContent([](nlohmann::json&) {});
    {
        const auto file = dataDir() / "content" / "data" / "abilities.json";
        nlohmann::json j = Read(file);
        // Marking every ability as not unlockable leaves the skill pick without a candidate.
        for (auto& item : j["sItems"]) item["notUnlockable"] = true;
        Write(file, j);
        // The file was changed after the content was set up, so the runtime is reset before the
        // next set is made; difficulty and seed are then set again.
        engine::Runtime::Reset();
    }
    GameManager::SetDifficulty(2);
    engine::Random::InitState(42);
    // Skills have no fallback to the class default, unlike weapons: without candidates the slot
    // stays at -1.
    EXPECT_EQ(Gen()->GenerateRandomSet(0, 0).s0, -1);
    EXPECT_EQ(engine::Random::GetState(), withOne);
}

TEST_F(GeneratorTest, TwoHandedPrimaryAndSyncedSecondaries) {
    // Class 0 may carry only the two-handed greatsword in set 0 and the sword in set 1.
    UseTestContent({}, [](nlohmann::json& w) {
        for (auto& item : w["wItems"]) {
            const int id = item["itemId"];
            auto& cls0 = item["itemAvailability"][0];
            // The four flags are primary 0, secondary 0, primary 1 and secondary 1. Item 2 is
            // allowed in both secondary slots, so an empty secondary below comes from the
            // two-handed rule and the sync, not from a lack of candidates.
            cls0 = nlohmann::json::array({id == 4, id == 2, id == 1, id == 2});
            // Level 0 lies inside the window 0 to 5 used below, so the level filter removes
            // nothing.
            item["levelRequirement"] = 0;
        }
    });
    GameManager::SetDifficulty(2);
    engine::Random::InitState(3);
    EquipmentSet& s = Gen()->GenerateRandomSet(0, 5);
    EXPECT_EQ(s.wp0, 4);
    EXPECT_EQ(s.ws0, 0);
    EXPECT_EQ(s.wp1, 1);
    EXPECT_EQ(s.ws1, 0);  // synced with set 0's empty secondary, no draw
}

TEST_F(GeneratorTest, ClassWithoutAnyWeaponGoesUnarmed) {
    UseTestContent(
        [](nlohmann::json& j) {
            // Both fallbacks must be closed: the class defaults are erased here, and the second
            // edit bars the class from every weapon in every slot.
            for (const char* k :
                 {"defaultWeapon_p0", "defaultWeapon_s0", "defaultWeapon_p1", "defaultWeapon_s1"})
                j["classes"][2].erase(k);
        },
        [](nlohmann::json& w) {
            for (auto& item : w["wItems"])
                item["itemAvailability"][2] = nlohmann::json::array({false, false, false, false});
        });
    engine::Random::InitState(9);
    EquipmentSet& s = Gen()->GenerateRandomSet(2, 10);
    EXPECT_EQ(s.wp0, 0);
    EXPECT_EQ(s.ws0, 0);
    EXPECT_EQ(s.wp1, 0);
    EXPECT_EQ(s.ws1, 0);
    // Totals must also work out for a set with four empty weapon slots, giving zero damage.
    s.Initialize(true);
    EXPECT_FLOAT_EQ(s.dps, 0);
}

TEST_F(GeneratorTest, WeaponsWithoutCandidatesFallBackToDefaultsThenAnyCarriable) {
    // The archer's weapons are all of level 8 or more: at level 0 set 0 takes the class defaults.
    UseTestContent({}, [](nlohmann::json& w) {
        // At level 0 the window is 0 to 0, so a requirement of 8 rules out every weapon as a
        // random pick.
        for (auto& item : w["wItems"]) item["levelRequirement"] = 8;
    });
    GameManager::SetDifficulty(2);
    engine::Random::InitState(1);
    EquipmentSet& s = Gen()->GenerateRandomSet(1, 0);
    EXPECT_EQ(s.wp0, 11);
    EXPECT_EQ(s.ws0, 0);  // the hunting bow takes both hands
    EXPECT_EQ(s.wp1, 12);

    // Without defaults: the first weapon the class may carry in the slot.
    UseTestContent(
        [](nlohmann::json& j) {
            for (const char* k :
                 {"defaultWeapon_p0", "defaultWeapon_s0", "defaultWeapon_p1", "defaultWeapon_s1"})
                j["classes"][1].erase(k);
        },
        [](nlohmann::json& w) {
            for (auto& item : w["wItems"]) item["levelRequirement"] = 8;
        });
    GameManager::SetDifficulty(2);
    EquipmentSet& t = Gen()->GenerateRandomSet(1, 0);
    // The pick ignores the level requirement and takes the first carriable weapon, so both sets
    // get 11, where the defaults gave 12 to set 1. No draw decides it, so no seed is set.
    EXPECT_EQ(t.wp0, 11);
    EXPECT_EQ(t.wp1, 11);
}

TEST_F(GeneratorTest, DefaultSetsAreClassZeroAndOwnedByTheCaller) {
    // The arguments are the set's id and its slot state. The result is held by value, which the
    // last check of this part relies on.
    EquipmentSet d = Gen()->CreateDefaultSet(3, 1);
    EXPECT_EQ(d.id, 3);
    EXPECT_EQ(d.unl, 1);
    EXPECT_EQ(d.cl, 0);
    EXPECT_TRUE(d.gr);
    EXPECT_EQ(d.b, 1);
    EXPECT_EQ(d.l, 1);
    EXPECT_EQ(d.ha, 0);
    const ClassData* warrior = ClassesDataContainer::GetClassData(0);
    EXPECT_EQ(d.s0, warrior->DefaultSkill_0()->itemId);
    EXPECT_EQ(d.wp0, 1);
    EXPECT_EQ(d.ws0, 2);
    EXPECT_EQ(d.wp1, 3);
    EXPECT_EQ(d.ws1, 2);
    const std::string text = d.ToText();
    Gen()->GenerateRandomSet(2, 30);
    // Generating a random set rewrites the shared scratch set; the unchanged text shows the
    // default set does not live there.
    EXPECT_EQ(d.ToText(), text);

    // The content always names a default skill; a class record without one still makes a set.
    UseTestContent([](nlohmann::json& j) { j["classes"][0].erase("defaultWeapon_s1"); });
    // The pointer is cleared in the loaded record, so this has to follow UseTestContent. A missing
    // skill then reads -1, while a missing weapon reads 0.
    const_cast<ClassData*>(ClassesDataContainer::GetClassData(0))->defaultSkill_0 = nullptr;
    EquipmentSet none = Gen()->CreateDefaultSet(0, 2);
    EXPECT_EQ(none.s0, -1);
    EXPECT_EQ(none.ws1, 0);
}

TEST_F(GeneratorTest, ColoursDrawInOrderFromThePalettes) {
    auto* colours = AddColours();
    engine::Random::InitState(11);
    const engine::Color skin = ColorGenerator::GetRandomColor(16);
    EXPECT_EQ(skin, colours->skinPalette[0]);  // [0, length - 1): never the last entry
    const engine::Color metal = ColorGenerator::GetRandomColor(22);
    // Metal is scaled by a brightness from 0.75 to 1, so the grey 0.5 lands between 0.375 and 0.5;
    // the small margin absorbs float rounding. Skin is compared exactly because it is not scaled.
    EXPECT_GE(metal.r, 0.5f * 0.75f - 1e-6f);
    EXPECT_LE(metal.r, 0.5f + 1e-6f);
    const engine::Color eyes = ColorGenerator::GetRandomColor(17);
    EXPECT_GE(eyes.a, 0.75f);  // brightness reaches alpha too
    // Same seed, same colours; no generator gives white for palette types.
    engine::Random::InitState(11);
    EXPECT_EQ(ColorGenerator::GetRandomColor(16), skin);
    // Immediate destruction matters: the next call must already find no generator.
    engine::DestroyImmediate(colours->gameObject());
    EXPECT_EQ(ColorGenerator::GetRandomColor(25), engine::Color::white);
}

TEST_F(GeneratorTest, ScenesCarryTheFourPalettes) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    auto* colours = engine::FindObjectOfType<ColorGenerator>();
    ASSERT_NE(colours, nullptr);
    // Two entries are the least that leave something to pick once the last one is skipped.
    for (const auto* p :
         {&colours->skinPalette, &colours->hairPalette, &colours->metalPalette, &colours->fabricPalette})
        EXPECT_GE(p->size(), 2u);
    for (int seed = 0; seed < 30; ++seed) {
        engine::Random::InitState(seed);
        const engine::Color skin = ColorGenerator::GetRandomColor(16);
        const auto last = colours->skinPalette.end() - 1;
        // The search stops before the final entry and returns that position when nothing matches,
        // so inequality means the colour was found among the earlier ones.
        EXPECT_NE(std::find(colours->skinPalette.begin(), last, skin), last) << seed;
    }
}

}  // namespace
}  // namespace VDR
