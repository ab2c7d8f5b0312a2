// A broken arena file is refused with its file and field named: bad navigation settings leave
// the scene without a mesh (and say why), a broken collision mesh stops the load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/engine/nav/NavMesh.h"
#include "tests/game/scene/ArenaFixture.h"

namespace VDR::arenatest {
namespace {

using Json = nlohmann::json;

// Each case writes an edited copy of the content and points the content variable at it, then loads
// the scene and searches the captured log.
class BrokenArenaTest : public ArenaFixture {
protected:
    void TearDown() override {
        // The variable belongs to the whole process, so it is set back to the shipped content
        // before the copy is deleted; later tests would otherwise look in a folder that is gone.
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        std::filesystem::remove_all(copy_);
        ArenaFixture::TearDown();
    }
    // From now on content comes from a copy of the shipped pack with the Colosseum edited.
    void UseEditedColosseum(const std::function<void(Json&)>& edit) {
        // The process id keeps test processes that run side by side out of each other's copy.
        copy_ =
            std::filesystem::path(::testing::TempDir()) / ("vdr-arena-copy-" + std::to_string(::getpid()));
        // Starting from a fresh copy each time keeps the edit of one case out of the next.
        std::filesystem::remove_all(copy_);
        std::filesystem::copy(VDR_SOURCE_DIR "/content", copy_, std::filesystem::copy_options::recursive);
        const auto file = copy_ / "scenes" / "ArenaColosseum.json";
        Json j = Json::parse(std::ifstream(file));
        edit(j);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything loads it.
        std::ofstream(file) << j.dump(1);
        setenv("VDR_CONTENT_DIR", copy_.c_str(), 1);
    }
    // Returns a reference into the document, so an edit through it changes the scene. An unknown
    // name throws, so a renamed object cannot turn a case into a test of the intact arena.
    static Json& Geometry(Json& scene, const char* name) {
        for (Json& o : scene["objects"])
            if (o["name"] == "Geometry")
                for (Json& c : o["children"])
                    if (c["name"] == name) return c;
        throw std::runtime_error(std::string("no geometry object ") + name);
    }
    bool Logged(const std::string& text) const {
        for (const auto& l : logs)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::filesystem::path copy_;
};

TEST_F(BrokenArenaTest, BadNavigationSettingsLeaveNoMeshAndNameTheField) {
    struct Case {
        const char* key;
        Json value;
        const char* expected;
    };
    // One value too low, one of the wrong type, one too high, a fraction for an integer and an
    // unknown key.
    const Case cases[] = {
        {"agentRadius", -1, "settings.navigation.agentRadius: must be within"},
        {"agentHeight", "tall", "settings.navigation.agentHeight: expected a number"},
        {"tileSize", 1000000, "settings.navigation.tileSize: must be within 16..240"},
        {"layerMask", 1.5, "settings.navigation.layerMask: expected an integer"},
        {"agentSpeed", 3, "settings.navigation.agentSpeed: unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Otherwise a message from an earlier case could satisfy this one.
        logs.clear();
        UseEditedColosseum([&](Json& j) { j["settings"]["navigation"][c.key] = c.value; });
        ASSERT_TRUE(engine::SceneManager::LoadScene("ArenaColosseum"));  // the scene itself is whole
        EXPECT_FALSE(engine::NavMesh::isBuilt());
        EXPECT_TRUE(Logged(std::string("scene 'ArenaColosseum': ") + c.expected))
            << ::testing::PrintToString(logs);
        engine::Runtime::Reset();
    }
}

TEST_F(BrokenArenaTest, ABrokenCollisionMeshStopsTheLoadAndNamesTheField) {
    struct Case {
        std::function<void(Json&)> edit;
        const char* expected;
    };
    // Removing one index leaves a count that three does not divide, such as 36 - 1 = 35.
    const Case cases[] = {
        {[](Json& m) { m["triangles"][4] = 99; }, "sharedMesh.triangles: index 99 has no vertex"},
        {[](Json& m) { m["triangles"].erase(0); }, "sharedMesh.triangles: three vertex indices per triangle"},
        {[](Json& m) { m["vertices"][2][1] = "Infinity"; }, "sharedMesh.vertices[2]: not a finite point"},
        {[](Json& m) { m["normals"] = Json::array(); }, "sharedMesh.normals: unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        logs.clear();
        UseEditedColosseum(
            [&](Json& j) { c.edit(Geometry(j, "RampEast")["components"]["MeshCollider"]["sharedMesh"]); });
        EXPECT_FALSE(engine::SceneManager::LoadScene("ArenaColosseum"));
        EXPECT_TRUE(Logged("ArenaColosseum.json: ") && Logged(c.expected)) << ::testing::PrintToString(logs);
        EXPECT_EQ(engine::GameObject::Find("Geometry"), nullptr);  // nothing of it was built
        // The next case starts from an empty runtime.
        engine::Runtime::Reset();
    }
}

}  // namespace
}  // namespace VDR::arenatest
