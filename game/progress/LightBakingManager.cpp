/*
 * Keeps each class's experience as scrambled text and derives its level from a table of running
 * sums. Initialise() builds the table first and then fills the level cache. SetClassXp() is where
 * experience is written: rewards, cloud merges and the conversion after a table change all end in
 * it, and it tells the listeners. levelsTable[k] is the experience at which level k ends, so
 * levels count from 0. Cloud text carries fractional levels instead of experience, which lets them
 * be read against a table with other parameters.
 */
#include "game/progress/LightBakingManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/MatchHud.h"
#include "game/core/SaveScrambler.h"
#include "game/core/Singleton.h"
#include "game/core/StoredValues.h"
#include "game/data/ClassesDataContainer.h"
#include "game/data/DataServices.h"
#include "game/data/GameDataContainer.h"
#include "game/data/ProgressText.h"
#include "game/progress/ProgressSettings.h"
#include "game/services/GPGSManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {

std::int32_t LightBakingManager::experienceCap = 0;

namespace {
constexpr std::int32_t kLevelMax = GameConstants::LEVEL_MAX;
constexpr long long kIntMax = std::numeric_limits<std::int32_t>::max();

// The cap is static and outlives any one instance, so the runtime's reset has to clear it. Zero
// means that no cap is known yet.
const bool kResetRegistered = engine::Runtime::OnReset([] { LightBakingManager::experienceCap = 0; });

// A stored table parameter, held to its bounds; a value outside them is named and the default used.
std::int32_t ReadInt(const char* key, std::int32_t fallback, std::int32_t min, std::int32_t max) {
    return StoredValues::Int(key, fallback, min, max);
}
float ReadFloat(const char* key, float fallback, float min, float max) {
    return StoredValues::Float(key, fallback, min, max);
}

const std::vector<const ClassData*>& Classes() {
    return ClassesDataContainer::GetInstance()->classes;
}

// Backs up a stored text that does not read, once, before anything else is written under the key.
void BackUpUnreadable(const std::string& key, const std::string& raw) {
    const std::string backupKey = key + "_backup";
    // A text already backed up is not written again, which matters because LoadClassXp() comes
    // here on every read of a damaged value. A different unreadable text replaces the backup.
    if (engine::Prefs::GetString(backupKey) == raw) return;
    engine::Prefs::SetString(backupKey, raw);
    engine::Prefs::Save();
}

// Shortest decimal form that reads back to the same float.
double ShortestDouble(float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    std::from_chars(buf, res.ptr, d);
    return d;
}
}  // namespace

LightBakingManager* LightBakingManager::Instance() {
    LightBakingManager* m = GameDataContainer::Find(KeptInstance<LightBakingManager>());
    m->Initialise();
    return m;
}

void LightBakingManager::Awake() {
    KeptInstance<LightBakingManager>() = this;
    // The item texts read class levels through the data's hooks.
    DataServices::classLevelIndex = [](int classId) { return Instance()->GetStoredValue(classId); };
    DataServices::classLevelForXp = [](int classId) { return Instance()->GetLevelForXp(classId); };
    Initialise();
}

void LightBakingManager::Initialise() {
    if (initialised) return;
    // Set first: storing a class's experience below reads the levels back through this store.
    initialised = true;
    BuildLevelsTable(kLevelMax);
    BuildLevelMultipliers(kLevelMax + 30);
    // Must be set before any experience is stored or turned into a level, since SetClassXp() and
    // XpToLevel() both limit by it.
    experienceCap = levelsTable[kLevelMax];
    for (const ClassData* cd : Classes()) {
        // A class without a stored value gets 0. The cached level is 0 at this point too, so
        // announcing shows no level-up notice as long as 0 experience means level 0.
        if (!engine::Prefs::HasKey(XpKey(cd->id))) SetClassXp(cd->id, 0, true);
        // Goes straight to the cache, so levels earned in earlier sessions raise no event or
        // notice at startup.
        SetCachedClassLevel(cd->id, GetLevelForXp(cd->id));
    }
}

