/*
 * Gives the arena tests a common base: it looks a scene up in the game database, loads it through
 * the scene loader by stepping the engine, and gathers the marker objects into one struct. Markers
 * are found by the name of a parent object and sorted by the name prefix of its direct children,
 * so renaming either in the content empties a list. Its raw pointers belong to the scene loaded at
 * that moment, so read it again after a new load. What is not found comes back as null, false or
 * an empty list.
 */
#pragma once
// A clean world with the shipped content and a data folder of its own, and the arena's markers
// read back from the loaded scene: spawn points, king and capture points, NPC entries and the
// jump link.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"
#include "tests/support/OfflineMatchCase.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/GameDatabase.h"
#include "game/session/SceneLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/nav/NavMeshLink.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace VDR::arenatest {

inline const char* const kArenas[] = {"ArenaColosseum", "ArenaFrostpeak"};

// What the arena marks, read from its marker objects by name.
struct ArenaPoints {
    std::vector<engine::Transform*> primary, secondary, kings, captures, npcEntries;
    // Both stay null when the scene has no object of that name.
    engine::NavMeshLink* link = nullptr;
    engine::GameObject* linkVolume = nullptr;

    std::vector<engine::Transform*> Spawns() const {
        std::vector<engine::Transform*> all = primary;
        all.insert(all.end(), secondary.begin(), secondary.end());
        return all;
    }
    std::vector<engine::Transform*> Goals() const {
        std::vector<engine::Transform*> all = captures;
        all.insert(all.end(), kings.begin(), kings.end());
        return all;
    }
};

class ArenaFixture : public testsupport::MatchFromMenu {
protected:
    // The record is the database's own object, not a copy, so a test may compare it by address
    // with the active scene's.
    static const SceneData* Record(const std::string& sceneFileName) {
        for (const SceneData* s : GameDatabase::Get().scenes)
            if (s->sceneFileName == sceneFileName) return s;
        return nullptr;
    }
    static const GameModeData* FirstSupportedMode(const SceneData& scene) {
        for (const GameModeData* m : GameDatabase::Get().gameModes)
            if (scene.IsGameModeSupported(m->id)) return m;
        return nullptr;
    }

    // Through the scene loader, as the game loads a match; frames run until the load is done.
    static bool LoadThroughSceneLoader(const std::string& name, const GameModeData* mode) {
        SceneLoader::LoadScene(name, mode);
        // A load that is not under way right after the call counts as refused.
        if (!SceneLoader::isLoading()) return false;
        // At most 30 frames of 0.1 s, 3 s of game time, so a stuck load fails the test instead of
        // hanging it.
        for (int i = 0; i < 30 && SceneLoader::isLoading(); ++i) engine::Runtime::Step(0.1);
        return !SceneLoader::isLoading() && engine::SceneManager::GetActiveScene().name() == name;
    }

    static std::vector<engine::Transform*> ChildrenNamed(engine::GameObject* parent,
                                                         const std::string& prefix) {
        std::vector<engine::Transform*> out;
        if (!parent) return out;
        engine::Transform* t = parent->transform();
        // rfind from position 0 can match only at the start: "SpawnPoint_P" takes "SpawnPoint_P1"
        // but not "Old SpawnPoint_P1".
        for (int i = 0; i < t->childCount(); ++i)
            if (t->GetChild(i)->gameObject()->name().rfind(prefix, 0) == 0) out.push_back(t->GetChild(i));
        return out;
    }

    static ArenaPoints ReadPoints() {
        ArenaPoints p;
        engine::GameObject* spawns = engine::GameObject::Find("SpawnPoints");
        p.primary = ChildrenNamed(spawns, "SpawnPoint_P");
        p.secondary = ChildrenNamed(spawns, "SpawnPoint_S");
        engine::GameObject* scenePoints = engine::GameObject::Find("ScenePoints");
        p.kings = ChildrenNamed(scenePoints, "KingPoint_");
        p.captures = ChildrenNamed(scenePoints, "ConquestPoint_");
        p.npcEntries = ChildrenNamed(engine::GameObject::Find("NpcEntryPoints"), "NpcEntry_");
        if (engine::GameObject* link = engine::GameObject::Find("JumpLink"))
            p.link = link->GetComponent<engine::NavMeshLink>();
        p.linkVolume = engine::GameObject::Find("JumpLinkVolume");
        return p;
    }
};

}  // namespace VDR::arenatest
