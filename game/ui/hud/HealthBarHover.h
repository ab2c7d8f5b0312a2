#pragma once
// The health bar that floats over an actor other than the local player's character: placed above
// the actor's bar anchor on the screen, coloured by the actor's relation to the local player,
// with a name line, a knocked marker for friends, timed showing and fading, and hidden while the
// actor is out of view.
#include <cstdint>
#include <string>

#include "game/ui/hud/HealthBar.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Camera;
class Text;
class Transform;
}  // namespace engine

namespace VDR {

class ActorVisibilityChecker;

enum class HealthBarState : std::int32_t { None = 0, OutOfView = 1, Hidden = 2, Shown = 3 };

class HealthBarHover : public HealthBar {
public:
    static constexpr float kViewAngle = 60;               // degrees off the camera's forward
    static constexpr float kOffScreen = -5000;            // where an out-of-view bar waits
    static constexpr float kShownLengthOfOwnBars = 1000;  // show lengths from here on are an own actor's

    float baseHealthBarOffset = 1;  // twentieths of the screen height above the anchor
    float baseNameOffset = 1.05f;   // further up, for the name
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::CanvasGroup> nameTextCanvasGroup;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::GameObject> graphicsPanel;
    engine::Ref<engine::Image> indicatorImage;
    engine::Ref<engine::Image> chatIconImage;
    engine::Ref<engine::Image> flagIconImage;
    engine::Ref<engine::Slider> actorLifetimeSlider;
    engine::Ref<engine::GameObject> knockedIndicatorGo;

    HealthBarState healthBarStateFact = HealthBarState::None;
    HealthBarState healthBarStateDesired = HealthBarState::None;
    bool inView = false;
    float showTime = 0, fadeStart = 0, fadeTime = 1, shownElapsed = 0, currentAlpha = 0;
    float defaultShowTime = 2, ownShowTime = 10000;
    engine::Vector3 barOffset, nameOffset, screenPoint;

    void Init(ComponentFinder& finder, const std::string& name, bool isAlly, bool isOwn, bool knocked,
              float lifetime) override;
    void Refresh(bool isAlly, bool isOwn, int teamId, bool knocked) override;
    void SetValue(bool showOnChange, float current, float max) override;
    void ShowFor(float seconds) override;
    void Tick() override;
    void Release() override;
    void ShowChatIcon(const std::string& sprite) override;
    void CacheReferences() override;

    bool IsInView() const;
    void ApplyState(HealthBarState state);

private:
    void UpdateChatIcon(bool inView);
    // The name line goes back under the bar, so it leaves with it.
    void TakeNameBack();

    bool chatIconActive_ = false;
    float lifetime_ = 0, lifetimeElapsed_ = 0, chatIconElapsed_ = 0;
    int teamId_ = 0;
    engine::Ref<engine::Transform> actorAnchor_, ownTransform_, nameTransform_;
    engine::Ref<engine::Camera> viewCamera_;
    engine::Ref<ActorVisibilityChecker> visibilityChecker_;
    engine::Color chatIconColor_;
};

}  // namespace VDR
