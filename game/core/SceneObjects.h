#pragma once
// The scene's object finder as the layers below the UI reach it: its camera and the transforms
// projectiles and markers hang under answer through these hooks (set where the session wires the
// UI). Without a finder, Present is false and the lookups answer none.
namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace VDR {

struct SceneObjectsHooks {
    bool (*present)() = nullptr;
    engine::Camera* (*mainCamera)() = nullptr;
    engine::Transform* (*projectilesRoot)() = nullptr;
    engine::Transform* (*markersLayer)() = nullptr;
    engine::Transform* (*labelsLayer)() = nullptr;
};

class SceneObjects {
public:
    static bool Present() { return hooks.present && hooks.present(); }
    // The finder's cached camera (or the engine's main camera); none without a finder.
    static engine::Camera* MainCamera() { return hooks.mainCamera ? hooks.mainCamera() : nullptr; }
    static engine::Transform* ProjectilesRoot() {
        return hooks.projectilesRoot ? hooks.projectilesRoot() : nullptr;
    }
    static engine::Transform* MarkersLayer() { return hooks.markersLayer ? hooks.markersLayer() : nullptr; }
    static engine::Transform* LabelsLayer() { return hooks.labelsLayer ? hooks.labelsLayer() : nullptr; }

    static inline SceneObjectsHooks hooks;
};

}  // namespace VDR
