#pragma once
// The local player's hit feedback on the match HUD: a picture that flashes when the player deals
// damage, one that flashes for each kill or knock-down, and floating numbers in which rapid hits
// of one damage type on one actor add up. The instance enabled last answers the static calls;
// with none enabled they do nothing and nothing is kept for later.
#include <memory>
#include <string>
#include <vector>

#include "game/core/ActorEnums.h"
#include "game/core/IUpdatable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"

namespace VDR {

// One floating number as the visualizer drives it; the HUD's FloatingDamageNumber is the real
// one. It lists itself in liveNumbers while enabled.
class FloatingDamageNumberBase : public engine::Behaviour {
public:
    using Vector3 = engine::Vector3;

    int OwnerId = 0;
    DamageType damageType = DamageType::Physical;
    float StartTime = 0;  // game time of the last Show

    // The enabled numbers, in the order they were enabled.
    static inline std::vector<engine::Ref<FloatingDamageNumberBase>> liveNumbers;
    // A fifteenth of the screen height.
    static float LayoutUnit();
    // Closer than half a layout unit.
    static bool IsNear(const Vector3& a, const Vector3& b);
    // Where a number for a hit at `position` starts and ends (offsets on the screen) and its
    // screen point under the main camera (zero without one). Physical numbers lean right, the
    // others left.
    static void ComputePlacement(const Vector3& position, DamageType type, Vector3& startOffset,
                                 Vector3& endOffset, Vector3& screenPoint);

    virtual void Show(int actorId, const Vector3& position, float amount, float sizeFactor, DamageType type,
                      const Vector3& startOffset, const Vector3& endOffset, const Vector3& screenPoint) = 0;
    virtual void AddValue(float amount, float sizeFactor) = 0;
    // Brings the number's position up to date and answers it.
    virtual Vector3 GetScreenPosition() = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    static const bool kResetRegistered;
};

class DamageVisualizer : public engine::Behaviour, public IUpdatable {
public:
    engine::Ref<engine::CanvasGroup> damageIndicatorCanvasGroup;
    engine::Ref<engine::CanvasGroup> killIndicatorCanvasGroup;
    engine::TemplateRef floatingDamageNumberPrefab;
    engine::Color killIndicatorColorFragged = engine::Color::red;
    engine::Color killIndicatorColorKnocked = engine::Color::yellow;
    std::string killIndicatorSpriteFragged;  // picture names
    std::string killIndicatorSpriteKnocked;

    float damageIndicatorDuration = 1;  // every ShowDamage sets 0.5
    float killIndicatorDuration = 1;
    float damageIndicatorElapsed = 0;
    float killIndicatorElapsed = 0;
    bool damageIndicatorActive = false;
    bool killIndicatorActive = false;
    engine::Ref<engine::Image> damageIndicatorImage;
    engine::Ref<engine::Image> killIndicatorImage;
    engine::Ref<FloatingDamageNumberBase> currentNumber;

    static DamageVisualizer* Instance() { return instance_.TryGet(); }

    // `amount` is negative for a heal (type Healing); `sizeFactor` picks the number's font.
    static void ShowDamage(bool flash, int actorId, const engine::Vector3& position, bool showNumber,
                           float amount, float sizeFactor, DamageType type);
    static void ShowKillIndicator(bool knocked);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Tick() override;

private:
    void DoShowDamage(bool flash, int actorId, const engine::Vector3& position, bool showNumber, float amount,
                      float sizeFactor, DamageType type);
    void DoShowKillIndicator(bool knocked);
    // One indicator's frame: full for the first half of its time, fading out over the second.
    static void TickIndicator(bool& active, float& elapsed, float duration, engine::CanvasGroup* group,
                              engine::Image* image);

    std::shared_ptr<engine::Sprite> spriteFragged_, spriteKnocked_;
    static inline engine::Ref<DamageVisualizer> instance_;
};

}  // namespace VDR
