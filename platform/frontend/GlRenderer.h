#pragma once
// Draws a scene frame and a UI frame with OpenGL 3.3 core: lit boxes and meshes, particles as
// camera-facing quads, lines, then the UI in screen pixels on top. Needs a current context.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/frontend/Png.h"
#include "platform/frontend/SceneView.h"
#include "platform/frontend/TextCache.h"
#include "platform/frontend/UiView.h"

namespace engine {
class Texture2D;
}  // namespace engine

namespace frontend {

class AssetFiles;

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and makes the buffers; false with the reason in error().
    bool Init();
    const std::string& error() const { return error_; }
    TextCache* text() { return text_.get(); }
    // Sprite pictures from the content's files where it has them (may be null; outlives this).
    void SetFiles(AssetFiles* files) { files_ = files; }

    void Draw(const SceneFrame& scene, const UiFrame& ui, int width, int height);
    // The frame just drawn, rows top first.
    Picture ReadPixels(int width, int height) const;

private:
    struct MeshBuffer {
        unsigned vao = 0, vbo = 0;
        int count = 0;
        std::shared_ptr<const engine::CollisionMesh> mesh;  // kept so the key stays unique
        long long lastUsed = 0;
    };
    struct TextureEntry {
        unsigned texture = 0;
        std::weak_ptr<engine::Texture2D> source;
        long long lastUsed = 0;
    };
    void DrawSolids(const std::vector<SolidDraw>& solids, const SceneFrame& scene);
    void DrawParticlesAndLines(const SceneFrame& scene);
    void DrawUi(const UiFrame& ui, int width, int height);
    const MeshBuffer& Mesh(const std::shared_ptr<const engine::CollisionMesh>& mesh);
    unsigned Texture(const std::shared_ptr<engine::Texture2D>& texture);
    void Sweep();

    std::string error_;
    AssetFiles* files_ = nullptr;
    unsigned solidProgram_ = 0, flatProgram_ = 0, uiProgram_ = 0;
    MeshBuffer cube_;
    unsigned flatVao_ = 0, flatVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, white_ = 0;
    std::map<const engine::CollisionMesh*, MeshBuffer> meshes_;
    std::map<const engine::Texture2D*, TextureEntry> textures_;
    std::unique_ptr<TextCache> text_;
    long long frame_ = 0;
    std::vector<float> scratch_;
};

}  // namespace frontend
