#pragma once
// What the main camera shows this frame, read from the engine's state as plain data: no window
// or drawing library is needed to build it, so it is testable headless and the drawing side never
// reaches into components.
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/frontend/Figures.h"

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Camera;
struct CollisionMesh;
class GameObject;
class Renderer;
}  // namespace engine

namespace frontend {

struct SolidDraw {
    engine::Matrix4x4 model;                            // unit cube (or the mesh) into the world
    std::shared_ptr<const engine::CollisionMesh> mesh;  // none: the unit cube, -0.5..0.5
    engine::Color color;
};

struct ParticleDraw {
    engine::Vector3 position;  // world
    float size = 1;
    float rotation = 0;  // degrees about the view axis
    engine::Color color;
};

struct LineDraw {
    std::vector<engine::Vector3> points;  // world
    std::vector<engine::Color> colors;    // one per point
};

struct SceneFrame {
    bool hasCamera = false;
    engine::Matrix4x4 view, projection;  // the camera's, with its left-handed conventions
    engine::Vector3 cameraRight, cameraUp;
    engine::Vector3 lightDirection{0, -1, 0};  // towards which the light shines
    engine::Color lightColor = engine::Color::white;
    engine::Color clearColor{0.16f, 0.2f, 0.27f, 1};
    std::vector<SolidDraw> geometry;  // the arena's static colliders
    std::vector<SolidDraw> bodies;    // renderers the camera sees, as boxes of their bounds
    std::vector<ParticleDraw> particles;
    std::vector<LineDraw> lines;
    std::vector<FigureDraw> figures;  // fighters, posed
    std::vector<EffectDraw> effects;  // shots and spells as their kind
    // Objects drawn as figures or effects: their renderers (and those below them) are left out.
    std::unordered_set<const engine::GameObject*> shaped;
};

// The projection that puts camera-space points (x right, y up, z forward) into clip space; depth
// -1 at the near plane, 1 at the far plane.
engine::Matrix4x4 PerspectiveLeftHanded(float verticalFovDegrees, float aspect, float nearPlane,
                                        float farPlane);

// The colour a renderer's box is drawn with, when the caller knows better than its material (a
// character's team, say); false leaves the material's "_Color".
using BodyColour = std::function<bool(const engine::Renderer&, engine::Color&)>;

// What the game draws as shapes of their own (figures, effects), added to the frame with the
// objects they stand for, before the renderers are read.
using SceneShapes = std::function<void(SceneFrame&)>;

// Fills `frame` (cleared first) from the main camera (or `camera`), the scene's directional light,
// its static colliders, the game's shapes, the renderers the visibility pass found visible (the
// main camera's frustum) that no shape stands for, and live particles.
void BuildSceneFrame(SceneFrame& frame, const BodyColour& bodyColour = {}, const SceneShapes& shapes = {},
                     const engine::Camera* camera = nullptr);

}  // namespace frontend
