/*
 * Loads every slot into the table on first use and keeps three things per slot in step: the live
 * set in sets, its scrambled text in storedTexts and the preference under the slot's key. Edits
 * change the table entry and then go through SaveSet(), which refreshes both texts, flushes and
 * defers a cloud sync. Copies handed out are normally parsed from storedTexts, so a change made
 * through a returned reference shows in them only after SaveSet(). The static methods reach the
 * object through Instance(), which loads on demand.
 */
#include "game/progress/EquipmentSetsContainer.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "game/core/ColorUtils.h"
#include "game/core/MatchHud.h"
#include "game/core/SaveScrambler.h"
#include "game/core/Singleton.h"
#include "game/core/StoredValues.h"
#include "game/data/ClassesDataContainer.h"
#include "game/data/GameDataContainer.h"
#include "game/data/ProgressText.h"
#include "game/progress/EquipmentSetGenerator.h"
#include "game/services/GPGSManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {
namespace {
// Tested before an index is cast to size_t, where a negative number would turn into a huge one.
bool InTable(std::int32_t index) {
    return index >= 0 && index < EquipmentSetsContainer::kSlots;
}
void LogProblems(const std::string& where, const std::vector<std::string>& problems) {
    for (const auto& p : problems) ProgressText::Problem(where + ": " + p);
}
}  // namespace

// Loads here as well as in Awake(), so a caller that runs before Awake() still gets filled slots.
// Later calls cost one flag test.
EquipmentSetsContainer* EquipmentSetsContainer::Instance() {
    EquipmentSetsContainer* m = GameDataContainer::Find(KeptInstance<EquipmentSetsContainer>());
    m->Initialise();
    return m;
}

void EquipmentSetsContainer::Awake() {
    KeptInstance<EquipmentSetsContainer>() = this;
    Initialise();
}

// The flag goes up before the work, so an Instance() call made from within the load returns at
// once and does not start the load again.
void EquipmentSetsContainer::Initialise() {
    if (initialised) return;
    initialised = true;
    const std::int32_t unlocked = GetUnlockedCount();
    for (std::int32_t i = 0; i < kSlots; ++i) LoadSet(i, unlocked);
    const std::int32_t index = StoredValues::Int(activeSetKey, 0, 0, kSlots - 1);
    selectedIndex = index;
    // Points into the fixed array, so it stays valid when an entry is overwritten in place; only a
    // change of selection has to move it.
    currentSet = &sets[static_cast<size_t>(index)];
    // Only unl 2 or more counts as a created character. With a stored index of 4 whose set has unl
    // 1, slot 0 becomes the selection in memory while the preference still says 4.
    if (currentSet->unl <= 1) {
        selectedIndex = 0;
        currentSet = &sets[0];
    }
    // One flush covers the default sets and backups that LoadSet() may have written, since neither
    // it nor StoreText() flushes.
    engine::Prefs::Flush();
}

// Reads without touching the table. LoadSet() passes log as true; the later reads in
// ParseStoredSet() pass false, so the same damaged text is not reported on every copy.
std::optional<EquipmentSet> EquipmentSetsContainer::ReadStored(std::int32_t index, std::string_view scrambled,
                                                               bool log) {
    const std::string where = "stored set '" + SlotKey(index) + "'";
    // The length is tested before unscrambling, so an oversized text costs no decoding. The
    // scrambled form is allowed twice the bytes of the plain one.
    if (scrambled.size() > ProgressText::kMaxSetTextBytes * 2) {
        if (log) ProgressText::Problem(where + " is too long");
        return std::nullopt;
    }
    const auto plain = SaveScrambler::DecryptString(scrambled, setKey);
    if (!plain) {
        if (log) ProgressText::Problem(where + " does not unscramble");
        return std::nullopt;
    }
    std::vector<std::string> problems;
    auto set = EquipmentSet::FromText(*plain, &problems);
    if (log) LogProblems(where, problems);
    return set;
}

// Writes the cached text and the preference from the same string so the two cannot differ.
// Flushing is left to the caller, which lets a load store several slots with one flush.
void EquipmentSetsContainer::StoreText(std::int32_t index, EquipmentSet& set) {
    const auto i = static_cast<size_t>(index);
    storedTexts[i] = SaveScrambler::EncryptString(set.ToText(), setKey);
    engine::Prefs::SetString(SlotKey(index), storedTexts[i]);
}

