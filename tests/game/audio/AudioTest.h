#pragma once
// A clean world over a copy of the shipped content with an extra arena scene "ArenaColosseum"
// (sand, surface 1) that places the arena's camera rig and sound objects, plus helpers that read what played.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/SceneManager.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Camera.h"
#include "tests/game/actor/ActorTest.h"

namespace audiotest {

using namespace actortest;

class AudioTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        content = dataDir / "content";
        std::filesystem::create_directories(dataDir);
        std::filesystem::copy(VDR_SOURCE_DIR "/content", content, std::filesystem::copy_options::recursive);
        WriteFile(content / "scenes" / "ArenaColosseum.json",
                  R"({"objects": [{"template": "GameCameraRig", "name": "GameCameraRig"},
                                  {"template": "ArenaColosseumSounds", "name": "ArenaSounds"}]})");
        setenv("VDR_CONTENT_DIR", content.c_str(), 1);
        engine::Runtime::Reset();
        engine::AudioSource::ClearHistory();
    }
    static void WriteFile(const std::filesystem::path& p, const std::string& text) {
        std::FILE* f = std::fopen(p.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    static void LoadArena() { ASSERT_TRUE(engine::SceneManager::LoadScene("ArenaColosseum")); }
    static engine::Camera* MainCamera(const Vector3& at) {
        // The test's camera is the listener, not the match camera the rig brings.
        for (engine::Camera* c : engine::Camera::allCameras())
            if (c->CompareTag("MainCamera")) c->gameObject()->SetTag("Untagged");
        GameObject* go = GameObject::Create("MainCamera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition(at);
        return go->AddComponent<engine::Camera>();
    }
    // What played on sources of that object name since the last clear.
    static std::vector<engine::AudioPlayRecord> Played(const std::string& source) {
        std::vector<engine::AudioPlayRecord> out;
        for (const auto& r : engine::AudioSource::History())
            if (r.source == source) out.push_back(r);
        return out;
    }
    std::filesystem::path content;
};

}  // namespace audiotest
