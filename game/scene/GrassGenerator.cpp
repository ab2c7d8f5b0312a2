/*
 * Lays out grass blades in a coroutine, then keeps a particle system in step with what the camera
 * can see. GenerateGrass walks the grid and LayOutCell adds blades to clustersInProgress;
 * FinishLayout moves the clusters to grassClusters and maps each blade's exact position to the
 * blade. Update does nothing until that is done. It then sets the activated flags, emitting a
 * particle for each blade that comes into view, and finally traces the particles back to their
 * blades by position to expire those whose blade is no longer activated.
 */
#include "game/scene/GrassGenerator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "game/core/EventsManager.h"
#include "game/core/MatchCamera.h"
#include "game/services/SettingsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/RaycastHit.h"

namespace VDR {

namespace {
constexpr float kRayHeight = 25;
constexpr float kRayLength = 500;
constexpr int kGrassLayer = 31;
constexpr int kLayerMaskGrass = static_cast<int>(1u << kGrassLayer);
constexpr int kLayerMaskShadow = (1 << 0) | (1 << 9) | (1 << 10) | (1 << 11) | (1 << 12);
// As a fraction of the grid step, this keeps neighbouring cells' rays at least half a step apart:
// each can move at most a quarter step toward the other.
constexpr float kJitter = 0.25f;
constexpr float kLightBack = 100;
// Stands for "nothing in the way". It lies beyond both kLightBack and kRayLength, so no real hit
// can be mistaken for it.
constexpr float kUnshaded = 1000;
constexpr float kSelfShadowBand = 0.5f;
constexpr float kFadeBelowView = 3;
constexpr float kBoundsStart = 100000;
// A code-set step near 0 would make a grid of billions of cells; loaded values stay far inside.
constexpr float kMostCellsPerHalf = 5000;
constexpr int kRandomSeed = 0x47726173;

constexpr float kNearClusterFactor = 0.75f;
constexpr float kFarClusterFactor = 2;
constexpr float kClusterAngle = 120;
constexpr float kBladeAngle = 75;
}  // namespace

std::size_t ExactVector3Hash::operator()(const engine::Vector3& v) const {
    // Adding 0 turns -0 into +0, so keys equal under == hash alike.
    auto bits = [](float f) { return static_cast<std::size_t>(std::bit_cast<std::uint32_t>(f + 0.0f)); };
    // Multiplying between the coordinates makes their order count, so swapped coordinates
    // generally hash apart; unsigned overflow just wraps.
    std::size_t h = bits(v.x);
    h = h * 0x9E3779B1u + bits(v.y);
    return h * 0x9E3779B1u + bits(v.z);
}

// The box starts inside out, so the first blade sets both corners. Blades at x 2 and x 6 give a
// centre x of 4; a cluster without blades gets the origin, as the two start values cancel out.
void GrassPointClusterPS::UpdateCenterPoint() {
    engine::Vector3 lo(kBoundsStart, kBoundsStart, kBoundsStart);
    engine::Vector3 hi(-kBoundsStart, -kBoundsStart, -kBoundsStart);
    for (const GrassPointPS& b : grassPoints) {
        lo = engine::Vector3::Min(lo, b.position);
        hi = engine::Vector3::Max(hi, b.position);
    }
    centerPoint = (lo + hi) * 0.5f;
}

// The cleared flags are what RemoveStaleParticles looks at later in the same Update, so the
// cluster's particles expire in that frame. Switching on touches no blade; HandleBlades decides
// those one by one.
void GrassPointClusterPS::SetEnabled(bool value) {
    if (!value)
        for (GrassPointPS& b : grassPoints) b.activated = false;
    enabled = value;
}

// The fixed seed gives every new component the same sequence of random numbers. A later layout
// carries on with the stream instead of restarting it, so its jitter differs from the first.
GrassGenerator::GrassGenerator()
    : particleBuffer(std::make_unique<std::array<engine::Particle, kParticleBufferSize>>()),
      randomStream(kRandomSeed) {}

void GrassGenerator::ApplyGraphicsQuality(int quality) {
    if (!started) return;
    // Two layouts must not fill clustersInProgress at once, so the running one is stopped first.
    // The flag is also still set after OnDisable cut a layout short, which lets the next request
    // start over.
    if (grassGenerating) {
        StopCoroutine(generationRoutine);
        grassGenerating = false;
        appliedQuality = -1;  // the same quality asked again still lays out afresh
    }
    routineStarted = true;
    generationRoutine = StartCoroutine(GenerateGrass(quality));
}

engine::Coroutine GrassGenerator::GenerateGrass(int quality) {
    // Announcing the quality already laid out leaves the standing blades untouched.
    if (quality == appliedQuality) co_return;
    appliedQuality = quality;
    // Update skips its pass during a layout and would not expire the old particles, so they are
    // cleared here. The map holds raw pointers into the clusters' grassPoints and has to be
    // emptied along with them.
    if (engine::ParticleSystem* ps = grassParticles.TryGet()) ps->Clear();
    clustersInProgress.clear();
    grassPointDict.clear();
    for (GrassPointClusterPS& c : grassClusters) c.grassPoints.clear();

    switch (quality) {
        // Returns before any grid is built; grassDisabled then keeps Update from running over the
        // emptied clusters.
        case 0:
            grassDisabled = true;
            co_return;
        case 1:
            grassDisabled = false;
            currentRaycastsPerFrame = raycastsPerFrame;
            currentGridStep = gridStep * 2.5f;
            currentViewDistance = viewDistance;
            break;
        case 2:
            grassDisabled = false;
            // The fraction is dropped: 5 rays become 12.
            currentRaycastsPerFrame = static_cast<std::int32_t>(static_cast<float>(raycastsPerFrame) * 2.5f);
            currentGridStep = gridStep * 2;
            currentViewDistance = viewDistance * 1.2f;
            break;
        case 3:
            grassDisabled = false;
            currentRaycastsPerFrame = raycastsPerFrame * 2;
            currentGridStep = gridStep * 1.5f;
            currentViewDistance = viewDistance * 1.6f;
            break;
        default:
            break;  // an unknown level keeps the values it found
    }

    const engine::Vector3 p = transform()->position();
    // The corner has y 0, so kRayHeight is a world height and does not follow the component's own.
    const engine::Vector3 initialPos(p.x - areaHalfSize, 0, p.z - areaHalfSize);
    float cells = currentGridStep > 0 ? areaHalfSize / currentGridStep : 0;
    if (!(cells > 0)) cells = 0;  // also NaN
    // The cap comes before the cast because converting a float outside the integer range is
    // undefined. With a half size of 50 and a step of 1.5, 33.3 cells become 33, giving a 66 by 66
    // grid that covers 99 of the 100 units.
    gridCountX = gridCountY = 2 * static_cast<std::int32_t>(std::min(cells, kMostCellsPerHalf));

    if (grassMaterial) {
        // The fade ends exactly where HandleBlades stops showing blades: a view distance of 16
        // gives 13 to 16.
        grassMaterial->SetFloat("_MinDistance", currentViewDistance - kFadeBelowView);
        grassMaterial->SetFloat("_MaxDistance", currentViewDistance);
        if (engine::ParticleSystemRenderer* r = grassRenderer.TryGet()) r->SetMaterial(grassMaterial);
    }

    grassGenerating = true;
    int raycastsCounter = 0;
    for (int x = 0; x < gridCountX; ++x)
        for (int y = 0; y < gridCountY; ++y) {
            LayOutCell(initialPos, x, y);
            // Counts cells, each of which casts one or two rays. A setting of 5 pauses after every
            // 4 cells, so a 40 by 40 grid takes 400 frames; a setting of 1 pauses after each cell.
            if (++raycastsCounter >= currentRaycastsPerFrame - 1) {
                raycastsCounter = 0;
                co_await engine::NextFrame{};
            }
        }
    FinishLayout();
}

void GrassGenerator::LayOutCell(const engine::Vector3& initialPos, int x, int y) {
    const float s = currentGridStep;
    // With a step of 2.5, column 4 lies 10 from the corner, give or take 0.625.
    const float jx = randomStream.Range(-kJitter * s, kJitter * s);
    const float jz = randomStream.Range(-kJitter * s, kJitter * s);
    const engine::Vector3 origin = initialPos + engine::Vector3(static_cast<float>(x) * s + jx, kRayHeight,
                                                                static_cast<float>(y) * s + jz);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, -engine::Vector3::up, hit, kRayLength, kLayerMaskGrass,
                                  engine::QueryTriggerInteraction::Ignore))
        return;
    const engine::Vector3 position = hit.point + hit.normal * normalOffset;

    const engine::Transform* light = lightTransform.TryGet();
    // Without a light, it is taken to shine straight down.
    const engine::Vector3 l = light ? light->forward() : -engine::Vector3::up;
    engine::RaycastHit shade;
    float d = kUnshaded;
    // The ray starts 100 units back toward the light and travels with it, so a distance of 100 is
    // the blade's own spot and anything shorter lies between it and the light.
    if (engine::Physics::Raycast(hit.point - l * kLightBack, l, shade, kRayLength, kLayerMaskShadow,
                                 engine::QueryTriggerInteraction::Ignore))
        d = std::min(kUnshaded, shade.distance);
    // A distance of 99.8 leaves a gap of 0.2 and the cell stays bare; 60 leaves 40 and the blade
    // is shadowed; 100.3 or a miss gives a negative gap and the blade is lit.
    const float gap = kLightBack - d;
    if (gap > 0 && gap < kSelfShadowBand) return;  // the blocker is the ground itself, or touches it

    const bool shadowed = d < kLightBack;
    const engine::Color& a = shadowed ? shadowColorA : litColorA;
    const engine::Color& b = shadowed ? shadowColorB : litColorB;
    const engine::Color color = engine::Color::LerpUnclamped(a, b, randomStream.Range(0, 1));
    // Level ground makes forward and up parallel; LookRotation then turns +z straight down.
    const engine::Vector3 rotation =
        engine::Quaternion::LookRotation(-hit.normal, engine::Vector3::up).eulerAngles();
    GetOrCreateCluster(x, y).GrassPointsTempList.emplace_back(position, rotation, color);
}