// Fills one slot from its preference, or with a default set when the text is absent or unreadable.
// A default starts at state 2 in slot 0, 1 in a slot below the unlocked count and 0 beyond it; as
// GetUnlockedCount() returns kSlots, slots 1 and up get 1.
void EquipmentSetsContainer::LoadSet(std::int32_t index, std::int32_t unlocked) {
    const auto i = static_cast<size_t>(index);
    const std::string key = SlotKey(index);
    const std::string stored = engine::Prefs::GetString(key);
    const std::int32_t state = index == 0 ? 2 : (index < unlocked ? 1 : 0);
    std::optional<EquipmentSet> set;
    if (!stored.empty()) {
        set = ReadStored(index, stored, true);
        if (!set) {
            // The raw text is kept before the slot gets a fresh default character.
            ProgressText::Problem("stored set '" + key +
                                  "' replaced by a default set; the old text is kept under '" + key +
                                  "_backup'");
            engine::Prefs::SetString(key + "_backup", stored);
        }
    }
    if (!set) {
        EquipmentSet fresh = EquipmentSetGenerator::GetInstance()->CreateDefaultSet(index, state);
        fresh.id = index;
        sets[i] = fresh;
        StoreText(index, sets[i]);
        return;
    }
    storedTexts[i] = stored;
    if (index < unlocked && set->unl == 0) {
        // Raised in memory only; the preference keeps its text until the slot is next saved.
        set->unl = 1;
        // The cached text has to follow the raise, because ParseStoredSet() reads it and its
        // copies would otherwise still report unl 0.
        storedTexts[i] = SaveScrambler::EncryptString(set->ToText(), setKey);
    }
    // The slot's position decides the id, whatever the stored text said.
    set->id = index;
    sets[i] = *set;
}

// The last step of every edit. An index outside the table is ignored, so no neighbouring slot is
// written by mistake.
void EquipmentSetsContainer::SaveSet(std::int32_t index) {
    if (!InTable(index)) return;
    StoreText(index, sets[static_cast<size_t>(index)]);
    engine::Prefs::Flush();
    GPGSManager::Instance()->DeferCloudSync(4);
}

EquipmentSet EquipmentSetsContainer::ParseStoredSet(std::int32_t index) {
    // Always a copy: slot 0's for an index outside the table, the table's entry when its text
    // no longer reads.
    const std::int32_t slot = InTable(index) ? index : 0;
    const auto i = static_cast<size_t>(slot);
    if (auto set = ReadStored(slot, storedTexts[i], false)) return *set;
    return sets[i];
}

// Gives the live entry, unlike ParseStoredSet(). A caller that changes it must call SaveSet() for
// the change to reach the stored text.
EquipmentSet& EquipmentSetsContainer::GetTableSet(std::int32_t index) {
    return sets[static_cast<size_t>(InTable(index) ? index : 0)];
}

EquipmentSet EquipmentSetsContainer::GetSet(std::int32_t index) {
    return Instance()->ParseStoredSet(index);
}

EquipmentSet EquipmentSetsContainer::GetCurrentSetCopy() {
    EquipmentSetsContainer* m = Instance();
    return m->ParseStoredSet(m->selectedIndex);
}

EquipmentSet& EquipmentSetsContainer::GetCurrentSet() {
    return *Instance()->currentSet;
}

EquipmentSet& EquipmentSetsContainer::GetSetByIndex(std::int32_t index) {
    return Instance()->GetTableSet(index);
}

std::int32_t EquipmentSetsContainer::GetSelectedIndex() {
    return Instance()->selectedIndex;
}

// An index outside the table selects the last slot here, while the lookups above fall back to slot
// 0. The set's unl is not tested, but a selected set with unl 1 or less gives way to slot 0 at the
// next load.
void EquipmentSetsContainer::SelectSet(std::int32_t index) {
    EquipmentSetsContainer* m = Instance();
    if (!InTable(index)) index = kSlots - 1;
    m->selectedIndex = index;
    m->currentSet = &m->sets[static_cast<size_t>(index)];
    engine::Prefs::SetInt(activeSetKey, index);
    engine::Prefs::Flush();
}

// Overwrites the selected slot with a new character of the class. The entry is reset in place, so
// references to it and currentSet stay valid, and unl 2 marks it as created for Initialise() and
// GetLastCreatedIndex().
void EquipmentSetsContainer::CreateCharacter(bool male, std::int32_t classId) {
    EquipmentSetsContainer* m = Instance();
    EquipmentSet& set = m->sets[static_cast<size_t>(m->selectedIndex)];
    set = EquipmentSet();
    set.id = m->selectedIndex;
    set.gr = male;
    set.cl = classId;
    set.unl = 2;
    set.ha = 0;
    set.b = 1;
    set.l = 1;
    const ClassData* cls = ClassesDataContainer::GetClassData(classId);
    // A class without a default skill or weapon leaves that field at none (-1).
    set.s0 = cls->DefaultSkill_0() ? cls->DefaultSkill_0()->itemId : -1;
    auto idOr = [](const ItemData* item) { return item ? item->itemId : -1; };
    set.wp0 = idOr(cls->DefaultWeapon_p0());
    set.ws0 = idOr(cls->DefaultWeapon_s0());
    set.wp1 = idOr(cls->DefaultWeapon_p1());
    set.ws1 = idOr(cls->DefaultWeapon_s1());
    m->SaveSet(m->selectedIndex);
    m->currentSet = &set;
}

void EquipmentSetsContainer::SetItem(ItemSlot slot, std::int32_t id) {
    EquipmentSetsContainer* m = Instance();
    EquipmentSet& set = m->sets[static_cast<size_t>(m->selectedIndex)];
    // Choosing the item already worn ends here, which avoids a preference write and a cloud sync
    // for no change.
    if (set.GetItemId(slot) == id) return;
    set.SetItemId(slot, id);
    m->SaveSet(m->selectedIndex);
}

