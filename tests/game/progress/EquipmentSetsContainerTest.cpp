// The equipment-set store: first run and restart, selection, edits, copies, corrupt stored slots,
// and the cloud text's export and one-time import.
#include <gtest/gtest.h>

#include "game/core/ColorUtils.h"
#include "game/data/ClassesDataContainer.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/ui/armory/Armory.h"
#include "tests/game/progress/ProgressFixture.h"

namespace VDR {
namespace {

using Store = EquipmentSetsContainer;

// Checks the equipment-set store against two views of each slot: the live table reached through
// the store's calls, and the preference text that StoredSet decrypts by itself. A test first calls
// S(), after which all ten slots exist in both places, then selects, edits or imports, and
// compares the views. RestartGame makes the store read the preferences again, so a test that
// plants text in a slot restarts before it looks at the table. Edits work on the selected slot, so
// SelectSet comes before CreateCharacter or SetItem unless slot 0 is meant.
class SetsStoreTest : public test::EditedProgressFixture {
protected:
    static Store* S() { return Store::Instance(); }
    // Goes past the live table, so an edit that never reached the preferences shows up here. Text
    // that does not decrypt gives nullopt.
    static std::optional<EquipmentSet> StoredSet(int slot) {
        auto plain = SaveScrambler::DecryptString(engine::Prefs::GetString(Store::SlotKey(slot)), "zq");
        if (!plain) return std::nullopt;
        return EquipmentSet::FromText(*plain, nullptr);
    }
    // Must use the same key text as StoredSet. The live table does not follow this write until
    // RestartGame.
    static void StoreSetText(int slot, const std::string& json) {
        engine::Prefs::SetString(Store::SlotKey(slot), SaveScrambler::EncryptString(json, "zq"));
        engine::Prefs::Save();
    }
};

TEST_F(SetsStoreTest, FirstRunFillsTenSlotsAndARestartReadsThemBack) {
    auto* s = S();
    std::vector<std::string> texts;
    for (int i = 0; i < 10; ++i) {
        auto set = StoredSet(i);
        ASSERT_TRUE(set) << i;
        EXPECT_EQ(set->id, i);
        EXPECT_EQ(set->cl, 0);
        // Slot 0 alone starts at 2; the other nine start at 1, which is why a stored selection of
        // one of them is not honoured later.
        EXPECT_EQ(set->unl, i == 0 ? 2 : 1);
        EXPECT_EQ(set->s0, ClassesDataContainer::GetClassData(0)->DefaultSkill_0()->itemId);
        // The encrypted text itself is kept, so the check after the restart catches any change in
        // what is stored, not just in the fields compared above.
        texts.push_back(engine::Prefs::GetString(Store::SlotKey(i)));
    }
    EXPECT_EQ(s->selectedIndex, 0);
    EXPECT_EQ(&Store::GetCurrentSet(), &s->sets[0]);

    RestartGame();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(engine::Prefs::GetString(Store::SlotKey(i)), texts[static_cast<size_t>(i)]);
        EXPECT_EQ(Store::GetSetByIndex(i).ToText(), StoredSet(i)->ToText());
    }
    EXPECT_EQ(Store::GetSelectedIndex(), 0);
}

TEST_F(SetsStoreTest, StoredSelectionFallsBackToSlotZero) {
    S();
    struct Case {
        int stored, selected;
    };
    // 7 is a valid index, but its slot has no character yet; 12 and -3 lie outside the table. All
    // three select slot 0.
    for (const Case c : {Case{7, 0}, {12, 0}, {-3, 0}}) {
        engine::Prefs::SetInt("activeEquipmentSet", c.stored);
        RestartGame();
        EXPECT_EQ(Store::GetSelectedIndex(), c.selected) << c.stored;
        // The fallback lives in memory only: the preference still holds 7, 12 or -3 after the
        // restart.
        EXPECT_EQ(engine::Prefs::GetInt("activeEquipmentSet"), c.stored);
    }
    // A slot with a character keeps the selection.
    Store::SelectSet(4);
    Store::CreateCharacter(false, 1);
    RestartGame();
    EXPECT_EQ(Store::GetSelectedIndex(), 4);
    EXPECT_EQ(Store::GetCurrentSet().cl, 1);
    EXPECT_FALSE(Store::GetCurrentSet().gr);

    // Unlike a bad stored selection, a bad index passed to SelectSet ends on the last slot from
    // either side, and that 9 is stored.
    for (int bad : {-1, 10}) {
        Store::SelectSet(bad);
        EXPECT_EQ(Store::GetSelectedIndex(), 9);
        EXPECT_EQ(engine::Prefs::GetInt("activeEquipmentSet"), 9);
    }
}

TEST_F(SetsStoreTest, EditsStoreTheSelectedSetAndMarkACloudSave) {
    S();
    Store::SelectSet(2);
    Store::CreateCharacter(true, 2);
    EquipmentSet& set = Store::GetCurrentSet();
    // Both calls hand out the same table entry, so a change made through one reference is seen
    // through the other.
    EXPECT_EQ(&set, &Store::GetSetByIndex(2));
    EXPECT_EQ(set.unl, 2);
    EXPECT_EQ(set.wp0, 21);
    EXPECT_EQ(set.ha, 0);
    EXPECT_EQ(StoredSet(2)->cl, 2);
    EXPECT_EQ(Cloud()->deferredReason, 4);

    // Cleared so that the next check sees only what SetItem does, not the mark left by
    // CreateCharacter.
    Cloud()->deferredReason.reset();
    const std::string before = engine::Prefs::GetString(Store::SlotKey(2));
    Store::SetItem(ItemSlot::WeaponPrimary0, 21);  // unchanged: nothing stored
    EXPECT_FALSE(Cloud()->deferredReason.has_value());
    EXPECT_EQ(engine::Prefs::GetString(Store::SlotKey(2)), before);

    Store::SetItem(ItemSlot::WeaponPrimary0, 22);
    EXPECT_EQ(StoredSet(2)->wp0, 22);
    EXPECT_EQ(Cloud()->deferredReason, 4);
    // Alpha is dropped and each channel becomes one byte: red 1 gives 255 in the top byte, so
    // 0xFF0000 whatever the 0.3 was.
    Store::SetColour(ItemSlot::Leather3Color, engine::Color(1, 0, 0, 0.3f));
    EXPECT_EQ(StoredSet(2)->c_l1, 0xFF0000);

    // Points belong to the level of the set's class, here 2, so the experience must be in place
    // before SetStats is tried.
    LightBakingManager::Instance()->SetClassXp(2, 3000, false);  // level 1: 3 points
    // Raising the last value from 10 to 13 spends all 3 points.
    S()->SetStats(2, 4, 3, 13);
    EXPECT_EQ(StoredSet(2)->inl, 13);
    // Going from 2 to 20 would take 18 points. The call is refused as a whole, so the stored 2
    // stays.
    S()->SetStats(20, 4, 3, 10);  // refused: nothing stored
    EXPECT_EQ(StoredSet(2)->str, 2);
    // The last value returns to 10 and the 3 points spent on it are free again.
    S()->ResetStats();
    EXPECT_EQ(StoredSet(2)->inl, 10);
    EXPECT_EQ(StoredSet(2)->sp, 3);
    EXPECT_EQ(S()->GetLastCreatedIndex(), 2);
}

TEST_F(SetsStoreTest, CopiesAreAlwaysCopies) {
    S();
    EquipmentSet a = Store::GetSet(3);
    EquipmentSet b = Store::GetSet(3);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.ToText(), b.ToText());
    // The copy is changed to 13, yet a fresh GetSet still reads the table's 1.
    a.wp0 = 13;
    EXPECT_EQ(Store::GetSet(3).wp0, 1);
    // Outside the table: a copy of slot 0, never the live entry or a read out of bounds.
    for (int i : {-1, -100, 10, 1000}) {
        EquipmentSet c = Store::GetSet(i);
        EXPECT_EQ(c.ToText(), Store::GetSet(0).ToText());
        c.cl = 2;
        EXPECT_EQ(Store::GetSetByIndex(0).cl, 0);
        // GetSetByIndex also falls back to slot 0 but returns the live entry, so a write through a
        // bad index would change slot 0.
        EXPECT_EQ(&Store::GetSetByIndex(i), &Store::GetSetByIndex(0));
    }
    EXPECT_EQ(S()->GetLastCreatedIndex(), 0);
}