// Use the returned reference at once: adding another cluster can reallocate the vector and leave
// it dangling.
GrassPointClusterPS& GrassGenerator::GetOrCreateCluster(int x, int y) {
    for (GrassPointClusterPS& c : clustersInProgress)
        if (c.minX <= x && x < c.maxX && c.minY <= y && y < c.maxY) return c;
    const int size = std::max(clusterSize, 1);
    // Rounds down to a multiple of the size, also below zero: with size 10, cell 23 falls in the
    // block from 20 and cell -3 in the one from -10.
    const auto block = [size](int i) {
        return size * static_cast<int>(std::floor(static_cast<float>(i) / static_cast<float>(size)));
    };
    const int column = block(x), row = block(y);
    return clustersInProgress.emplace_back(column, column + size, row, row + size);
}

void GrassGenerator::FinishLayout() {
    grassClusters = std::move(clustersInProgress);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    clustersInProgress.clear();
    std::size_t blades = 0;
    for (const GrassPointClusterPS& c : grassClusters) blades += c.GrassPointsTempList.size();
    grassPointDict.reserve(blades);
    for (GrassPointClusterPS& c : grassClusters) {
        c.grassPoints.clear();
        c.grassPoints.reserve(c.GrassPointsTempList.size());  // no reallocation: the map points in
        for (const GrassPointPS& b : c.GrassPointsTempList) {
            // A second blade at a mapped position would share its particle: keep the first.
            if (grassPointDict.contains(b.position)) continue;
            GrassPointPS& kept = c.grassPoints.emplace_back(b);
            grassPointDict.emplace(kept.position, &kept);
        }
        c.GrassPointsTempList.clear();
        c.GrassPointsTempList.shrink_to_fit();
        c.UpdateCenterPoint();
    }
    // Cleared last, since this is what lets Update read the clusters and the map.
    grassGenerating = false;
}