// Builds n + 1 running totals. With base 100 and growth 1.5 the steps are 100, 150, 225 and 337
// (337.5 truncated), and the table holds 100, 250, 475 and 812.
void LightBakingManager::FillLevelsTable(std::int32_t n, std::int32_t base, float growth) {
    levelsTable.clear();
    // Each step is truncated before it grows again; sums stop at the 32-bit limit.
    long long sum = 0;
    std::int32_t step = base;
    for (std::int32_t k = 0; k <= n; ++k) {
        if (k > 0) {
            const float next = static_cast<float>(step) * growth;
            // The limit rounds up to 2147483648 as a float, so whatever passes the test as smaller
            // fits the integer cast.
            step = next >= static_cast<float>(kIntMax) ? static_cast<std::int32_t>(kIntMax)
                                                       : static_cast<std::int32_t>(next);
        }
        sum = std::min(sum + step, kIntMax);
        levelsTable.push_back(static_cast<std::int32_t>(sum));
    }
}

// When the stored flag says the parameters changed, levels are kept rather than experience. The
// order is fixed: measure each class on the old table, build the new one, then convert back,
// because both tables use the same vector.
void LightBakingManager::BuildLevelsTable(std::int32_t n) {
    const bool paramsChanged = engine::Prefs::GetInt("rrspk", 0) == 1;
    if (paramsChanged) CapturePreviousLevels(n);
    const ProgressSettings& builtIn = ProgressSettings::Get();
    baseXp = ReadInt("seck", builtIn.firstLevelXp, kBaseXpMin, kBaseXpMax);
    xpGrowth = ReadFloat("lrsk", builtIn.levelXpGrowth, kGrowthMin, kGrowthMax);
    FillLevelsTable(n, baseXp, xpGrowth);
    if (paramsChanged) {
        // The new table's top, so a larger table cuts no restored experience.
        experienceCap = levelsTable[static_cast<size_t>(n)];
        RestoreCapturedLevels();
    }
}

void LightBakingManager::CapturePreviousLevels(std::int32_t n) {
    // The same builder as the present table, so unchanged parameters give unchanged levels.
    const ProgressSettings& builtIn = ProgressSettings::Get();
    FillLevelsTable(n, ReadInt("secpk", builtIn.firstLevelXp, kBaseXpMin, kBaseXpMax),
                    ReadFloat("lrspk", builtIn.levelXpGrowth, kGrowthMin, kGrowthMax));
    // Relies on the old table being in levelsTable; GetFractionalLevel() also sets the cap to that
    // table's top.
    for (const ClassData* cd : Classes()) capturedLevels[cd->id] = GetFractionalLevel(LoadClassXp(cd->id));
    // Cleared so the conversion is not repeated at the next start, when the experience already
    // belongs to the new table.
    engine::Prefs::SetInt("rrspk", 0);
    engine::Prefs::Save();
}

// Experience 175 on a table of 100 and 250 was captured as 1.5; on a table of 200 and 500 it
// becomes 350. Nothing is announced, because the player has gained no level.
void LightBakingManager::RestoreCapturedLevels() {
    for (const ClassData* cd : Classes()) {
        auto it = capturedLevels.find(cd->id);
        SetClassXp(cd->id, GetXpForFractionalLevel(it == capturedLevels.end() ? 0.0f : it->second), false);
    }
    capturedLevels.clear();
}

// Level k gets 1 + step * k, so a step of 0.1 gives level 5 a factor of 1.5. Entries already in
// the map are kept, as emplace does not overwrite.
void LightBakingManager::BuildLevelMultipliers(std::int32_t count) {
    multiplierStep = ReadFloat("rrsk", ProgressSettings::Get().levelMultiplierStep, kMultiplierStepMin,
                               kMultiplierStepMax);
    for (std::int32_t k = 0; k < count; ++k)
        levelMultipliers.emplace(k, 1.0f + multiplierStep * static_cast<float>(k));
}

