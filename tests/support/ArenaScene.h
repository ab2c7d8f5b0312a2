#pragma once
// Loading a shipped arena for what it holds (geometry, points, spawners, UI) rather than as a match:
// its game manager would start a match of its own on the first frame (an offline test room, a
// director, the local player and bots), so it is taken out before that frame.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

namespace testsupport {

inline void RemoveMatchSetUp() {
    if (engine::GameObject* go = engine::GameObject::Find("GameManager")) engine::DestroyImmediate(go);
}

inline bool LoadArenaWithoutMatch(const std::string& name) {
    if (!engine::SceneManager::LoadScene(name)) return false;
    RemoveMatchSetUp();
    return true;
}

}  // namespace testsupport
