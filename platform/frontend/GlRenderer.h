#pragma once
// Draws a scene frame and a UI frame with OpenGL 3.3 core: lit boxes and meshes, particles as
// camera-facing quads, lines, then the UI in screen pixels on top. Needs a current context.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/frontend/Png.h"
#include "platform/frontend/SceneView.h"
#include "platform/frontend/TextCache.h"
#include "platform/frontend/TextLayout.h"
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
    // Where a sprite that cannot be drawn is named, once each.
    void SetWarn(std::function<void(const std::string&)> warn) { warn_ = std::move(warn); }

    void Draw(const SceneFrame& scene, const UiFrame& ui, int width, int height);
    // The UI alone over what the frame holds (the UI pass of a frame, for measuring it).
    void DrawUiPass(const UiFrame& ui, int width, int height);
    // Labels left out of the next frame (a frame of what the labels sit on).
    void SetTextHidden(bool hidden) { textHidden_ = hidden; }

    // What the last frame took.
    struct Stats {
        int drawCalls = 0;    // of the UI pass
        int rasterized = 0;   // sprite pictures made (0 once they are kept)
        int flatImages = 0;   // images drawn without a picture (no sprite)
        int plainFrames = 0;  // sprites at fault drawn as a plain frame
    };
    const Stats& stats() const { return stats_; }
    // Whether the named sprite drew as a plain frame, for want of its picture.
    bool SpriteFailed(const std::string& name) const;
    // The frame just drawn, rows top first.
    Picture ReadPixels(int width, int height) const;

private:
    struct MeshBuffer {
        unsigned vao = 0, vbo = 0;
        int count = 0;
        std::shared_ptr<const engine::CollisionMesh> mesh;  // kept so the key stays unique
        long long lastUsed = 0;
    };
    struct SpriteEntry {
        unsigned texture = 0;
        int size = 1;        // texels on a side
        int corner = 0;      // texels of each nine-slice corner; 0: stretched whole
        float density = 1;   // texels per reference pixel of the corners
        bool plain = false;  // a plain frame standing in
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
    // The picture of a named sprite for an image `pixels` on its longest side.
    const SpriteEntry& SpriteTexture(const std::string& name, float pixels);
    unsigned UploadPicture(const Picture& picture);
    void Sweep();
    template <class Quad, class Use>
    void DrawCaret(const UiText& text, const std::vector<LaidLine>& lines, Quad& quad, Use& use);
    template <class Push>
    void DrawNineSlice(const UiShape& shape, const SpriteEntry& entry, float width, float height, Push& push);

    std::string error_;
    AssetFiles* files_ = nullptr;
    std::function<void(const std::string&)> warn_;
    unsigned solidProgram_ = 0, flatProgram_ = 0, uiProgram_ = 0;
    MeshBuffer cube_;
    unsigned instanceVbo_ = 0;
    std::vector<float> instances_;  // this draw's boxes, kInstanceFloats each
    unsigned flatVao_ = 0, flatVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, white_ = 0;
    std::map<const engine::CollisionMesh*, MeshBuffer> meshes_;
    std::map<const engine::Texture2D*, TextureEntry> textures_;
    std::map<std::pair<std::string, int>, SpriteEntry> sprites_;  // name, size bucket (0: any)
    std::map<std::string, bool> spriteFailed_;
    Stats stats_;
    bool textHidden_ = false;
    std::unique_ptr<TextCache> text_;
    long long frame_ = 0;
    std::vector<float> scratch_;
    std::vector<SolidDraw> figureSolids_;
};

}  // namespace frontend