// Lets the conversions index the table even when they are called before it is built, using the
// parameters held at that moment.
void LightBakingManager::EnsureTable() {
    if (levelsTable.empty()) FillLevelsTable(kLevelMax, baseXp, xpGrowth);
}

// Accepts plain digits, or else the first run of digits in the text: "xp120;7" gives 120. No
// digits, a plain negative number or a value past 32 bits gives none, which the caller treats as
// unreadable.
std::optional<std::int32_t> LightBakingManager::ParseStoredXp(std::string_view text) {
    auto fits = [](std::string_view digits) -> std::optional<std::int32_t> {
        std::int32_t v = 0;
        auto res = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        // Both tests are needed: the first catches overflow, the second a number that ends before
        // the text does.
        if (res.ec != std::errc() || res.ptr != digits.data() + digits.size()) return std::nullopt;
        return v;
    };
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos) return fits(text);
    if (text.size() > 1 && text[0] == '-' &&
        text.find_first_not_of("0123456789", 1) == std::string_view::npos)
        return std::nullopt;  // a negative amount is not experience
    const size_t start = text.find_first_of("0123456789");
    if (start == std::string_view::npos) return std::nullopt;
    size_t end = text.find_first_not_of("0123456789", start);
    if (end == std::string_view::npos) end = text.size();
    return fits(text.substr(start, end - start));
}

namespace {
// The class with exactly this id, or none: the container's lookup falls back on its first class
// (and throws without any), which would read another class's experience with the wrong key.
const ClassData* KnownClass(std::int32_t classId) {
    const ClassesDataContainer* all = ClassesDataContainer::GetInstance();
    if (!all || all->classes.empty()) return nullptr;
    const ClassData* c = ClassesDataContainer::GetClassData(classId);
    return c && c->id == classId ? c : nullptr;
}
}  // namespace

// Reads the stored experience, answering 0 whenever it cannot. It also leaves the class in
// currentClass and the raw text in lastStoredText, so a call for another class changes both.
std::int32_t LightBakingManager::LoadClassXp(std::int32_t classId) {
    currentClass = KnownClass(classId);
    const std::string key = XpKey(classId);
    // Stored or imported progress may name a class the content no longer has: nothing to read it with.
    if (!currentClass) {
        ProgressText::Problem("experience asked for unknown class " + std::to_string(classId) +
                              "; counted as 0");
        lastStoredText.clear();
        return 0;
    }
    if (!engine::Prefs::HasKey(key)) {
        lastStoredText.clear();
        return 0;
    }
    const std::string raw = engine::Prefs::GetString(key);
    lastStoredText = raw;
    // The class's own ClassInfo() is the key, so a text can only be read with the class it was
    // stored for.
    const auto plain = SaveScrambler::DecryptString(raw, currentClass->ClassInfo());
    if (auto xp = plain ? ParseStoredXp(*plain) : std::nullopt) return *xp;
    ProgressText::Problem("stored experience '" + key + "' does not read; counted as 0, kept under '" + key +
                          "_backup'");
    BackUpUnreadable(key, raw);
    return 0;
}

