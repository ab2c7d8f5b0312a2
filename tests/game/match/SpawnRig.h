/*
 * Fixture for spawner tests: SetUp adds a UI to the base match, then a test calls Room, Points and
 * Spawner for the parts it needs and moves time on with Quarter. The helpers return raw pointers
 * to components on newly created objects.
 */
#pragma once
// A match in an offline room with the spawners' scene parts: spawn points, the player spawner
// and the bot spawners on the shipped male and female characters, a UI manager.
#include "tests/game/match/MatchTest.h"

#include <iostream>
#include <string>
#include <vector>

#include "game/match/BotSpawner.h"
#include "game/match/PlayerSpawner.h"
#include "game/match/SpawnPoint.h"
#include "game/match/SpawnPointsManager.h"
#include "game/ui/framework/UIManager.h"
#include "platform/engine/Resources.h"
#include "tests/game/ui/framework/UiRig.h"

namespace spawnrig {

using namespace matchtest;

inline constexpr double kQuarter = 0.25;

class SpawnRig : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        GameObject* root = VDR::uitest::UiObject("UI", nullptr);
        VDR::uitest::AddScreen(root, VDR::ScreenId::Match);
        ui = root->AddComponent<UIManager>();
    }
    void TearDown() override {
        // Printed before the base teardown, and only for a failed test, so passing runs stay
        // quiet.
        if (HasFailure())
            for (const std::string& l : logs) std::cerr << "log: " << l << "\n";
        MatchTest::TearDown();
    }
    // An offline room of `maxPlayers` slots, its properties given.
    void Room(std::uint8_t maxPlayers, net::Properties props = {}, int mode = 0) {
        // The mode is set before the room is created, and one frame runs before the join is
        // checked. A failed ASSERT here leaves only this helper; the calling test carries on.
        GameModeDataContainer::SetActiveGameMode(mode);
        net::RoomOptions options;
        options.maxPlayers = maxPlayers;
        options.customRoomProperties = std::move(props);
        ASSERT_TRUE(Network::Client().CreateRoom(std::string("room"), options));
        Frames(1);
        ASSERT_TRUE(Network::Client().InRoom());
    }
    // Keeps the order of `at`, so spawnPoints[i] stands at at[i]; an empty list gives a manager
    // with no points.
    SpawnPointsManager* Points(const std::vector<Vector3>& at) {
        auto* m = GameObject::Create("SpawnPoints")->AddComponent<SpawnPointsManager>();
        for (const Vector3& p : at) {
            GameObject* go = GameObject::Create("SpawnPoint");
            go->transform()->SetPosition(p);
            m->spawnPoints.emplace_back(go->AddComponent<SpawnPoint>());
        }
        return m;
    }
    // S must have both prefab fields. They are filled only after AddComponent returns, so S cannot
    // read them while being added.
    template <class S>
    static S* Spawner(const std::string& name) {
        auto* s = GameObject::Create(name)->AddComponent<S>();
        s->playerPrefabMale = engine::Resources::LoadOrThrow("CharacterMale");
        s->playerPrefabFemale = engine::Resources::LoadOrThrow("CharacterFemale");
        return s;
    }
    // Quarter(4) runs four frames of 0.25, 1.0 in all.
    static void Quarter(int n = 1) { engine::Runtime::StepFrames(n, kQuarter); }

    UIManager* ui = nullptr;
};

}  // namespace spawnrig