TEST_F(SetsStoreTest, LockedStoredSetReadsUnlocked) {
    S();
    // The first run never writes 0 here, so the text is planted directly. Loading raises it to 1.
    StoreSetText(5, R"({"id":5,"unl":0,"cl":1})");
    RestartGame();
    EXPECT_EQ(Store::GetSetByIndex(5).unl, 1);
    EXPECT_EQ(StoredSet(5)->unl, 0);  // the preference keeps its text until saved
}

TEST_F(SetsStoreTest, CorruptSlotsAreKeptAsideAndRegenerated) {
    S();
    // Slot 6 is the sound neighbour: it and the selection must survive a restart in which other
    // slots are damaged.
    Store::SelectSet(6);
    Store::CreateCharacter(true, 1);
    // Three depths of damage: slot 3 does not decrypt, slot 4 decrypts to text that is not JSON,
    // and slot 7 parses but holds values out of range. Only the first two are regenerated.
    engine::Prefs::SetString("zq3", "***not base64***");
    engine::Prefs::SetString("zq4", SaveScrambler::EncryptString("{not json", "zq"));
    StoreSetText(7, R"({"id":7,"unl":2,"cl":1,"strj":900,"wp0":123456})");
    engine::Prefs::Save();
    RestartGame();

    EXPECT_EQ(Store::GetSelectedIndex(), 6);
    EXPECT_EQ(Store::GetSetByIndex(6).cl, 1);
    for (int slot : {3, 4}) {
        EXPECT_TRUE(Logged("'zq" + std::to_string(slot) + "'")) << slot;
        EXPECT_TRUE(engine::Prefs::HasKey("zq" + std::to_string(slot) + "_backup"));
        EXPECT_EQ(StoredSet(slot)->unl, 1);
        EXPECT_EQ(Store::GetSetByIndex(slot).cl, 0);
    }
    // The backup is the raw preference text, not a decoded form, so nothing of the damaged slot is
    // lost.
    EXPECT_EQ(engine::Prefs::GetString("zq3_backup"), "***not base64***");
    // Out-of-range values are held to their ranges and named.
    EXPECT_EQ(Store::GetSetByIndex(7).str, 255);
    EXPECT_EQ(Store::GetSetByIndex(7).wp0, 1);
    EXPECT_TRUE(Logged("'zq7'"));
}