// Limits and stores the value, then informs the listeners. An unknown class, or one without its
// key, returns before anything is written or raised.
void LightBakingManager::SetClassXp(std::int32_t classId, std::int32_t xp, bool announce) {
    if (experienceCap > 0 && xp > experienceCap) xp = experienceCap;
    if (xp < 0) xp = 0;
    currentClass = KnownClass(classId);
    const std::string key = XpKey(classId);
    if (!currentClass) {
        ProgressText::Problem("experience for unknown class " + std::to_string(classId) + " not stored");
        return;
    }
    // An unreadable stored text is backed up before it is overwritten.
    if (engine::Prefs::HasKey(key)) (void)LoadClassXp(classId);
    if (currentClass->ClassInfo().empty()) {
        // Without its key the experience cannot be stored scrambled; nothing is written.
        ProgressText::Problem("class " + std::to_string(currentClass->id) + " has no classInfo; '" + key +
                              "' not stored");
        return;
    }
    lastStoredText = SaveScrambler::EncryptString(std::to_string(xp), currentClass->ClassInfo());
    engine::Prefs::SetString(key, lastStoredText);
    engine::Prefs::Save();
    // Raised after the save, so a listener that reads the store back finds the new value.
    EventsManager::RaiseClassExperienceChanged(classId, xp);
    const std::int32_t level = XpToLevel(xp);
    // The cache still holds the level from before this change, so this comparison must come before
    // SetCachedClassLevel(). The notice shows the level counted from 1.
    if (announce && GetStoredValue(classId) < level) {
        MatchHud::ShowNotification(10, static_cast<float>(level + 1), "", "", currentClass->BadgeSprite(),
                                   currentClass->BadgeColor(), engine::Color::clear, false);
        GPGSManager::Instance()->RequestCloudSync(2, false);
    }
    SetCachedClassLevel(classId, level);
    // Raised on every store, even when the level stayed the same, and carries the level counted
    // from 0.
    EventsManager::RaiseClassProgressChanged(classId, level);
}

// Amounts below 1 are ignored, so experience cannot be lowered this way. With 2147483000 stored
// and 1000 added, a 32-bit sum would turn negative.
void LightBakingManager::AddClassXp(std::int32_t classId, std::int32_t amount) {
    if (amount < 1) return;
    // 64-bit sum, then held to the cap, so a large reward never wraps.
    long long sum = static_cast<long long>(LoadClassXp(classId)) + amount;
    const long long cap = experienceCap > 0 ? experienceCap : kIntMax;
    sum = std::clamp<long long>(sum, 0, cap);
    SetClassXp(classId, static_cast<std::int32_t>(sum), true);
    MatchHud::ShowNotification(9, static_cast<float>(amount), "", "", "", engine::Color::clear,
                               engine::Color::clear, false);
}

// Never lowers a class. With thresholds 100 and 250, raising 175 experience to level 2 has a
// target of 250 and adds 76, ending at 251; a class already past the target is left alone.
void LightBakingManager::RaiseClassToLevel(std::int32_t classId, std::int32_t level) {
    const std::int32_t target = GetXpForFractionalLevel(static_cast<float>(std::clamp(level, 0, kLevelMax)));
    const std::int32_t stored = LoadClassXp(classId);
    if (stored <= target) AddClassXp(classId, target - stored + 1);
}

std::int32_t LightBakingManager::GetLevelForXp(std::int32_t classId) {
    return XpToLevel(LoadClassXp(classId));
}

// The first threshold above the experience names the level: with 100 and 250, 99 is level 0, 100
// is level 1 and 250 is level 2. Experience at the cap lies below no threshold and gets the top
// level.
std::int32_t LightBakingManager::XpToLevel(std::int32_t xp) const {
    const std::int32_t y = std::min(xp, experienceCap);
    for (size_t k = 0; k < levelsTable.size(); ++k)
        if (y < levelsTable[k]) return static_cast<std::int32_t>(k);
    return kLevelMax;
}

