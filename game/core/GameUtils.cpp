/*
 * Answers lookups on item types, slots, level brackets, rewards and NPC roles from constant tables
 * and switches, and keeps a cache of parsed integers and a short random key. Both of these live in
 * one Caches object reached through State(), which a runtime reset replaces whole. The lookups
 * touch none of that state. EnsureRunKey has to run before runKey is of use, and again after a
 * reset.
 */
#include "game/core/GameUtils.h"

#include <array>
#include <charconv>
#include <map>

#include "game/core/GameConstants.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Random.h"

namespace VDR {

namespace {

struct LetterCode {
    ItemType type;
    std::string_view code;
};
// Read in both directions, so a type or code must not appear in two rows: the first would win.
// Codes are compared whole, so "b" does not match "bt".
constexpr std::array<LetterCode, 11> kLetterCodes = {{
    {ItemType::Body, "b"},
    {ItemType::Boots, "bt"},
    {ItemType::Cloak, "c"},
    {ItemType::Gloves, "g"},
    {ItemType::HeadCovering, "hc"},
    {ItemType::Legs, "l"},
    {ItemType::FacialHair, "fh"},
    {ItemType::Hair, "ha"},
    {ItemType::Head, "h"},
    {ItemType::Weapon, "w"},
    {ItemType::Ability, "s"},
}};

// Indexed by bracket. Labels count levels from 1 while the code counts from 0, so bracket 2 reads
// 11-20 and covers levels 10 to 19.
constexpr std::array<std::string_view, 6> kBracketLabels = {"1-50",  "1-10",  "11-20",
                                                            "21-30", "31-40", "41-50"};

constexpr size_t kIntCacheLimit = 128;

struct Caches {
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, int, std::less<>> ints;
    std::string runKey;
    bool runKeyMade = false;
};

Caches& State() {
    static Caches c;
    return c;
}

// Drops the key together with its flag, so the next EnsureRunKey draws a new one.
const bool kResetRegistered = engine::Runtime::OnReset([] { State() = Caches{}; });

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// from_chars takes no leading blanks or plus sign, so both are stripped first. It reports empty
// input and overflow through ec, and end reveals leftovers: " 7 " gives 7, while "12a" and
// "2147483648" give nothing.
std::optional<int> ParseInt32(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // from_chars would accept the minus, so without this "+-5" would read as -5.
        if (s.empty() || s.front() == '-') return std::nullopt;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

}  // namespace

// ---- tables ----------------------------------------------------------------------------------

ItemType GameUtils::LetterCodeToItemType(std::string_view code) {
    for (const auto& row : kLetterCodes)
        if (row.code == code) return row.type;
    return ItemType::None;
}

std::optional<std::string_view> GameUtils::ItemTypeToLetterCode(ItemType type) {
    for (const auto& row : kLetterCodes)
        if (row.type == type) return row.code;
    return std::nullopt;
}

ItemType GameUtils::SlotToItemType(ItemSlot slot) {
    const int s = static_cast<int>(slot);
    // The cast holds only while slots 0 to 9 and the item types keep the same numbers.
    if (s >= 0 && s <= 9) return static_cast<ItemType>(s);
    switch (slot) {
        case ItemSlot::WeaponPrimary0:
        case ItemSlot::WeaponSecondary0:
        case ItemSlot::WeaponPrimary1:
        case ItemSlot::WeaponSecondary1:
            return ItemType::Weapon;
        case ItemSlot::Ability0:
        case ItemSlot::Ability1:
        case ItemSlot::Ability2:
            return ItemType::Ability;
        case ItemSlot::Consumable:
            return ItemType::Consumable;
        case ItemSlot::SkinColor:
            return ItemType::SkinColor;
        case ItemSlot::EyesColor:
            return ItemType::EyesColor;
        case ItemSlot::HairColor:
            return ItemType::HairColor;
        default:
            return ItemType::None;
    }
}

int GameUtils::SlotToWeaponIndex(ItemSlot slot) {
    switch (slot) {
        case ItemSlot::WeaponPrimary0:
            return 0;
        case ItemSlot::WeaponSecondary0:
            return 1;
        case ItemSlot::WeaponPrimary1:
            return 2;
        case ItemSlot::WeaponSecondary1:
            return 3;
        default:
            return 0;
    }
}

float GameUtils::GetMultiplier(StatBonusKind kind) {
    switch (kind) {
        case StatBonusKind::Health:
            return GameConstants::HEALTH_PER_POINT;
        case StatBonusKind::Stamina:
            return GameConstants::STAMINA_PER_POINT;
        case StatBonusKind::Mana:
            return GameConstants::MANA_PER_POINT;
        case StatBonusKind::Weight:
            return GameConstants::WEIGHT_PER_POINT;
        case StatBonusKind::Strength:
            return GameConstants::ATTACK_STR_PER_POINT;
        case StatBonusKind::Dexterity:
            return GameConstants::ATTACK_DXT_PER_POINT;
        case StatBonusKind::Intelligence:
            return GameConstants::ATTACK_INT_PER_POINT;
    }
    return 1.0f;
}

std::string_view GameUtils::LevelBracketLabel(std::uint8_t bracket) {
    return bracket < kBracketLabels.size() ? kBracketLabels[bracket] : kBracketLabels[0];
}

// Ten levels to a bracket, counted from 1: level 9 gives 0 + 1 = 1, level 10 gives 2 and level 49
// gives 5.
std::uint8_t GameUtils::LevelToBracket(int level) {
    const float bracket = std::floor(static_cast<float>(level) / 10.0f) + 1.0f;
    // Bytes wrap, as the stored bracket does.
    return static_cast<std::uint8_t>(static_cast<int>(bracket));
}

std::pair<float, float> GameUtils::LevelBracketRange(std::uint8_t bracket) {
    if (bracket == 0) return {0.0f, 49.0f};
    // Bracket 5 and anything above share the last range.
    if (bracket > 4) return {40.0f, 49.0f};
    const float min = static_cast<float>((bracket - 1) * 10);
    return {min, min + 9.0f};
}

// For the range 10 to 19, difficulties 0, 1 and 2 give levels 10, 14 and 19; a higher difficulty
// acts as 2.
int GameUtils::LevelForDifficulty(std::pair<float, float> range, std::uint8_t difficulty) {
    const int min = static_cast<int>(range.first);
    return difficulty == 0 ? min : (difficulty == 1 ? min + 4 : min + 9);
}

float GameUtils::PlaceRewardFactor(int place, int participants) {
    if (place == 0) return 1.0f;
    // Places count from 0, and the last place earns nothing here: second of two gets 0, second of
    // three gets half.
    if (place == 1 && participants > 2) return 0.5f;
    if (place == 2 && participants > 3) return 0.25f;
    return 0.0f;
}

NpcRole GameUtils::NpcRoleFor(ActorType type, AiDuty duty) {
    switch (type) {
        case ActorType::Type5:
            return NpcRole::Role1;
        case ActorType::King:
            return NpcRole::King;
        case ActorType::Boss:
            return NpcRole::Boss;
        case ActorType::Default:
            return duty == AiDuty::GuardPoint || duty == AiDuty::GuardLeader ? NpcRole::Escort
                                                                             : NpcRole::Regular;
        default:
            return NpcRole::Regular;
    }
}

// ---- caches ----------------------------------------------------------------------------------

int GameUtils::ParseIntCached(std::string_view text) {
    if (text.empty()) return -1;
    auto& cache = State().ints;
    // Checked before the lookup, so the map can reach 129 entries and the next call with text
    // empties it, even if that text was cached.
    if (cache.size() > kIntCacheLimit) cache.clear();
    if (auto it = cache.find(text); it != cache.end()) return it->second;
    const std::optional<int> value = ParseInt32(text);
    // Failures are not stored, so bad text is parsed again each time. The number -1 looks the same
    // to the caller as a failure.
    if (!value) return -1;
    cache.emplace(std::string(text), *value);
    return *value;
}

size_t GameUtils::IntCacheSize() {
    return State().ints.size();
}

// ---- per-run key -----------------------------------------------------------------------------

void GameUtils::EnsureRunKey() {
    Caches& s = State();
    if (s.runKeyMade) return;
    // Leaves out I, O, 0 and 1, which are easily confused when read.
    static constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    static_assert(kAlphabet.size() == 32);
    std::string key;
    for (int i = 0; i < 5; ++i)
        key += kAlphabet[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(kAlphabet.size())))];
    s.runKey = std::move(key);
    s.runKeyMade = true;
}

const std::string& GameUtils::runKey() {
    return State().runKey;
}

}  // namespace VDR