TEST_F(SetsStoreTest, ExportLeavesTheTableObjectsEditable) {
    S();
    Store::SelectSet(1);
    Store::CreateCharacter(true, 0);
    EquipmentSet* current = &Store::GetCurrentSet();
    const std::string text = Store::ExportSets();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // slot 0 is exported first.
    EXPECT_EQ(text.rfind(R"({"esArr":[{"id":0,"unl":2,)", 0), 0u);
    EXPECT_EQ(current, &Store::GetCurrentSet());
    EXPECT_EQ(current, &Store::GetSetByIndex(1));
    // Edits after an export must still reach both the table and the preferences, and the next
    // export must show them.
    Store::SetItem(ItemSlot::Cloak, 1);
    EXPECT_EQ(Store::GetCurrentSet().c, 1);
    EXPECT_EQ(StoredSet(1)->c, 1);
    EXPECT_NE(Store::ExportSets(), text);
}

TEST_F(SetsStoreTest, ImportMergesOnceAndRefreshesTheArmory) {
    auto* armory = engine::GameObject::Create("Armory")->AddComponent<Armory>();
    armory->started = true;
    S();
    // Writing through the reference changes only memory; SaveSet puts it into the preferences.
    Store::GetSetByIndex(0).s1 = 2;
    S()->SaveSet(0);
    // The entries carry no id and are matched to slots by position: the first goes to slot 0, the
    // third to slot 2.
    const std::string cloud =
        R"({"esArr":[{"unl":2,"cl":1,"wp0":11,"s0":12,"s1":13,"strj":9,"spj":40},{"unl":2,"cl":2},{"unl":0,"gr":false}]})";
    EXPECT_TRUE(S()->ImportSets(cloud));
    EXPECT_EQ(engine::Prefs::GetInt("equipmentSetDataRestored"), 1);
    const EquipmentSet& s0 = Store::GetSetByIndex(0);
    EXPECT_EQ(s0.cl, 1);
    EXPECT_EQ(s0.wp0, 11);
    EXPECT_EQ(s0.str, 9);
    EXPECT_EQ(s0.s1, 2);  // local skills stay
    EXPECT_EQ(s0.s0, ClassesDataContainer::GetClassData(0)->DefaultSkill_0()->itemId);
    EXPECT_EQ(StoredSet(1)->unl, 2);
    // The cloud's 0 is raised to 1 before it is stored, as for a locked set read from the
    // preferences.
    EXPECT_EQ(StoredSet(2)->unl, 1);
    EXPECT_FALSE(StoredSet(2)->gr);
    // The cloud text has three entries, so slot 3 keeps its first-run content.
    EXPECT_EQ(StoredSet(3)->cl, 0);
    // One reload for the whole import, not one per merged set.
    EXPECT_EQ(armory->reloads, 1);

    EXPECT_TRUE(S()->ImportSets(R"({"esArr":[{"cl":2}]})"));  // second time: nothing
    EXPECT_EQ(Store::GetSetByIndex(0).cl, 1);
}