// A colour is held as a packed integer in the same kind of field as an item id, so SetItem() also
// skips an unchanged colour.
void EquipmentSetsContainer::SetColour(ItemSlot slot, const engine::Color& colour) {
    SetItem(slot, ColorUtils::ColorToPackedRgb(colour));
}

void EquipmentSetsContainer::SetStats(std::int32_t str, std::int32_t vit, std::int32_t dex,
                                      std::int32_t inl) {
    // SaveSet() runs only when the set reports true for the new values.
    if (sets[static_cast<size_t>(selectedIndex)].SetStats(str, vit, dex, inl)) SaveSet(selectedIndex);
}

void EquipmentSetsContainer::ResetStats() {
    sets[static_cast<size_t>(selectedIndex)].ResetAttributes();
    SaveSet(selectedIndex);
}

// Searches all slots, since created characters may have gaps between them: unl values 2, 1, 2 give
// 2. With none created the answer is 0, the same as for slot 0 alone.
std::int32_t EquipmentSetsContainer::GetLastCreatedIndex() const {
    std::int32_t last = 0;
    for (std::int32_t i = 0; i < kSlots; ++i)
        if (sets[static_cast<size_t>(i)].unl >= 2) last = i;
    return last;
}

// Exports the stored state of each slot in slot order. The position in the array is the only link
// to the slot when ImportSets() reads it back.
std::string EquipmentSetsContainer::ExportSets() {
    EquipmentSetsContainer* m = Instance();
    // Read into temporaries: the table's objects (and currentSet) stay the ones edits go to.
    nlohmann::ordered_json arr = nlohmann::ordered_json::array();
    for (std::int32_t i = 0; i < kSlots; ++i) {
        EquipmentSet set = m->ParseStoredSet(i);
        nlohmann::ordered_json j;
        set.WriteJson(j);
        arr.push_back(std::move(j));
    }
    m->lastExportText = nlohmann::ordered_json{{"esArr", std::move(arr)}}.dump();
    return m->lastExportText;
}

bool EquipmentSetsContainer::ImportSets(std::string_view text) {
    // An earlier restore counts as success, and the text is not even parsed.
    if (engine::Prefs::HasKey(restoredFlagKey)) return true;
    auto fail = [](const std::string& why) {
        ProgressText::Problem("cloud sets 's' not imported: " + why);
        return false;
    };
    auto j = ProgressText::Parse(text, ProgressText::kMaxCloudTextBytes);
    if (!j) return fail("not JSON, too long or nested too deep");
    if (!j->is_object()) return fail("not a JSON object");
    auto arr = j->find("esArr");
    // The once-only flag is stored only for a text that reads, so a damaged record does not use up
    // the device's one restore.
    auto restoredOnce = [this] {
        engine::Prefs::SetInt(restoredFlagKey, 1);
        engine::Prefs::Flush();
    };
    if (arr == j->end()) return restoredOnce(), true;  // no sets: nothing to merge
    if (!arr->is_array()) return fail("'esArr' is not an array");
    // Every set is read before any slot changes, through the same check as a stored set; what
    // fails it is named and left out, the slot's own value kept.
    std::vector<std::optional<EquipmentSet>> restored;
    if (arr->size() > static_cast<size_t>(kSlots))
        ProgressText::Problem("cloud sets 's' holds " + std::to_string(arr->size()) +
                              " sets, more than the " + std::to_string(kSlots) +
                              " slots; the sets past set " + std::to_string(kSlots - 1) + " are left out");
    for (const auto& entry : *arr) {
        if (restored.size() == static_cast<size_t>(kSlots)) break;
        // The count so far is the slot number of this entry, so every pass must append exactly one
        // element, an empty one for a bad entry. Skipping it would move all later sets down a
        // slot.
        const size_t i = restored.size();
        const std::string where = "cloud sets 's': set " + std::to_string(i);
        if (!entry.is_object()) {
            ProgressText::Problem(where + " is not an object; left out");
            restored.emplace_back();
            continue;
        }
        std::vector<std::string> problems;
        restored.push_back(EquipmentSet::FromJson(entry, &problems, &sets[i]));
        LogProblems(where, problems);
    }
    restoredOnce();
    // With cloud unl 1 and local unl 2 the slot is skipped; with cloud unl 2, or local unl 1, the
    // two sets are combined and saved.
    for (size_t i = 0; i < restored.size(); ++i) {
        // A character made on this device stays when the cloud slot holds none.
        if (!restored[i] || (restored[i]->unl < 2 && sets[i].unl >= 2)) continue;
        sets[i].CombineEquipmentSets(*restored[i]);
        SaveSet(static_cast<std::int32_t>(i));
    }
    // Comes after the loop, so the reload happens once and with all slots merged.
    MatchHud::ReloadArmory();
    return true;
}

VDR_COMPONENT(EquipmentSetsContainer);

}  // namespace VDR