void GrassGenerator::Update() {
    if (grassGenerating || grassDisabled) return;
    engine::ParticleSystem* particles = grassParticles.TryGet();
    const engine::Transform* camera = MatchCamera::GetCameraTransform();
    // Without a camera nothing is near or far: the blades keep their particles until one returns.
    if (!particles || !camera) return;
    cameraPosition = camera->position();
    // Clusters are measured from the point at y 0 under the camera, so its height adds nothing to
    // their distance. HandleBlades measures from the real camera position.
    cameraGroundPosition = {cameraPosition.x, 0, cameraPosition.z};
    const engine::Vector3 forward = camera->forward();
    // Three quarters of a cluster's width is slightly more than half its diagonal, so the cluster
    // underfoot is handled whichever way the camera faces. A step of 2.5 and a size of 10 give
    // 18.75.
    const float near = currentGridStep * static_cast<float>(clusterSize) * kNearClusterFactor;
    const float far = currentViewDistance * kFarClusterFactor;

    for (GrassPointClusterPS& c : grassClusters) {
        const float d = engine::Vector3::Distance(c.centerPoint, cameraGroundPosition);
        if (d < near ||
            (d < far && engine::Vector3::Angle(forward, c.centerPoint - cameraPosition) < kClusterAngle))
            HandleBlades(c, forward, *particles);
        else if (c.enabled)
            c.SetEnabled(false);
    }
    // Has to follow the loop, because it relies on every blade's flag being settled for this
    // frame.
    RemoveStaleParticles(*particles);
}

