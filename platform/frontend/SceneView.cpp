/*
 * Turns the engine's live objects into the plain lists of a SceneFrame. BuildSceneFrame resets the
 * frame, takes the camera and the light, then runs one pass each for static colliders, the game's
 * own shapes, renderer boxes, particles and lines. The shapes callback has to run before the
 * renderer boxes, because it fills the `shaped` set that Shaped looks up to leave those objects
 * out. The passes only append, so the clearing at the start is what keeps the last frame's entries
 * from piling up.
 */
#include "platform/frontend/SceneView.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/RenderSystems.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/TrailRenderer.h"

namespace frontend {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector3;

namespace {

const Color kStone{0.64f, 0.6f, 0.52f, 1};
const Color kUncoloured{0.7f, 0.7f, 0.7f, 1};

// Falls back to grey when there is no material or the material has no "_Color", so a box always
// gets a colour.
Color RendererColor(engine::Renderer& r) {
    const auto material = r.sharedMaterial();
    if (!material || !material->HasProperty("_Color")) return kUncoloured;
    Color c = material->color();
    c.a = 1;  // bodies are drawn opaque
    return c;
}

// Takes solid colliders only: triggers, disabled ones and those attached to a rigidbody are passed
// over. An object with both a box and a mesh collider adds both.
void AddStaticGeometry(SceneFrame& frame) {
    for (engine::GameObject* go : engine::Runtime::AllObjects(false)) {
        if (auto* box = go->GetComponent<engine::BoxCollider>();
            box && box->enabled() && !box->isTrigger() && !box->attachedRigidbody()) {
            // Fits the unit cube to the box in the object's own space. With centre (0, 1, 0) and
            // size (2, 2, 2), the cube's corner (0.5, 0.5, 0.5) lands at (1, 2, 1), and the
            // object's matrix then takes it into the world.
            const Matrix4x4 local = Matrix4x4::TRS(box->center(), engine::Quaternion::identity, box->size());
            frame.geometry.push_back({go->transform()->localToWorldMatrix() * local, nullptr, kStone});
        }
        // The mesh is already in the object's space, so the object's matrix is enough. A collider
        // without a mesh must be skipped, since a null mesh in a SolidDraw stands for the unit
        // cube.
        if (auto* mesh = go->GetComponent<engine::MeshCollider>();
            mesh && mesh->enabled() && !mesh->isTrigger() && !mesh->attachedRigidbody() && mesh->sharedMesh())
            frame.geometry.push_back({go->transform()->localToWorldMatrix(), mesh->sharedMesh(), kStone});
    }
}

// Walks from the object up through its parents, so one entry for a character's root also covers
// the renderers on its children.
bool Shaped(const SceneFrame& frame, const engine::GameObject* go) {
    if (frame.shaped.empty()) return false;
    for (const engine::Transform* t = go->transform(); t; t = t->parent())
        if (frame.shaped.count(t->gameObject())) return true;
    return false;
}

void AddBodies(SceneFrame& frame, const BodyColour& bodyColour) {
    auto& live = engine::render_detail::Live<engine::Renderer>();
    for (engine::Renderer* r : live.items) {
        if (!r || !r->isVisible() || !r->enabled() || !r->gameObject()->activeInHierarchy()) continue;
        if (Shaped(frame, r->gameObject())) continue;
        // Particles, lines and trails are drawn as what they are, not as their boxes.
        if (dynamic_cast<engine::ParticleSystemRenderer*>(r) || dynamic_cast<engine::LineRenderer*>(r) ||
            dynamic_cast<engine::TrailRenderer*>(r))
            continue;
        const engine::Bounds b = r->bounds();
        const Vector3 size = b.size();
        // Skips bounds with no extent at all; written as a negation, the test also drops sizes
        // that are NaN. A flat (1, 0, 1) passes and is given a thickness of 0.02 below, so that it
        // can still be seen.
        if (!(size.x > 0 || size.y > 0 || size.z > 0)) continue;
        const Vector3 shown{std::max(size.x, 0.02f), std::max(size.y, 0.02f), std::max(size.z, 0.02f)};
        Color colour;
        // The callback may decline a renderer by returning false, and then whatever it left in
        // `colour` is replaced by the material's.
        if (!bodyColour || !bodyColour(*r, colour)) colour = RendererColor(*r);
        // The bounds are used as a box along the world axes, hence no rotation and no object
        // matrix.
        frame.bodies.push_back(
            {Matrix4x4::TRS(b.center, engine::Quaternion::identity, shown), nullptr, colour});
    }
}

void AddParticles(SceneFrame& frame) {
    std::vector<engine::Particle> buffer;
    for (engine::ParticleSystem* ps : engine::render_detail::Live<engine::ParticleSystem>().items) {
        if (!ps || !ps->gameObject()->activeInHierarchy() || ps->particleCount() == 0) continue;
        // Only a disabled particle renderer hides the system; a system without one is still drawn.
        if (auto* shown = ps->gameObject()->GetComponent<engine::ParticleSystemRenderer>();
            shown && !shown->enabled())
            continue;
        // One buffer serves all systems, so the loop goes by the count GetParticles returns.
        buffer.resize(static_cast<size_t>(ps->particleCount()));
        const int n = ps->GetParticles(buffer);
        const bool local = ps->main.simulationSpace == engine::ParticleSystemSimulationSpace::Local;
        const Matrix4x4& toWorld = ps->transform()->localToWorldMatrix();
        // A system left at the default white has no colour of its own (its art would give it
        // one): its particles are a faint haze rather than bright puffs over the fight.
        const engine::MinMaxGradient& start = ps->main.startColor;
        const bool uncoloured = start.mode == engine::ParticleSystemGradientMode::Color &&
                                start.colorMax.r >= 1 && start.colorMax.g >= 1 && start.colorMax.b >= 1;
        for (int i = 0; i < n; ++i) {
            const engine::Particle& p = buffer[static_cast<size_t>(i)];
            Color c = p.startColor;
            // Fades out as it ages, the last fifth of its life fully.
            const float life = p.startLifetime > 0 ? p.remainingLifetime / p.startLifetime : 0;
            // With a tenth of its life left, a particle keeps 0.5 × 0.46 = 0.23 of its alpha; at a
            // fifth it keeps 0.52, and at birth all of it. A start lifetime of zero counts as life
            // 0, so such a particle is dropped below.
            c.a *= std::clamp(life * 5, 0.f, 1.f) * (0.4f + 0.6f * std::clamp(life, 0.f, 1.f));
            // The particle's own colour is tested too, so one that was given a colour in a white
            // system keeps its full strength.
            if (uncoloured && p.startColor.r == 255 && p.startColor.g == 255 && p.startColor.b == 255)
                c.a *= 0.3f;
            if (c.a <= 0) continue;
            frame.particles.push_back(
                {local ? toWorld.MultiplyPoint3x4(p.position) : p.position, p.startSize, p.rotation(), c});
        }
    }
}

void AddLines(SceneFrame& frame) {
    for (engine::Renderer* r : engine::render_detail::Live<engine::Renderer>().items) {
        if (!r || !r->enabled() || !r->gameObject()->activeInHierarchy()) continue;
        LineDraw line;
        if (auto* l = dynamic_cast<engine::LineRenderer*>(r)) {
            const int n = l->positionCount();
            for (int i = 0; i < n; ++i) {
                line.points.push_back(l->GetWorldPosition(i));
                // Spreads the gradient evenly by index: five points sample it at 0, 0.25, 0.5,
                // 0.75 and 1. A single point takes 0, which avoids dividing by zero.
                line.colors.push_back(l->colorGradient.Evaluate(n > 1 ? static_cast<float>(i) / (n - 1) : 0));
            }
            // Closes the loop by repeating the first point and its colour. Two points are left
            // open, as closing them would only retrace the same segment.
            if (l->loop && n > 2) {
                line.points.push_back(line.points.front());
                line.colors.push_back(line.colors.front());
            }
        } else if (auto* t = dynamic_cast<engine::TrailRenderer*>(r)) {
            const int n = t->positionCount();
            for (int i = 0; i < n; ++i) {
                line.points.push_back(t->GetPosition(i));
                // Oldest first: the gradient runs from the head (0) to the tail (1).
                line.colors.push_back(
                    t->colorGradient.Evaluate(n > 1 ? 1 - static_cast<float>(i) / (n - 1) : 0));
            }
        }
        // Renderers of other kinds leave the line empty and are dropped here, along with lines of
        // a single point.
        if (line.points.size() >= 2) frame.lines.push_back(std::move(line));
    }
}

}  // namespace

// Row 3 copies the camera-space z into w, so the later divide by w shrinks distant things. For
// near 1 and far 3 the depth terms are 2 and -3: z = 1 gives (2 - 3) / 1 = -1, and z = 3 gives (6
// - 3) / 3 = 1. The two planes must differ and the aspect must not be zero.
Matrix4x4 PerspectiveLeftHanded(float fov, float aspect, float n, float f) {
    const float ty = std::tan(fov * 0.5f * engine::Mathf::Deg2Rad);
    Matrix4x4 p;
    p.Set(0, 0, 1 / (ty * aspect));
    p.Set(1, 1, 1 / ty);
    p.Set(2, 2, (f + n) / (f - n));
    p.Set(2, 3, -2 * f * n / (f - n));
    p.Set(3, 2, 1);
    p.Set(3, 3, 0);
    return p;
}

void BuildSceneFrame(SceneFrame& frame, const BodyColour& bodyColour, const SceneShapes& shapes,
                     const engine::Camera* camera) {
    // Cleared, keeping what the lists hold for the next frame.
    frame.hasCamera = false;
    frame.geometry.clear(), frame.bodies.clear(), frame.particles.clear(), frame.lines.clear();
    frame.figures.clear(), frame.effects.clear(), frame.shaped.clear();
    frame.lightDirection = {0, -1, 0};
    frame.lightColor = engine::Color::white;
    // Taken from a default SceneFrame, so a reused frame without a camera does not keep the last
    // camera's background. The matrices are not reset, so they mean something only when hasCamera
    // is true.
    static const engine::Color kNoCamera = SceneFrame{}.clearColor;
    frame.clearColor = kNoCamera;
    if (const engine::Camera* cam = camera ? camera : engine::Camera::main()) {
        const engine::Transform* t = cam->transform();
        frame.hasCamera = true;
        frame.clearColor = cam->backgroundColor;
        // The same camera space and frustum as the camera's own tests (IsInFrustum and the
        // visibility pass): rotate by the inverse rotation after moving the eye to the origin.
        frame.view = Matrix4x4::Rotate(engine::Quaternion::Inverse(t->rotation())) *
                     Matrix4x4::Translate(Vector3::zero - t->position());
        frame.projection =
            PerspectiveLeftHanded(cam->fieldOfView, cam->aspect(), cam->nearClipPlane, cam->farClipPlane);
        frame.cameraRight = t->right();
        frame.cameraUp = t->up();
    }
    // The first enabled directional light wins. Its intensity counts up to 2, so 3 lights the
    // scene like 2; without such a light, the white light straight down set above remains.
    for (engine::Light* light : engine::FindObjectsOfType<engine::Light>()) {
        if (!light->enabled() || light->type != engine::LightType::Directional) continue;
        frame.lightDirection = light->transform()->forward();
        const float k = std::clamp(light->intensity, 0.f, 2.f);
        frame.lightColor = {light->color.r * k, light->color.g * k, light->color.b * k, 1};
        break;
    }
    AddStaticGeometry(frame);
    if (shapes) shapes(frame);
    AddBodies(frame, bodyColour);
    AddParticles(frame);
    AddLines(frame);
}

}  // namespace frontend