// Gives the level plus the progress within it, in thousandths. With thresholds 100 and 250,
// experience 175 lies 75 of 150 into level 1 and gives 1.5.
float LightBakingManager::GetFractionalLevel(std::int32_t xp) {
    EnsureTable();
    // Refreshed from the table in use, because during CapturePreviousLevels() that is the old one
    // and the cap must match it.
    experienceCap = levelsTable[kLevelMax];
    if (xp >= experienceCap) return static_cast<float>(kLevelMax);
    size_t k = 0;
    while (k < levelsTable.size() && !(xp < levelsTable[k])) ++k;
    if (k == levelsTable.size()) return 0.0f;
    const float upper = static_cast<float>(levelsTable[k]);
    const float lower = k == 0 ? 0.0f : static_cast<float>(levelsTable[k - 1]);
    // A table whose steps stopped growing has empty levels; nothing is divided by their width.
    float f = upper > lower ? (static_cast<float>(xp) - lower) / (upper - lower) * 1000.0f : 0.0f;
    f = std::nearbyint(f);
    return std::clamp(static_cast<float>(k) + f / 1000.0f, 0.0f, static_cast<float>(kLevelMax));
}

// The reverse of GetFractionalLevel(): 1.5 on thresholds 100 and 250 gives 100 + 75 = 175. A level
// that is not finite counts as 0, and others are held to the table's range.
std::int32_t LightBakingManager::GetXpForFractionalLevel(float level) {
    EnsureTable();
    if (!std::isfinite(level)) level = 0;
    const float L = std::clamp(level, 0.0f, static_cast<float>(kLevelMax));
    // Clamped so that both table lookups below stay within the kLevelMax + 1 entries.
    const std::int32_t a = std::clamp(static_cast<std::int32_t>(std::floor(L)), 0, kLevelMax);
    lastLevelStartXp = a == 0 ? 0.0f : static_cast<float>(levelsTable[static_cast<size_t>(a - 1)]);
    lastLevelEndXp = static_cast<float>(levelsTable[static_cast<size_t>(a)]);
    const float span = (L - static_cast<float>(a)) * (lastLevelEndXp - lastLevelStartXp);
    // Computed before GetMaxXp() is called, because that call overwrites lastLevelEndXp.
    const long long result = static_cast<long long>(span) + static_cast<long long>(lastLevelStartXp);
    return static_cast<std::int32_t>(std::clamp<long long>(result, 0, GetMaxXp()));
}

// Index -1, the start of level 0, and any index past the table give 0, so callers can subtract
// neighbouring thresholds without a bounds test.
std::int32_t LightBakingManager::GetThresholdOrZero(std::int32_t index) {
    EnsureTable();
    if (index < 0 || static_cast<size_t>(index) >= levelsTable.size()) return 0;
    return levelsTable[static_cast<size_t>(index)];
}

std::int32_t LightBakingManager::GetMaxXp() {
    EnsureTable();
    lastLevelEndXp = static_cast<float>(levelsTable.back());
    return levelsTable.back();
}

// Answers from the cache without reading preferences. A class not cached counts as level 0, which
// SetClassXp() relies on for its level-up test.
std::int32_t LightBakingManager::GetStoredValue(std::int32_t classId) const {
    auto it = classLevels.find(classId);
    return it == classLevels.end() ? 0 : it->second;
}

// Reads the same cache as GetStoredValue(), but answers 1 for a class that is not in it.
std::int32_t LightBakingManager::GetClassLevel(std::int32_t classId) const {
    auto it = classLevels.find(classId);
    return it == classLevels.end() ? 1 : it->second;
}

void LightBakingManager::SetCachedClassLevel(std::int32_t classId, std::int32_t level) {
    classLevels[classId] = level;
}

// A level outside the built range gets the neutral factor 1.
float LightBakingManager::GetLevelMultiplier(std::int32_t level) const {
    auto it = levelMultipliers.find(level);
    return it == levelMultipliers.end() ? 1.0f : it->second;
}

// Exports a fractional level for each class in table order, keeping the same nodes in lastExport.
std::string LightBakingManager::ExportLevels() {
    lastExport = LightBakingContainer{};
    nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
    for (const ClassData* cd : Classes()) {
        const BakingNode node(cd->id, GetFractionalLevel(LoadClassXp(cd->id)));
        lastExport->d.push_back(node);
        nodes.push_back({{"i", node.i}, {"v", ShortestDouble(node.v)}});
    }
    return nlohmann::ordered_json{{"d", std::move(nodes)}}.dump();
}

