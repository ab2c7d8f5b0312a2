#pragma once
// Grass blades as particles of one world-space system. The layout casts rays straight down over a
// square grid around the component (a few per frame, so thousands spread over seconds), shades each
// hit by a second ray toward the light and groups the blades into square clusters of cells; it runs
// at start with the stored graphics quality and again at every announced change. Each frame the
// visibility pass emits one particle per blade that has come near and in front of the camera and
// kills the particles of blades that have left that zone, testing whole clusters first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/scene/OwnRandomStream.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

// One blade.
struct GrassPointPS {
    engine::Vector3 position;  // also its key in the blade map
    engine::Vector3 rotation;  // Euler degrees
    engine::Color color;
    bool activated = false;  // its particle is alive

    GrassPointPS() = default;
    GrassPointPS(const engine::Vector3& p, const engine::Vector3& r, const engine::Color& c)
        : position(p), rotation(r), color(c) {}
};

// A square block of grid cells: columns [minX, maxX) along world x, rows [minY, maxY) along z.
struct GrassPointClusterPS {
    engine::Vector3 centerPoint;  // middle of its blades' bounding box
    std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool enabled = false;  // the visibility pass handled it last frame
    std::vector<GrassPointPS> grassPoints;
    std::vector<GrassPointPS> GrassPointsTempList;  // collected while the layout runs

    GrassPointClusterPS(std::int32_t minX_, std::int32_t maxX_, std::int32_t minY_, std::int32_t maxY_)
        : minX(minX_), maxX(maxX_), minY(minY_), maxY(maxY_) {}
    void UpdateCenterPoint();
    // Switching off forgets every blade's particle.
    void SetEnabled(bool value);
};

// Keys compare all three coordinates exactly; +0 and -0 are the same key.
struct ExactVector3Hash {
    std::size_t operator()(const engine::Vector3& v) const;
};
struct ExactVector3Equal {
    bool operator()(const engine::Vector3& a, const engine::Vector3& b) const {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
};

class GrassGenerator : public engine::Behaviour {
public:
    static constexpr int kParticleBufferSize = 500;

    // Status.
    bool grassGenerating = false;
    bool grassDisabled = false;

    // Inspector fields.
    std::int32_t raycastsPerFrame = 5;
    float areaHalfSize = 50;
    float gridStep = 1;
    std::int32_t clusterSize = 10;
    float normalOffset = 0;
    engine::Ref<engine::Transform> lightTransform;  // its forward axis is where the light travels
    engine::Ref<engine::ParticleSystem> grassParticles;
    float viewDistance = 10;
    bool keepParticleColor = false;
    engine::Color litColorA, litColorB, shadowColorA, shadowColorB;

    // For the current quality.
    float currentViewDistance = 10;
    float currentGridStep = 1;
    std::int32_t currentRaycastsPerFrame = 3;
    std::int32_t gridCountX = 100, gridCountY = 100;

    engine::Vector3 cameraPosition, cameraGroundPosition;

    std::vector<GrassPointClusterPS> clustersInProgress;
    std::vector<GrassPointClusterPS> grassClusters;
    // Every blade of the last finished layout by its exact position; points into grassClusters.
    std::unordered_map<engine::Vector3, GrassPointPS*, ExactVector3Hash, ExactVector3Equal> grassPointDict;

    std::int32_t appliedQuality = -1;
    std::shared_ptr<engine::Material> grassMaterial;
    engine::Ref<engine::ParticleSystemRenderer> grassRenderer;
    bool started = false;

    GrassGenerator();

    // Lays out afresh for `quality`; ignored before the start.
    void ApplyGraphicsQuality(int quality);
    // The cluster of the running layout that holds cell (x, y), made on first use.
    GrassPointClusterPS& GetOrCreateCluster(int x, int y);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    // The visibility pass.
    void Update() override;
    void OnDisable() override;

private:
    engine::Coroutine GenerateGrass(int quality);
    void LayOutCell(const engine::Vector3& initialPos, int x, int y);
    void FinishLayout();
    void HandleBlades(GrassPointClusterPS& cluster, const engine::Vector3& forward,
                      engine::ParticleSystem& particles);
    void RemoveStaleParticles(engine::ParticleSystem& particles);

    engine::CoroutineHandle generationRoutine;
    bool routineStarted = false;
    std::unique_ptr<std::array<engine::Particle, kParticleBufferSize>> particleBuffer;
    engine::EmitParams emitParams;
    OwnRandomStream randomStream;
};

}  // namespace VDR
