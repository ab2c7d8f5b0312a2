#pragma once
// The HUD's parts as the arenas place them, made from their shipped templates for tests that
// need a working HUD without loading an arena: the notifications with their six containers, and
// the health bars with the layers the object finder gives them.
#include <cmath>

#include "game/ui/ObjectFinder.h"
#include "game/ui/hud/HealthBarsManager.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"

namespace testsupport {

// The whole frames of a fixed `frame` step nearest to `seconds`.
inline int FramesFor(double seconds, double frame) {
    return static_cast<int>(std::lround(seconds / frame));
}

inline engine::GameObject* FromTemplate(const char* name) {
    return engine::Instantiate(*engine::Resources::LoadOrThrow(name));
}

inline VDR::NotificationsManager* AddHudNotifications() {
    return FromTemplate("HudNotifications")->GetComponent<VDR::NotificationsManager>();
}

// A screen-space canvas with the markers and labels layers, found through a new object finder
// unless the scene has one.
inline VDR::ObjectFinder* HudObjectFinder() {
    if (VDR::ObjectFinder* found = VDR::ObjectFinder::Instance()) return found;
    engine::GameObject* canvas = engine::GameObject::Create("GameUI");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto layer = [&](const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        go->transform()->SetParent(canvas->transform(), false);
        return go->transform();
    };
    auto* finder = engine::GameObject::Create("ObjectFinder")->AddComponent<VDR::ObjectFinder>();
    finder->markersLayer = layer("MarkersLayer");
    finder->labelsLayer = layer("LabelsLayer");
    return finder;
}

inline VDR::HealthBarsManager* AddHudHealthBars() {
    HudObjectFinder();
    return FromTemplate("HudHealthBars")->GetComponent<VDR::HealthBarsManager>();
}

// The engine's main camera at `position`, looking along +z.
inline engine::Camera* MainCamera(const engine::Vector3& position) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    return go->AddComponent<engine::Camera>();
}

}  // namespace testsupport
