#pragma once
// Shared lookup tables, caches, the per-run key, and the packing, angle and aiming helpers.
// Main thread only; lookups answer unknown keys with a fixed fallback instead of failing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "game/animation/AnimationEventDataContainer.h"
#include "game/core/GameEnums.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class GameUtils {
public:
    GameUtils() = delete;

    // ---- tables ----
    // `None` for a code that is not in the table.
    static ItemType LetterCodeToItemType(std::string_view code);
    // No text for types without a code.
    static std::optional<std::string_view> ItemTypeToLetterCode(ItemType type);
    static ItemType SlotToItemType(ItemSlot slot);
    // 0 to 3 for the weapon slots; 0 for any other slot.
    static int SlotToWeaponIndex(ItemSlot slot);
    // Gain per attribute point; 1 for an unknown kind.
    static float GetMultiplier(StatBonusKind kind);

    // Level brackets of online rooms (levels count from 0; bracket 0 admits all).
    static std::string_view LevelBracketLabel(std::uint8_t bracket);
    static std::uint8_t LevelToBracket(int level);
    static std::pair<float, float> LevelBracketRange(std::uint8_t bracket);
    static int LevelForDifficulty(std::pair<float, float> range, std::uint8_t difficulty);

    // Share of the game-over reward by 0-based place.
    static float PlaceRewardFactor(int place, int participants);
    static NpcRole NpcRoleFor(ActorType type, AiDuty duty);

    // ---- caches ----
    // -1 for empty text or text that is not a 32-bit decimal integer (surrounding blanks allowed).
    static int ParseIntCached(std::string_view text);
    static size_t IntCacheSize();
    // The record of an animation event's JSON text, parsed once per distinct text. Invalid JSON
    // throws nlohmann::json::exception and caches nothing.
    static const AnimationEventDataContainer& GetAnimationEventData(const std::string& text);

    // ---- per-run key ----
    static void EnsureRunKey();
    // Empty until EnsureRunKey has run.
    static const std::string& runKey();

    // ---- packing ----
    // Tenths: value x 10 truncated toward zero, saturated to the int32 range; NaN gives 0.
    static std::int32_t ToScaledInt(float value);
    static float FromScaledInt(std::int32_t value) { return static_cast<float>(value) / 10.0f; }
    // 0xRRGGBB to an opaque colour; bits 24 to 31 ignored.
    static engine::Color32 IntToColor32(std::int32_t packed);

    // ---- angles and aiming ----
    // One wrap each way: below -180 adds 360, then above 180 subtracts 360.
    static float NormalizeAngle(float degrees);
    static engine::Vector3 NormalizeEuler(const engine::Vector3& euler);
    // Time at which a shot of `speed` meets a target at relative position D moving at relative
    // velocity W; 0 when there is no positive solution.
    static float InterceptTime(float speed, const engine::Vector3& relativePosition,
                               const engine::Vector3& relativeVelocity);
    // Where to aim so a shot with `shotAcceleration` (gravity) meets a moving target.
    static engine::Vector3 PredictAimPoint(const engine::Vector3& shooterPosition,
                                           const engine::Vector3& shooterVelocity,
                                           const engine::Vector3& shotAcceleration, float shotSpeed,
                                           const engine::Vector3& targetPosition,
                                           const engine::Vector3& targetVelocity);

    // ---- text ----
    // Empties the buffer; with wipe, its storage is overwritten with blanks first.
    static void ClearStringBuilder(std::string& buffer, bool wipe);
    // The text before the first ';'; none for empty text.
    static std::optional<std::string> GetFirstSemicolonField(std::string_view text);
};

}  // namespace VDR
