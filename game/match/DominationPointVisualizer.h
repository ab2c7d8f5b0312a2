#pragma once
// What a capture point shows: its two particle systems in the holder's colour, a world-space
// state canvas with the capture progress (shown only while the camera is within 25 m) and the
// point's screen icon with its letter. No frame step of its own: the point calls it at wake and
// in each scoring tick.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Color.h"

namespace engine {
class GameObject;
class Image;
class ParticleSystem;
struct ParticleMainModule;
class Transform;
}  // namespace engine

namespace VDR {

class DominationIcon;

class DominationPointVisualizer : public engine::Behaviour {
public:
    static constexpr float kCanvasDistance = 25;

    // ---- inspector fields ----
    engine::Ref<engine::ParticleSystem> conquestPointPS_0;
    engine::Ref<engine::ParticleSystem> conquestPointPS_1;
    engine::Ref<engine::GameObject> stateCanvasGo;
    engine::Ref<engine::Image> frontImage;
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Transform> iconPoint;
    engine::Color colorPS_0 = engine::Color::red;
    engine::Color colorPS_1 = engine::Color::blue;
    engine::Color colorSprite_0 = engine::Color::red;
    engine::Color colorSprite_1 = engine::Color::blue;
    engine::Color colorIcon_0 = engine::Color::red;
    engine::Color colorIcon_1 = engine::Color::blue;
    engine::Color colorNeutral = engine::Color::white;

    // ---- run-time ----
    engine::ParticleMainModule* mainPS_0 = nullptr;
    engine::ParticleMainModule* mainPS_1 = nullptr;
    engine::Ref<DominationIcon> icon;  // none without an icons manager
    engine::Transform* ownTransform = nullptr;
    float fillFraction = 0;

    // The point's letter: "A", "B", "C" for 0-2, none otherwise.
    static const char* PointLetter(int index);

    void Init(int pointIndex);
    // 0 red, 1 blue, anything else neutral.
    void SetOwnerColors(int owner);
    void ShowProgress(int balance, int owner, int minScore, int maxScore);
    void UpdateCanvasVisibility();
};

}  // namespace VDR
