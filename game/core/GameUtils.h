#pragma once
// Shared lookup tables, caches, the per-run key, and the packing, angle and aiming helpers.
// Main thread only; lookups answer unknown keys with a fixed fallback instead of failing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/GameEnums.h"
#include "platform/engine/Object.h"
#include "platform/engine/anim/AnimationEvent.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class AnimatorController;
class BoxCollider;
class Collider;
class NavMeshPath;
}  // namespace engine

namespace VDR {

// Defined by the animation and data records; the helpers using them are built beside them.
struct ActorEffectActivator;
struct AnimationEventDataContainer;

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
    // throws nlohmann::json::exception, and nesting deeper than engine::kMaxJsonDepth throws
    // engine::JsonDepthError; neither caches anything. Defined with the record in animation/.
    static const AnimationEventDataContainer& GetAnimationEventData(const std::string& text);
    static const AnimationEventDataContainer& GetAnimationEventData(const engine::AnimationEvent& e) {
        return GetAnimationEventData(e.stringParameter);
    }
    // Parses every weapon-fire text of the controller's clips into that cache now, as a fighter
    // starts, so its attacks in play parse nothing. A broken text is left to fail where it fires.
    static void ReadWeaponFireTexts(const engine::AnimatorController& controller);

    // An ability item's effect activators (its self list with toSelf) copied into `list`, resized
    // to match; powers with a positive coefficient become |coefficient x value|. Nothing for a
    // negative id, an unknown item or no list. Defined with the item registry in data/.
    static void ApplyAbilityItemEffects(bool toSelf, int itemId, float value,
                                        std::vector<ActorEffectActivator>* list);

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
    // No component is infinite or NaN.
    static bool Finite(const engine::Vector3& v);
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

    // ---- world queries ----
    // No wall, floor or barrier on the segment: one at or before the target blocks the sight.
    static bool HasLineOfSight(const engine::Vector3& from, const engine::Vector3& to);
    // Strictly inside the box (a point on a face is outside).
    static bool IsInsideBox(const engine::Vector3& point, const engine::BoxCollider& box);
    // Sum of the corner-to-corner distances; 0 for an invalid path or fewer than two corners.
    static float PathLength(const engine::NavMeshPath& path);
    // Path length over the straight distance from the first to the last corner; 1 when either is 0.
    static float PathDetourRatio(const engine::NavMeshPath& path);

    // Shared result buffers of the non-allocating overlap queries: read them at once.
    static std::array<engine::Ref<engine::Collider>, 5> smallColliderBuffer;
    static std::array<engine::Ref<engine::Collider>, 12> colliderBuffer;
    static std::array<engine::Ref<engine::Collider>, 12> reviveColliderBuffer;

    // ---- text ----
    // Empties the buffer; with wipe, its storage is overwritten with blanks first.
    static void ClearStringBuilder(std::string& buffer, bool wipe);
    // The text before the first ';'; none for empty text.
    static std::optional<std::string> GetFirstSemicolonField(std::string_view text);
};

}  // namespace VDR