TEST_F(SetsStoreTest, UnreadableCloudSetsChangeNothing) {
    S();
    const std::string before = Store::ExportSets();
    // The last text is well-formed JSON but is refused whole for its nested arrays, whereas a lone
    // 7 among the sets, in the next test, costs only that entry.
    for (const char* bad : {"not json", "[1]", R"({"esArr":5})", R"({"esArr":[[[[[[]]]]]]})"}) {
        // Without this, a marker left by an earlier pass could make the import skip the text
        // instead of judging it.
        engine::Prefs::DeleteKey("equipmentSetDataRestored");
        EXPECT_FALSE(S()->ImportSets(bad)) << bad;
        EXPECT_EQ(Store::ExportSets(), before) << bad;
        EXPECT_FALSE(engine::Prefs::HasKey("equipmentSetDataRestored")) << bad;  // the one restore is kept
    }
    EXPECT_TRUE(Logged("'s'"));
    engine::Prefs::DeleteKey("equipmentSetDataRestored");
    EXPECT_TRUE(S()->ImportSets("{}"));  // no sets: nothing to merge
    EXPECT_EQ(Store::ExportSets(), before);
}

// A cloud set passes the check a stored one does; a set or field that fails it is named and left
// out, the slot keeping its own, and the rest is merged and stored.
TEST_F(SetsStoreTest, CloudSetsPassTheStoredSetsCheckAndWhatFailsIsLeftOut) {
    S();
    Store::CreateCharacter(true, 0);
    // The local values 2 here and 3 below differ from what the cloud offers, so a field that kept
    // its own value can be told from a merged one.
    Store::SetItem(ItemSlot::WeaponPrimary0, 2);
    Store::SelectSet(2);
    Store::CreateCharacter(false, 1);
    Store::SetItem(ItemSlot::HeadCovering, 3);
    const std::string slot1 = engine::Prefs::GetString(Store::SlotKey(1));
    logs.clear();
    ASSERT_TRUE(S()->ImportSets(
        R"({"esArr":[{"unl":2,"cl":1,"wp0":777,"b":11,"ws0":3},7,)"
        R"({"unl":2,"cl":55,"wp0":11,"hc":1e3,"b":12},{"unl":2,"cl":2,"bt":9,"s0":999,"l":1}]})"));

    struct Expect {
        int slot;
        int EquipmentSet::*field;
        int value;
    };
    // Refusal is per field: slot 0 keeps 2 instead of 777 but still takes 11 and 3 from the same
    // entry. In slot 2, 1e3 equals 1000 yet is refused, because it is not written as a whole
    // number.
    for (const Expect& e : {Expect{0, &EquipmentSet::cl, 1},
                            {0, &EquipmentSet::wp0, 2},
                            {0, &EquipmentSet::b, 11},
                            {0, &EquipmentSet::ws0, 3},
                            {2, &EquipmentSet::cl, 1},
                            {2, &EquipmentSet::wp0, 11},
                            {2, &EquipmentSet::hc, 3},
                            {2, &EquipmentSet::b, 12},
                            {3, &EquipmentSet::cl, 2},
                            {3, &EquipmentSet::bt, 0},
                            {3, &EquipmentSet::unl, 2}}) {
        SCOPED_TRACE("slot " + std::to_string(e.slot));
        EXPECT_EQ(Store::GetSetByIndex(e.slot).*e.field, e.value);
        EXPECT_EQ((*StoredSet(e.slot)).*e.field, e.value);  // stored as merged
    }
    // The second entry is not an object, so slot 1 must keep its exact stored text.
    EXPECT_EQ(engine::Prefs::GetString(Store::SlotKey(1)), slot1);
    for (const char* said : {"cloud sets 's': set 0: 'wp0' 777 names no weapon of the content; left at 2",
                             "cloud sets 's': set 1 is not an object; left out",
                             "cloud sets 's': set 2: 'cl' 55 names no class of the content; left at 1",
                             "cloud sets 's': set 2: 'hc' is not a whole number; left at 3",
                             "cloud sets 's': set 3: 'bt' 9 names no boots of the content; left at 0"})
        EXPECT_TRUE(Logged(said)) << said << "\n" << ::testing::PrintToString(logs);

    // What was merged reads back through the stored sets' check without a word.
    logs.clear();
    RestartGame();
    EXPECT_EQ(Store::GetSetByIndex(0).b, 11);
    EXPECT_FALSE(Logged("stored set")) << ::testing::PrintToString(logs);
}

TEST_F(SetsStoreTest, ClassWithoutDefaultsCreatesNoSkillAndNoWeapons) {
    // The content is altered before the first S(), so the store never sees class 1 with its
    // default weapons.
    UseTestContent([](nlohmann::json& j) {
        for (const char* k : {"defaultWeapon_p0", "defaultWeapon_s0", "defaultWeapon_p1", "defaultWeapon_s1"})
            j["classes"][1].erase(k);
    });
    // The content always names a default skill; a class record without one still makes a set.
    const_cast<ClassData*>(ClassesDataContainer::GetClassData(1))->defaultSkill_0 = nullptr;
    S();
    Store::SelectSet(8);
    Store::CreateCharacter(true, 1);
    const EquipmentSet& s = Store::GetCurrentSet();
    // -1 stands for nothing in that place, for the skill as well as the weapons.
    EXPECT_EQ(s.s0, -1);
    EXPECT_EQ(s.wp0, -1);
    EXPECT_EQ(s.ws1, -1);
    // Initialize runs on a copy, leaving the table's entry as it was created.
    EquipmentSet copy = s;
    copy.Initialize(true);  // a set with no weapons still computes
    EXPECT_FLOAT_EQ(copy.dps, 0);
}

}  // namespace
}  // namespace VDR