bool LightBakingManager::CheckOutsideLevel(std::int32_t classId, double level, const std::string& where) {
    // The class table answers its first class for an unknown id.
    if (!KnownClass(classId)) {
        ProgressText::Problem(where + ": class " + std::to_string(classId) + " is unknown; left out");
        return false;
    }
    // Both ends are allowed. The finite test is needed because a NaN passes neither comparison and
    // would be let through.
    if (!std::isfinite(level) || level < 0 || level > kLevelMax) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", level);
        ProgressText::Problem(where + ": class " + std::to_string(classId) + " level " + shown +
                              " is outside 0 to " + std::to_string(kLevelMax) + "; left out");
        return false;
    }
    return true;
}

// A text of the wrong shape returns false and changes nothing; a bad node only loses itself.
// Merging only raises levels, so a repeated class ends with its highest value whatever the order.
bool LightBakingManager::ImportLevels(std::string_view text) {
    const std::string where = "cloud class levels 'l'";
    auto j = ProgressText::Parse(text, ProgressText::kMaxCloudTextBytes);
    auto d = j && j->is_object() ? j->find("d") : nlohmann::ordered_json::iterator{};
    // The tests run left to right, so the iterator is compared with end() only once the text is
    // known to be an object.
    if (!j || !j->is_object() || d == j->end() || !d->is_array()) {
        ProgressText::Problem(where + " not imported: not a JSON object with a 'd' array");
        return false;
    }
    // Every node is checked before any class changes; a node that fails is named and left out.
    LightBakingContainer parsed;
    std::size_t index = 0;
    for (const auto& node : *d) {
        // Counts every node, including those left out, so a message names the position in the
        // text.
        const std::string at = where + " node " + std::to_string(index++);
        const auto i = node.is_object() ? node.find("i") : node.end();
        const auto v = node.is_object() ? node.find("v") : node.end();
        if (!node.is_object() || i == node.end() || v == node.end()) {
            ProgressText::Problem(at + " lacks 'i' or 'v'; left out");
            continue;
        }
        // Unsigned values are looked at as such, so none wraps into a class id.
        bool whole =
            i->is_number_integer() && (!i->is_number_unsigned() || i->get<unsigned long long>() <= kIntMax);
        // Read only after the unsigned test; an id that failed it stays 0 and is rejected below.
        const long long id = whole ? i->get<long long>() : 0;
        whole = whole && id >= -kIntMax - 1 && id <= kIntMax;
        if (!whole) {
            ProgressText::Problem(at + ": 'i' is not a whole 32-bit class id; left out");
            continue;
        }
        if (!v->is_number()) {
            ProgressText::Problem(at + ": 'v' is not a number; left out");
            continue;
        }
        const double level = v->get<double>();
        if (!CheckOutsideLevel(static_cast<std::int32_t>(id), level, at)) continue;
        parsed.d.emplace_back(static_cast<std::int32_t>(id), static_cast<float>(level));
    }
    lastExport = parsed;
    for (const BakingNode& node : parsed.d) MergeClassLevel(node.i, node.v);
    return true;
}

void LightBakingManager::MergeClassLevel(std::int32_t classId, float level) {
    // Checked here as well, so the method keeps its bounds when called without ImportLevels().
    if (!CheckOutsideLevel(classId, level, "cloud level")) return;
    // Both sides are compared as fractional levels. With 1.5 stored, a cloud level of 1.4 or 1.5
    // writes nothing, while 2.0 stores 250 on thresholds 100 and 250.
    if (level > GetFractionalLevel(LoadClassXp(classId)))
        SetClassXp(classId, GetXpForFractionalLevel(level), false);
}

VDR_COMPONENT(LightBakingManager);

}  // namespace VDR
