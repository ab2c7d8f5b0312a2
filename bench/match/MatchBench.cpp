// One domination frame's own work on real characters and colliders: 3 capture points each
// running a scoring tick (capture query, owner, report, rewards, what the point shows) with 12
// bots standing on and around them, the points' screen icons placed for the camera, and a full
// conductor cycle (presence boxes, free bots, weighted choice). Heap allocations of the point and
// icon steps are counted with a replaced operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/match/DirectorDomination.h"
#include "game/match/DominationBotsConductor.h"
#include "game/match/DominationIconsManager.h"
#include "game/match/DominationPoint.h"
#include "game/match/ScoreCounter.h"
#include "game/scene/ScenePointsManager.h"
#include "game/session/GameManager.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"

namespace {

using namespace VDR;
using engine::GameObject;
using engine::Vector3;

struct Scene {
    std::vector<DominationPoint*> points;
    DominationBotsConductor* conductor = nullptr;
    DominationIconsManager* icons = nullptr;
};

Scene Build() {
    benchsupport::FreshWorld("match");
    benchsupport::Floor(200, "Ground");
    GameObject::Create("GameManager")->AddComponent<GameManager>();
    // The match screen's marker layer, its camera over the arena and the icons manager, so each
    // point makes its icon when it wakes.
    engine::Screen::SetResolution(1920, 1080);
    auto* finder = GameObject::Create("ObjectFinder")->AddComponent<ObjectFinder>();
    auto* markers = static_cast<engine::RectTransform*>(
        GameObject::Create("Markers", std::make_unique<engine::RectTransform>())->transform());
    markers->SetSizeDelta({1920, 1080});
    markers->SetPosition({960, 540, 0});
    finder->markersLayer = markers;
    finder->labelsLayer =
        GameObject::Create("Labels", std::make_unique<engine::RectTransform>())->transform();
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPositionAndRotation({0, 14, -27}, engine::Quaternion::Euler(26, 0, 0));
    finder->mainCamera = camera->AddComponent<engine::Camera>();
    camera->AddComponent<GameCamera>();
    Scene s;
    s.icons = GameObject::Create("Icons")->AddComponent<DominationIconsManager>();
    s.icons->iconTemplate = engine::Resources::Load("DominationIcon");
    auto* scenePoints = GameObject::Create("ScenePoints")->AddComponent<ScenePointsManager>();
    const Vector3 places[] = {{-16, 0, 8}, {0, 0, -16}, {16, 0, 8}};
    for (const Vector3& p : places) {
        GameObject* area = GameObject::Create("ConquestPoint");
        area->transform()->SetPosition(p);
        auto* box = area->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetCenter({0, 1.5f, 0});
        box->SetSize({6, 3, 6});
        box->SetEnabled(false);
        scenePoints->conquestPoints.emplace_back(area->transform());
    }
    GameModeDataContainer::SetActiveGameMode(2);
    multiplayer::Network::Client().CreateRoom(std::string("bench"), {});
    engine::Runtime::Step(0.02);
    GameObject* d = multiplayer::Network::InstantiateRoomObject("DirectorDomination", Vector3::zero,
                                                                engine::Quaternion::identity);
    auto bot = engine::Resources::LoadOrThrow("ActorBot");
    for (int i = 0; i < 12; ++i) {
        const Vector3 at =
            places[i % 3] + Vector3(static_cast<float>(i / 3) - 1.5f, 0, (i % 2) ? 1.0f : -1.0f);
        GameObject* go = engine::Instantiate(*bot, at, engine::Quaternion::identity);
        auto* data = go->GetComponent<ActorData>();
        data->SetPlayerId(-1000001 - i);
        data->teamId = i % 3 == 0 ? 0 : i % 2;  // the first point red's, the others contested
    }
    engine::Runtime::StepFrames(5, 0.02);
    for (const auto& p : DominationPoint::ActivePoints) {
        p->scoreUpdateTime = 1e9f;  // ticked by hand below
        s.points.push_back(p.TryGet());
    }
    s.conductor = d->GetComponent<DirectorDomination>()->conquestBotsConductor.TryGet();
    s.conductor->cyclePeriod = 1e9f;
    s.conductor->StartConducting();
    s.conductor->pointsByIndex.assign(DominationPoint::ActivePoints.begin(),
                                      DominationPoint::ActivePoints.end());
    s.conductor->pointsIndexed = true;
    return s;
}

void BM_DominationFrame(benchmark::State& state) {
    Scene s = Build();
    long pointAllocations = 0;
    for (auto _ : state) {
        const long before = benchsupport::Allocations();
        for (DominationPoint* p : s.points) p->ScoringTick();
        s.icons->Tick();
        pointAllocations += benchsupport::Allocations() - before;
        s.conductor->RunCycle();
    }
    state.counters["icons"] = static_cast<double>(s.icons->iconsList.size());
    state.counters["point_and_icon_allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(pointAllocations) / static_cast<double>(state.iterations()));
    engine::Runtime::Reset();
}
BENCHMARK(BM_DominationFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
