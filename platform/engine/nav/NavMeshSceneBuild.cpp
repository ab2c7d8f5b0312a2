// The per-scene navigation mesh: a scene whose settings hold a "navigation" block gets its mesh
// built from its static geometry as it loads (after its objects woke, before any of them starts),
// cached under the scene's name so a reload of the same scene reuses the build. A single load of
// a scene without the block leaves no mesh of the previous scene behind.
//
//   "settings": {"navigation": {"agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.5,
//                               "agentSlope": 45, "cellSize": 0, "cellHeight": 0, "tileSize": 64,
//                               "layerMask": 1, "maxObstacles": 256}}
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/system/Debug.h"

namespace engine {

namespace {

std::string Num(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

bool ReadFloat(const nlohmann::json& v, float lo, float hi, bool allowZero, float& out, std::string& error) {
    if (!v.is_number()) {
        error = "expected a number";
        return false;
    }
    const double d = v.get<double>();
    if (!std::isfinite(d) || !((d >= lo && d <= hi) || (allowZero && d == 0))) {
        error = "must be " + std::string(allowZero ? "0 or " : "") + "within " + Num(lo) + ".." + Num(hi);
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool ReadInt(const nlohmann::json& v, long long lo, long long hi, int& out, std::string& error) {
    if (!v.is_number_integer()) {
        error = "expected an integer";
        return false;
    }
    const long long i =
        v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi)
            ? hi + 1
            : v.get<long long>();
    if (i < lo || i > hi) {
        error = "must be within " + std::to_string(lo) + ".." + std::to_string(hi);
        return false;
    }
    out = static_cast<int>(i);
    return true;
}

// The block's values over the engine's defaults; false with the field and the fault named.
bool ReadSettings(const nlohmann::json& block, NavMeshBuildSettings& s, std::string& error) {
    if (!block.is_object()) {
        error = ": expected an object";
        return false;
    }
    for (auto it = block.begin(); it != block.end(); ++it) {
        const std::string& k = it.key();
        const nlohmann::json& v = *it;
        std::string why;
        bool ok;
        if (k == "agentRadius")
            ok = ReadFloat(v, 0.05f, 10, false, s.agentRadius, why);
        else if (k == "agentHeight")
            ok = ReadFloat(v, 0.1f, 20, false, s.agentHeight, why);
        else if (k == "agentClimb")
            ok = ReadFloat(v, 0, 10, false, s.agentClimb, why);
        else if (k == "agentSlope")
            ok = ReadFloat(v, 0, 89, false, s.agentSlope, why);
        else if (k == "cellSize")
            ok = ReadFloat(v, 0.02f, 2, true, s.cellSize, why);
        else if (k == "cellHeight")
            ok = ReadFloat(v, 0.01f, 2, true, s.cellHeight, why);
        else if (k == "tileSize")
            ok = ReadInt(v, 16, 240, s.tileSize, why);
        else if (k == "layerMask")
            ok = ReadInt(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), s.layerMask,
                         why);
        else if (k == "maxObstacles")
            ok = ReadInt(v, 1, 4096, s.maxObstacles, why);
        else
            ok = false, why = "unknown field";
        if (!ok) {
            error = "." + k + ": " + why;
            return false;
        }
    }
    return true;
}

void OnSceneLoaded(Scene scene, LoadSceneMode mode) {
    const nlohmann::json& settings = scene.settings();
    if (!settings.is_object() || !settings.contains("navigation")) {
        if (mode == LoadSceneMode::Single) NavMesh::Clear();
        return;
    }
    NavMeshBuildSettings build;
    std::string error;
    if (!ReadSettings(settings["navigation"], build, error)) {
        NavMesh::Clear();
        Debug::LogAlways(LogType::Error, "scene '" + scene.name() + "': settings.navigation" + error +
                                             "; no navigation mesh");
        return;
    }
    if (!NavMesh::BuildFromPhysics(build, scene.name())) {
        Debug::LogAlways(LogType::Error,
                         "scene '" + scene.name() + "': its navigation mesh did not build (see above)");
        return;
    }
    // Agents that woke with the scene looked for a mesh before there was one.
    for (NavMeshAgent* agent : FindObjectsOfType<NavMeshAgent>())
        if (agent->isActiveAndEnabled()) agent->OnEnable();
}

void Subscribe() {
    SceneManager::SubscribeSceneLoaded(OnSceneLoaded);
}

// A reset drops every scene-load subscription, so this one is renewed after each. The scene
// manager's own reset must run first: touching its state registers that reset ahead of ours.
const bool kSubscribed = [] {
    (void)SceneManager::sceneCount();
    Subscribe();
    Runtime::OnReset(Subscribe);
    return true;
}();

}  // namespace

}  // namespace engine