void GrassGenerator::HandleBlades(GrassPointClusterPS& cluster, const engine::Vector3& forward,
                                  engine::ParticleSystem& particles) {
    cluster.enabled = true;
    for (GrassPointPS& b : cluster.grassPoints) {
        const engine::Vector3 toBlade = b.position - cameraPosition;
        const bool visible = toBlade.magnitude() < currentViewDistance &&
                             engine::Vector3::Angle(forward, toBlade) < kBladeAngle;
        if (!visible) {
            b.activated = false;
            continue;
        }
        // The flag limits a blade to one particle per visit to the visible zone; without it, each
        // frame would add another.
        if (b.activated) continue;
        // Starts from blank parameters so that no colour set for an earlier blade carries over
        // when keepParticleColor is on.
        emitParams = {};
        // RemoveStaleParticles finds the blade by this exact position, so any offset added here
        // would make the particle look ownerless and expire it.
        emitParams.position = b.position;
        emitParams.rotation3D = b.rotation;
        if (!keepParticleColor) emitParams.startColor = engine::Color32(b.color);
        particles.Emit(emitParams, 1);
        b.activated = true;
    }
}

void GrassGenerator::RemoveStaleParticles(engine::ParticleSystem& particles) {
    engine::Particle* buffer = particleBuffer->data();
    const int n = particles.GetParticles(buffer, kParticleBufferSize);
    for (int k = 0; k < n; ++k) {
        engine::Particle& p = buffer[k];
        const auto found = grassPointDict.find(p.position);
        // A particle no blade owns was emitted or moved by something else: it goes too.
        if (found != grassPointDict.end() && found->second->activated) continue;
        p.startLifetime = 1;
        p.remainingLifetime = 0;
    }
    // The loop changed only the copies in the buffer; writing them back is what makes the
    // particles expire.
    particles.SetParticles(buffer, n);
}

void GrassGenerator::Awake() {
    // The grass ground lies over the floor only for the grass rays: bodies rest on the floor.
    for (int layer = 0; layer < 32; ++layer) engine::Physics::IgnoreLayerCollision(kGrassLayer, layer, true);
}

void GrassGenerator::OnEnable() {
    EventsManager::AddGraphicsQualityChangedListener({this, &GrassGenerator::ApplyGraphicsQuality});
}

void GrassGenerator::Start() {
    // No real quality matches -1, so the first request is not taken for a repeat.
    appliedQuality = -1;
    if (engine::ParticleSystem* ps = grassParticles.TryGet())
        if (auto* renderer = ps->GetComponent<engine::ParticleSystemRenderer>()) {
            grassRenderer = renderer;
            const std::shared_ptr<engine::Material> shared = renderer->sharedMaterial();
            // Its own copy: the fade distances must not reach other users of the shared material.
            grassMaterial = shared ? std::make_shared<engine::Material>(*shared)
                                   : std::make_shared<engine::Material>("Grass");
            renderer->SetMaterial(grassMaterial);
        }
    // Must precede the call below, which returns early otherwise. The material is already in place
    // by then, ready for the fade distances the layout sets.
    started = true;
    ApplyGraphicsQuality(SettingsManager::StoredGraphicsQuality());
}

void GrassGenerator::OnDisable() {
    EventsManager::RemoveGraphicsQualityChangedListener({this, &GrassGenerator::ApplyGraphicsQuality});
    // grassGenerating stays set: a layout cut short shows nothing until the next request.
    if (routineStarted) StopCoroutine(generationRoutine);
}

VDR_COMPONENT(GrassGenerator, raycastsPerFrame, areaHalfSize, gridStep, clusterSize, normalOffset,
              lightTransform, grassParticles, viewDistance, keepParticleColor, litColorA, litColorB,
              shadowColorA, shadowColorB);
VDR_REQUIRED_REFS(GrassGenerator, lightTransform, grassParticles);
VDR_FIELD_RANGE(GrassGenerator, raycastsPerFrame, 1, 100000);
VDR_FIELD_RANGE(GrassGenerator, areaHalfSize, 0, 500);
// The largest half size over the smallest step, 500 / 0.1, is 5000, just the cap in
// kMostCellsPerHalf; the quality levels only widen the step.
VDR_FIELD_RANGE(GrassGenerator, gridStep, 0.1, 100);
VDR_FIELD_RANGE(GrassGenerator, clusterSize, 1, 1000);
VDR_FIELD_RANGE(GrassGenerator, normalOffset, -10, 10);
VDR_FIELD_RANGE(GrassGenerator, viewDistance, 0, 1000);

}  // namespace VDR
