/*
 * Draws a scene frame and a UI frame with three shader programs: lit solids, soft blended shapes,
 * and textured UI triangles. Draw runs them in that order, so solids fill the depth buffer before
 * particles and effects are tested against it, and the UI lies on top without a depth test.
 * Meshes, textures and sprites are uploaded on first use and stamped with the current frame; Sweep
 * ends each pass and frees those long unused. Init has to succeed before any drawing, and the
 * calls, the destructor included, need the GL context current. The soft shapes and the UI share
 * one scratch vertex list, cleared by each before use.
 */
#include "platform/frontend/GlRenderer.h"

// The GL headers declare newer functions such as glCreateShader just when this is defined, so it
// stands before them.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/system/Utf8.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/SpriteCatalog.h"
#include "platform/engine/ui/UiTheme.h"
#include "platform/frontend/AssetFiles.h"
#include "platform/frontend/SpriteArt.h"
#include "platform/frontend/TextLayout.h"

namespace frontend {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;

namespace {

// Each solid's placing, colour and normal matrix come per instance: the boxes of a frame are one
// draw, and a mesh of its own sets them as constant attributes.
const char* kSolidVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in mat3 aNormalMatrix;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * aModel * vec4(aPos, 1.0);
})";
// The normal is normalized here because neither the normal matrix nor interpolation keeps its
// length. Under a white light a face square to it shows its full colour (0.42 + 0.58), and one
// edge-on shows 0.42 of it.
const char* kSolidFs = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
    // Lit from both sides: the winding of the arena's meshes is not ours to trust.
    float d = abs(dot(normalize(vNormal), -uLightDir));
    vec3 lit = vColor.rgb * (0.42 + 0.58 * d * uLightColor);
    fragColor = vec4(min(lit, vec3(1.0)), vColor.a);
})";
// Vertices arrive in world space, with no model matrix, so particles, lines and effects of any
// kind fit in one draw.
const char* kFlatVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
})";
// Soft shapes: full at the middle of their texture square (0.5, 0.5), fading out to its rim, so a
// particle is a round puff and a beam has soft edges.
const char* kFlatFs = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    float d = length(vUv * 2.0 - 1.0);
    float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, d));
    if (a <= 0.004) discard;
    fragColor = vec4(vColor.rgb, a);
})";
// Positions are pixels from the bottom left, turned into clip space: on a screen 1280 wide, x =
// 320 gives 320 / 1280 * 2 - 1 = -0.5.
const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";
// The texture multiplies the vertex colour, so flat shapes go through the same program with a
// white texture.
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; })";

// Gives 0 on failure, with the driver's log in `error`. The log buffer starts zeroed and its last
// byte is held back, so it ends in a zero whatever the driver writes.
unsigned Compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error = std::string("a shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned Link(const char* vs, const char* fs, std::string& error) {
    const GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    // The fragment shader is skipped when the vertex shader failed, so `error` keeps the first
    // reason.
    const GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, error) : 0;
    if (!v || !f) return 0;
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is just marked here; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        error = std::string("a shader did not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// 16 floats of model matrix, 4 of colour and 9 of normal matrix. SolidInstance's offsets, the
// attribute table in Init and the constant attributes in DrawSolids all rest on this layout.
constexpr int kInstanceFloats = 29;

// A solid as the solid program's instance attributes: its model matrix (by columns), its colour,
// and the matrix that turns its normals (the inverse transpose of the model's 3x3, by columns).
void SolidInstance(const SolidDraw& s, float* out) {
    std::memcpy(out, &s.model.m[0][0], 16 * sizeof(float));
    out[16] = s.color.r, out[17] = s.color.g, out[18] = s.color.b, out[19] = s.color.a;
    // Under uneven scaling the model matrix would tilt normals off their faces; its inverse
    // transpose keeps them square. With a scale of (2, 1, 1), a normal along (1, 1, 0) turns
    // towards (0.5, 1, 0).
    const Matrix4x4 n = s.model.inverse().transpose();
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) out[20 + 3 * column + row] = n.Get(row, column);
}

// glUniform calls act on the program in use, so glUseProgram(program) has to come first. GL_FALSE
// fits matrices that are already stored by columns.
void Uniform(unsigned program, const char* name, const Matrix4x4& m) {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, &m.m[0][0]);
}

// Position and normal per vertex, triangles listed out.
void PushTriangle(std::vector<float>& out, const Vector3& a, const Vector3& b, const Vector3& c) {
    // One normal for the whole triangle gives flat shading, which is why corners are repeated
    // instead of shared through an index buffer.
    Vector3 n = Vector3::Cross(b - a, c - a).normalized();
    for (const Vector3* p : {&a, &b, &c}) out.insert(out.end(), {p->x, p->y, p->z, n.x, n.y, n.z});
}

// Makes a vertex array over one interleaved buffer, with attributes numbered from 0 in the order
// of `sizes`. `stride` counts floats and should equal their sum: sizes 3, 4, 2 with stride 9 start
// at bytes 0, 12 and 28 of each 36. Empty data makes a buffer to be filled later; the vertex array
// stays tied to it through each refill.
void Upload(unsigned& vao, unsigned& vbo, const std::vector<float>& data, int stride,
            std::initializer_list<int> sizes) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 data.empty() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    int at = 0, index = 0;
    for (int size : sizes) {
        glEnableVertexAttribArray(static_cast<GLuint>(index));
        glVertexAttribPointer(static_cast<GLuint>(index), size, GL_FLOAT, GL_FALSE, stride * 4,
                              reinterpret_cast<void*>(static_cast<intptr_t>(at * 4)));
        at += size;
        ++index;
    }
    glBindVertexArray(0);
}

// Counted in passes, not time: about five seconds at 60 frames a second.
constexpr long long kKeepFrames = 300;
constexpr float kTwoPi = 6.2831853f;
constexpr float kLineWidth = 0.07f;  // metres: trails and lines as bands

// A rect fraction to the nine-slice texture's: the first and last `edge` of the rect show the
// texture's first and last `tex`, the middle stretches.
float SliceMap(float x, float edge, float tex) {
    // With edge 0.1 and tex 0.25, x = 0.05 gives 0.125, x = 0.5 gives 0.5, and x = 0.95 gives
    // 0.875. An edge of 0 would divide by zero, so x passes unchanged. At an edge of 0.5 the first
    // two ranges cover everything, and the last line's zero divisor is not reached.
    if (edge <= 0) return x;
    if (x <= edge) return x / edge * tex;
    if (x >= 1 - edge) return 1 - (1 - x) / edge * tex;
    return tex + (x - edge) / (1 - 2 * edge) * (1 - 2 * tex);
}

}  // namespace

// A field's caret: a bar after its first `caret` characters (in the middle of the rect while it
// is empty), in the text's colour; a selected text is shaded in that colour behind the bar.
template <class Quad, class Use>
void GlRenderer::DrawCaret(const UiText& text, const std::vector<LaidLine>& lines, Quad& quad, Use& use) {
    // The caret follows the first run of the first line; null means there is no text to measure
    // against.
    const UiTextRun* run =
        text.lines.empty() || text.lines[0].runs.empty() ? nullptr : &text.lines[0].runs[0];
    // Corners 0 and 2 lie opposite each other, but either may be the lower one, so the box is
    // found by minimum and maximum.
    const Vector2 low{std::min(text.corners[0].x, text.corners[2].x),
                      std::min(text.corners[0].y, text.corners[2].y)};
    const Vector2 high{std::max(text.corners[0].x, text.corners[2].x),
                       std::max(text.corners[0].y, text.corners[2].y)};
    float x = (low.x + high.x) / 2, h = text.caretSize, y = (low.y + high.y - h) / 2;
    Color color{1, 1, 1, text.alpha};
    if (run && !lines.empty()) {
        // `caret` counts characters while the string is cut by bytes, so the text is decoded one
        // character at a time. After a two-byte letter, caret 1 gives an `end` of 2. A caret past
        // the end stops at the end.
        size_t end = 0, len = 0;
        for (int n = 0; n < text.caret && end < run->text.size(); ++n, end += len)
            engine::DecodeUtf8(run->text, end, &len);
        x = lines[0].x +
            static_cast<float>(text_->Width(run->text.substr(0, end), run->pixelSize, run->bold));
        y = lines[0].y, h = lines[0].height;
        color = run->color;
    }
    // A sixteenth of the height, so 3 pixels at 48, and no less than 2, which keeps it visible in
    // small text.
    const float w = std::max(2.f, std::round(h / 16));
    use(white_);
    // The shade runs from the start of the line to the caret and is pushed first, so the bar
    // blends over it.
    if (text.selected && run && !lines.empty())
        quad({lines[0].x, y}, {x, y + h}, {0, 0}, {1, 1}, Color{color.r, color.g, color.b, color.a * 0.3f});
    quad({x, y}, {x + w, y + h}, {0, 0}, {1, 1}, color);
}

// Draws a sprite with its corners kept unstretched. `cu` and `cv` are the corner's share of the
// rect, `t` its share of the texture, and SliceMap leads from one to the other. A corner of 32 at
// density 2 and scale 1.5 covers 24 pixels: 0.1 of a rect 240 wide, and 0.25 of a texture of 128.
template <class Push>
void GlRenderer::DrawNineSlice(const UiShape& sh, const SpriteEntry& e, float w, float h, Push& push) {
    // Corners keep their size on screen (at the canvas's scale) unless the rect is too small.
    const float cornerPx = static_cast<float>(e.corner) / e.density * sh.scale;
    // Capped at half, so the corners of a small rect meet in the middle and do not overlap. A rect
    // without width takes the half too, which avoids a division by zero.
    const float cu = w > 0 ? std::min(0.5f, cornerPx / w) : 0.5f;
    const float cv = h > 0 ? std::min(0.5f, cornerPx / h) : 0.5f;
    const float t = static_cast<float>(e.corner) / static_cast<float>(e.size);
    const auto& f = sh.fan;
    // A fan of four points is taken as an upright piece of the rect and goes to the cells below;
    // any other count is drawn as the fan it is.
    if (sh.filled && f.size() != 4) {
        // A radial fill: its fan, each point's place in the texture by the same map.
        for (size_t i = 1; i + 1 < f.size(); ++i)
            for (const UiVertex* v : {&f[0], &f[i], &f[i + 1]})
                push(v->position, {SliceMap(v->uv.x, cu, t), SliceMap(v->uv.y, cv, t)}, sh.color);
        return;
    }
    // A whole rect, or an axis cut of it: the nine cells, cut to what is shown.
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (sh.filled) {
        // The bounds start inside out, so the first vertex sets both ends.
        u0 = v0 = 1, u1 = v1 = 0;
        for (const UiVertex& v : f) {
            u0 = std::min(u0, v.uv.x), u1 = std::max(u1, v.uv.x);
            v0 = std::min(v0, v.uv.y), v1 = std::max(v1, v.uv.y);
        }
    }
    const float us[4] = {0, cu, 1 - cu, 1}, vs[4] = {0, cv, 1 - cv, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Each cell is cut to the part shown. With a fill up to u = 0.5 and cu = 0.1, the
            // middle column runs from 0.1 to 0.5, while the right one would run from 0.9 to 0.5
            // and is skipped.
            const float a = std::max(us[i], u0), b = std::min(us[i + 1], u1);
            const float c = std::max(vs[j], v0), d = std::min(vs[j + 1], v1);
            if (b <= a || d <= c) continue;
            const Vector2 p00 = QuadAt(sh.corners, a, c), p10 = QuadAt(sh.corners, b, c);
            const Vector2 p11 = QuadAt(sh.corners, b, d), p01 = QuadAt(sh.corners, a, d);
            const Vector2 t00{SliceMap(a, cu, t), SliceMap(c, cv, t)},
                t11{SliceMap(b, cu, t), SliceMap(d, cv, t)};
            const Vector2 t10{t11.x, t00.y}, t01{t00.x, t11.y};
            push(p00, t00, sh.color), push(p10, t10, sh.color), push(p11, t11, sh.color);
            push(p00, t00, sh.color), push(p11, t11, sh.color), push(p01, t01, sh.color);
        }
}

GlRenderer::GlRenderer() = default;

// Has to run while the context is current. Init may have stopped early, so handles that are still
// 0 are passed over.
GlRenderer::~GlRenderer() {
    text_.reset();
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.texture);
    for (auto& [k, t] : sprites_) glDeleteTextures(1, &t.texture);
    for (unsigned* vao : {&cube_.vao, &flatVao_, &uiVao_})
        if (*vao) glDeleteVertexArrays(1, vao);
    for (unsigned* vbo : {&cube_.vbo, &flatVbo_, &uiVbo_, &instanceVbo_})
        if (*vbo) glDeleteBuffers(1, vbo);
    if (white_) glDeleteTextures(1, &white_);
    for (unsigned p : {solidProgram_, flatProgram_, uiProgram_})
        if (p) glDeleteProgram(p);
}

// Each program is linked after the one before succeeded, so a missing UI program stands for a
// failure in any of the three, and `error_` holds its reason. Fonts that fail do not fail Init:
// DrawUi asks the text cache whether it is ready.
bool GlRenderer::Init() {
    solidProgram_ = Link(kSolidVs, kSolidFs, error_);
    if (solidProgram_) flatProgram_ = Link(kFlatVs, kFlatFs, error_);
    if (flatProgram_) uiProgram_ = Link(kUiVs, kUiFs, error_);
    if (!uiProgram_) return false;

    std::vector<float> cube;
    // The cube spans -0.5 to 0.5 about the origin, so a box's model matrix scales it straight to
    // its full size and places its centre.
    const float h = 0.5f;
    const Vector3 c[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                          {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7},
                             {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    for (const auto& f : faces) {
        PushTriangle(cube, c[f[0]], c[f[1]], c[f[2]]);
        PushTriangle(cube, c[f[0]], c[f[2]], c[f[3]]);
    }
    Upload(cube_.vao, cube_.vbo, cube, 6, {3, 3});
    // Six faces of two triangles with three corners each.
    cube_.count = 36;
    // The boxes' instance attributes, read once per box from a buffer refilled each draw.
    glGenBuffers(1, &instanceVbo_);
    // The pointers below are recorded in the cube's vertex array and refer to the buffer bound
    // while they are set, so both have to be bound first.
    glBindVertexArray(cube_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A matrix attribute takes one location per column: the model matrix fills 2 to 5 and the
    // normal matrix 7 to 9, with the colour at 6 between them, as in the vertex shader. Offsets
    // count floats.
    const struct {
        GLuint location;
        int size, offset;
    } parts[] = {{2, 4, 0}, {3, 4, 4}, {4, 4, 8}, {5, 4, 12}, {6, 4, 16}, {7, 3, 20}, {8, 3, 23}, {9, 3, 26}};
    for (const auto& part : parts) {
        glEnableVertexAttribArray(part.location);
        glVertexAttribPointer(part.location, part.size, GL_FLOAT, GL_FALSE, kInstanceFloats * 4,
                              reinterpret_cast<void*>(static_cast<intptr_t>(part.offset * 4)));
        // Steps the attribute once per box; without it each of the 36 corners would read another
        // box's values.
        glVertexAttribDivisor(part.location, 1);
    }
    glBindVertexArray(0);
    // Both start empty and are refilled at each draw: 9 floats a vertex for position, colour and
    // texture place, and 8 for the UI, whose positions are flat.
    Upload(flatVao_, flatVbo_, {}, 9, {3, 4, 2});
    Upload(uiVao_, uiVbo_, {}, 8, {2, 2, 4});

    // One white pixel, so that multiplying by the texture leaves the vertex colour as it is.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const engine::UiTheme& theme = engine::UiTheme::Active();
    text_ = std::make_unique<TextCache>(theme.regularFonts, theme.boldFonts);
    return true;
}

// Keyed by address. The entry shares ownership of the mesh, so that address cannot pass to another
// mesh while the entry lives. The vertices are read once; a change made to them after the upload
// is not seen.
const GlRenderer::MeshBuffer& GlRenderer::Mesh(const std::shared_ptr<const engine::CollisionMesh>& mesh) {
    auto [it, added] = meshes_.try_emplace(mesh.get());
    MeshBuffer& b = it->second;
    b.lastUsed = frame_;
    if (!added) return b;
    b.mesh = mesh;
    std::vector<float> data;
    const auto& v = mesh->vertices;
    const auto& t = mesh->triangles;
    // A leftover of one or two indices at the end is ignored, and a triangle with an index outside
    // the vertices is dropped.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const int a = t[i], bb = t[i + 1], cc = t[i + 2];
        const int n = static_cast<int>(v.size());
        if (a < 0 || bb < 0 || cc < 0 || a >= n || bb >= n || cc >= n) continue;
        PushTriangle(data, v[static_cast<size_t>(a)], v[static_cast<size_t>(bb)], v[static_cast<size_t>(cc)]);
    }
    Upload(b.vao, b.vbo, data, 6, {3, 3});
    // Six floats a vertex. A mesh with no usable triangle gets a count of 0, which DrawSolids
    // skips, and the entry still saves building it again.
    b.count = static_cast<int>(data.size() / 6);
    return b;
}

// The entry holds its source weakly, so the cache does not keep a texture alive. Pixels are
// uploaded once per entry; changing them later does not reach the GPU.
unsigned GlRenderer::Texture(const std::shared_ptr<engine::Texture2D>& texture) {
    auto [it, added] = textures_.try_emplace(texture.get());
    TextureEntry& e = it->second;
    // A texture freed and another made at its address is a new texture.
    if (!added && e.source.lock() != texture) {
        glDeleteTextures(1, &e.texture);
        added = true;
    }
    e.lastUsed = frame_;
    if (!added) return e.texture;
    e.source = texture;
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    // Rows from the bottom, as GL reads them too.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixels32().data());
    // The default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete, so this has to be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return e.texture;
}

unsigned GlRenderer::UploadPicture(const Picture& picture) {
    // The picture's rows run from the top; GL's from the bottom.
    std::vector<std::uint8_t> rows(picture.rgba.size());
    const size_t stride = static_cast<size_t>(picture.width) * 4;
    // In a picture of three rows, row 0 goes to row 2, row 1 stays, and row 2 goes to row 0.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&rows[static_cast<size_t>(picture.height - 1 - y) * stride],
                    &picture.rgba[static_cast<size_t>(y) * stride], stride);
    unsigned t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rows.data());
    // The smaller levels keep a sprite smooth when it is shown below its own size. They are built
    // from the level just uploaded, so this follows glTexImage2D.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ++stats_.rasterized;
    return t;
}

// Finds or makes the picture for a name; a skin of the theme wins over an icon of the same name.
// Skins are kept under bucket 0, icons under one entry per size step.
const GlRenderer::SpriteEntry& GlRenderer::SpriteTexture(const std::string& name, float pixels) {
    const engine::UiTheme& theme = engine::UiTheme::Active();
    const engine::SpriteCatalog& catalog = engine::SpriteCatalog::Active();
    const auto skin = theme.sprites.find(name);
    const auto icon = skin == theme.sprites.end() ? catalog.icons.find(name) : catalog.icons.end();
    // Icons are drawn at the size they are shown, in steps, so a size that changes a little
    // keeps its picture; a skin's frame is one picture at any size.
    int bucket = 0;
    if (icon != catalog.icons.end()) {
        // A size that is not finite counts as 0, since turning it into an int would be undefined,
        // and so ends at the smallest step.
        const int want = std::clamp(static_cast<int>(std::ceil(std::isfinite(pixels) ? pixels : 0)), 16, 512);
        // Steps of 16 up to 128, then of 64: 100 pixels take the 112 picture, 130 the 192 one, and
        // 512 is reached exactly.
        bucket = 16;
        while (bucket < want) bucket += bucket < 128 ? 16 : 64;
    }
    auto [it, added] = sprites_.try_emplace({name, bucket});
    SpriteEntry& e = it->second;
    e.lastUsed = frame_;
    if (!added) return e;
    // Fills the entry with a plain frame, so it is complete and the failed work is not repeated
    // for each frame drawn. The warning comes once per name, even when the name fails again at
    // other sizes.
    auto fail = [&](const std::string& line) {
        if (!spriteFailed_[name] && warn_) warn_(line);
        spriteFailed_[name] = true;
        const engine::SkinSprite plain = engine::PlainFrame();
        const Picture picture = RasterizeSkin(plain);
        e.texture = UploadPicture(picture);
        e.size = picture.width;
        e.corner = SkinCorner(plain);
        e.density = kSkinDensity;
        e.plain = true;
    };
    if (skin != theme.sprites.end()) {
        const Picture picture = RasterizeSkin(skin->second);
        e.texture = UploadPicture(picture);
        e.size = picture.width;
        // Just a rounded shape gets a corner here, and DrawUi takes the nine-slice path for a
        // corner above 0; other shapes are stretched whole.
        if (skin->second.shape == engine::SkinSprite::Shape::Rounded) {
            e.corner = SkinCorner(skin->second);
            e.density = kSkinDensity;
        }
        // try_emplace records a success without wiping out an earlier failure of the same name.
        spriteFailed_.try_emplace(name, false);
    } else if (icon != catalog.icons.end()) {
        Picture picture;
        std::string error;
        if (RasterizeIcon(icon->second, bucket, picture, error)) {
            e.texture = UploadPicture(picture);
            e.size = picture.width;
            spriteFailed_.try_emplace(name, false);
        } else {
            fail(error);
        }
    } else {
        fail("sprite '" + name + "': " + engine::SpriteCatalog::Check(name) + "; a plain frame stands in");
    }
    return e;
}

// A name that has not been drawn yet counts as not failed.
bool GlRenderer::SpriteFailed(const std::string& name) const {
    const auto it = spriteFailed_.find(name);
    return it != spriteFailed_.end() && it->second;
}

// The counter moves first, so what was just drawn has an age of 1, and an entry goes once its age
// passes kKeepFrames. `spriteFailed_` is not swept, so a sprite made again later does not repeat
// its warning.
void GlRenderer::Sweep() {
    ++frame_;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A texture whose source is gone is freed at once, since nothing can ask for it any more.
        if (frame_ - it->second.lastUsed > kKeepFrames || it->second.source.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
    if (text_) text_->EndFrame();
}

// Meshes are drawn as they come, boxes are gathered and drawn together at the end, whatever their
// order in the list. The solid program has to be in use, with its view and light already set.
void GlRenderer::DrawSolids(const std::vector<SolidDraw>& solids, const SceneFrame& scene) {
    instances_.clear();
    for (const SolidDraw& s : solids) {
        float one[kInstanceFloats];
        SolidInstance(s, one);
        if (!s.mesh) {
            instances_.insert(instances_.end(), one, one + kInstanceFloats);
            continue;
        }
        const MeshBuffer& b = Mesh(s.mesh);
        if (b.count == 0) continue;
        // A mesh's VAO leaves the instance attributes off: their constant values stand.
        for (int column = 0; column < 4; ++column) glVertexAttrib4fv(2 + column, one + 4 * column);
        // Locations 2, 6 and 7 and offsets 0, 16 and 20 are the layout that SolidInstance writes.
        glVertexAttrib4fv(6, one + 16);
        for (int column = 0; column < 3; ++column) glVertexAttrib3fv(7 + column, one + 20 + 3 * column);
        glBindVertexArray(b.vao);
        glDrawArrays(GL_TRIANGLES, 0, b.count);
        ++stats_.drawCalls;
    }
    if (!instances_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // This runs several times a frame. Handing over fresh storage each time leaves the boxes
        // of earlier draws intact for the GPU.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)),
                     instances_.data(), GL_STREAM_DRAW);
        glBindVertexArray(cube_.vao);
        glDrawArraysInstanced(GL_TRIANGLES, 0, cube_.count,
                              static_cast<GLsizei>(instances_.size() / kInstanceFloats));
        ++stats_.drawCalls;
    }
    (void)scene;
}

// Gathers particles, lines and effects as world-space triangles of 9 floats a vertex and draws
// them at once. The texture place sets the softness: (0.5, 0.5) is full, and the rim of the square
// is clear.
void GlRenderer::DrawParticlesAndLines(const SceneFrame& scene) {
    std::vector<float>& v = scratch_;
    v.clear();
    const auto push = [&v](const Vector3& p, const Color& c, float u, float w) {
        v.insert(v.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, w});
    };
    // A camera-facing square: a particle's puff, a glow.
    const auto puff = [&](const Vector3& at, float size, float rotation, const Color& c) {
        // Degrees to radians, and half the size, because the corners lie that far from the centre
        // on each side.
        const float a = rotation * 0.017453292f, h = size * 0.5f;
        const Vector3 r = (scene.cameraRight * std::cos(a) + scene.cameraUp * std::sin(a)) * h;
        const Vector3 u = (scene.cameraUp * std::cos(a) - scene.cameraRight * std::sin(a)) * h;
        const Vector3 q[4] = {at - r - u, at + r - u, at + r + u, at - r + u};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i : {0, 1, 2, 0, 2, 3}) push(q[i], c, uv[i][0], uv[i][1]);
    };
    // The view axis; its sign does not matter, as it just swaps the two edges of a band.
    const Vector3 forward = Vector3::Cross(scene.cameraRight, scene.cameraUp);
    // A band from a to b facing the camera, soft across its width.
    const auto band = [&](const Vector3& a, const Vector3& b, float width, const Color& ca, const Color& cb) {
        Vector3 side = Vector3::Cross(b - a, forward);
        // A band pointing along the view has no sideways direction (the cross product vanishes),
        // so the camera's up stands in.
        if (side.sqrMagnitude() < 1e-10f) side = scene.cameraUp;
        side = side.normalized() * (width * 0.5f);
        // The second coordinate stays at 0.5, so the fade runs across the band and not along it.
        push(a - side, ca, 0, 0.5f), push(a + side, ca, 1, 0.5f), push(b + side, cb, 1, 0.5f);
        push(a - side, ca, 0, 0.5f), push(b + side, cb, 1, 0.5f), push(b - side, cb, 0, 0.5f);
    };
    for (const ParticleDraw& p : scene.particles) puff(p.position, p.size, p.rotation, p.color);
    // Each pair of neighbouring points makes one band, so a line of one point draws nothing. There
    // has to be a colour for each point.
    for (const LineDraw& l : scene.lines)
        for (size_t i = 0; i + 1 < l.points.size(); ++i)
            band(l.points[i], l.points[i + 1], kLineWidth, l.colors[i], l.colors[i + 1]);
    for (const EffectDraw& e : scene.effects) {
        switch (e.kind) {
            case EffectDraw::Kind::Glow:
                // The effect's size is a radius, while puff takes a full width.
                puff(e.from, e.size * 2, 0, e.color);
                break;
            case EffectDraw::Kind::Bolt: {
                // The tail starts at 15 percent of the opacity and grows to full at the head,
                // where a puff four times the bolt's width sits.
                Color tail = e.color;
                tail.a *= 0.15f;
                band(e.from, e.to, e.size, tail, e.color);
                puff(e.to, e.size * 4, 0, e.color);
                break;
            }
            case EffectDraw::Kind::Beam:
                band(e.from, e.to, e.size, e.color, e.color);
                puff(e.from, e.size * 2.5f, 0, e.color);
                puff(e.to, e.size * 2.5f, 0, e.color);
                break;
            case EffectDraw::Kind::Cone: {
                // Its surface, thick at the apex and fading towards its far end.
                const Vector3 axis = e.to - e.from;
                const float length = axis.magnitude();
                // Without length there is no direction to build the cone about.
                if (length <= 0) break;
                const Vector3 dir = axis * (1 / length);
                Vector3 a = Vector3::Cross(dir, Vector3::up);
                // For a cone pointing straight up or down the cross product with up vanishes, so
                // another axis is used to start the circle.
                if (a.sqrMagnitude() < 1e-6f) a = Vector3::right;
                a = a.normalized();
                const Vector3 b = Vector3::Cross(dir, a);
                // At a half angle of 45 degrees the radius equals the length. The clamp keeps the
                // tangent positive and well away from its jump at 90.
                const float radius = length * std::tan(std::clamp(e.size, 1.f, 80.f) * 0.017453292f);
                constexpr int kSides = 14;
                for (int i = 0; i < kSides; ++i) {
                    const float t0 = kTwoPi * i / kSides, t1 = kTwoPi * (i + 1) / kSides;
                    const Vector3 p0 = e.to + (a * std::cos(t0) + b * std::sin(t0)) * radius;
                    const Vector3 p1 = e.to + (a * std::cos(t1) + b * std::sin(t1)) * radius;
                    // The apex takes the middle of the soft square and the rim its edge, where the
                    // opacity reaches 0. The far end is left open.
                    push(e.from, e.color, 0.5f, 0.5f), push(p0, e.color, 0.5f, 0), push(p1, e.color, 0.5f, 0);
                }
                break;
            }
            case EffectDraw::Kind::Ring: {
                // On the ground about its centre: a band soft on both edges.
                constexpr int kSegments = 40;
                // `w` is the reach to either side of the radius: a ring of 3 runs from 2.64 to
                // 3.36. Up to a radius of 1 it stays at 0.12, so small rings can still be seen.
                const float r = std::max(e.size, 0.05f), w = std::max(0.12f, r * 0.12f);
                // Lifted slightly, so it does not flicker against ground at the same height.
                const Vector3 c = e.from + Vector3{0, 0.06f, 0};
                for (int i = 0; i < kSegments; ++i) {
                    const float t0 = kTwoPi * i / kSegments, t1 = kTwoPi * (i + 1) / kSegments;
                    const Vector3 d0{std::cos(t0), 0, std::sin(t0)}, d1{std::cos(t1), 0, std::sin(t1)};
                    const Vector3 i0 = c + d0 * (r - w), o0 = c + d0 * (r + w), i1 = c + d1 * (r - w),
                                  o1 = c + d1 * (r + w);
                    push(i0, e.color, 0, 0.5f), push(o0, e.color, 1, 0.5f), push(o1, e.color, 1, 0.5f);
                    push(i0, e.color, 0, 0.5f), push(o1, e.color, 1, 0.5f), push(i1, e.color, 0, 0.5f);
                }
                // A faint disc inside the ring. All its vertices take the middle of the soft
                // square, so it does not fade.
                Color fill = e.color;
                fill.a *= 0.18f;
                for (int i = 0; i < kSegments; ++i) {
                    const float t0 = kTwoPi * i / kSegments, t1 = kTwoPi * (i + 1) / kSegments;
                    push(c, fill, 0.5f, 0.5f);
                    push(c + Vector3{std::cos(t0), 0, std::sin(t0)} * r, fill, 0.5f, 0.5f);
                    push(c + Vector3{std::cos(t1), 0, std::sin(t1)} * r, fill, 0.5f, 0.5f);
                }
                break;
            }
        }
    }
    if (v.empty()) return;
    glUseProgram(flatProgram_);
    Uniform(flatProgram_, "uViewProj", scene.projection * scene.view);
    glBindVertexArray(flatVao_);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STREAM_DRAW);
    // Soft shapes are hidden by solids but do not hide each other, so depth is tested and not
    // written. Writing has to come back on afterwards, because glClear obeys the mask and the next
    // frame's depth would not be cleared.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
    glDepthMask(GL_TRUE);
}

// Draws the items in their order, later ones over earlier ones. Neighbouring triangles with the
// same texture and clip box are gathered into one draw; a change of either flushes the batch
// first.
void GlRenderer::DrawUi(const UiFrame& ui, int width, int height) {
    glDisable(GL_DEPTH_TEST);
    glUseProgram(uiProgram_);
    glUniform2f(glGetUniformLocation(uiProgram_, "uScreen"), static_cast<float>(width),
                static_cast<float>(height));
    glUniform1i(glGetUniformLocation(uiProgram_, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    std::vector<float>& v = scratch_;
    v.clear();
    stats_ = Stats{};
    unsigned bound = white_;
    auto flush = [&] {
        if (v.empty()) return;
        // Bound here and not in `use`, because uploading a sprite or texture during the batch
        // binds another one.
        glBindTexture(GL_TEXTURE_2D, bound);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 8));
        ++stats_.drawCalls;
        v.clear();
    };
    // Has to be called before pushing vertices for a texture, as those still waiting belong to the
    // one before.
    auto use = [&](unsigned texture) {
        if (texture != bound) {
            flush();
            bound = texture;
        }
    };
    auto push = [&v](Vector2 p, Vector2 uv, const Color& c) {
        v.insert(v.end(), {p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a});
    };
    auto quad = [&](Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, const Color& c) {
        const Vector2 a{p0.x, p0.y}, b{p1.x, p0.y}, cc{p1.x, p1.y}, d{p0.x, p1.y};
        const Vector2 ua{uv0.x, uv0.y}, ub{uv1.x, uv0.y}, uc{uv1.x, uv1.y}, ud{uv0.x, uv1.y};
        push(a, ua, c), push(b, ub, c), push(cc, uc, c), push(a, ua, c), push(cc, uc, c), push(d, ud, c);
    };
    // A cut item draws through a scissor of its box; the batch so far is drawn before it changes.
    const UiItem* scissor = nullptr;
    auto cut = [&](const UiItem& item) {
        // With no scissor set, an unclipped item matches; otherwise the item has to be clipped to
        // the same box. The pointer refers into `ui.items`, which stays put during the loop.
        const bool same =
            scissor ? item.clipped && item.clipLow == scissor->clipLow && item.clipHigh == scissor->clipHigh
                    : !item.clipped;
        if (same) return;
        flush();
        scissor = item.clipped ? &item : nullptr;
        if (!scissor) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        // Rounded outwards, so partly covered pixels are kept: 10.4 to 20.2 becomes 10 to 21. Both
        // UI and glScissor count from the bottom left, so nothing is flipped.
        const int x0 = static_cast<int>(std::floor(item.clipLow.x)),
                  y0 = static_cast<int>(std::floor(item.clipLow.y));
        const int x1 = static_cast<int>(std::ceil(item.clipHigh.x)),
                  y1 = static_cast<int>(std::ceil(item.clipHigh.y));
        glEnable(GL_SCISSOR_TEST);
        // A negative size is a GL error, so a box turned inside out becomes an empty one that
        // shows nothing.
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    };
    for (const UiItem& item : ui.items) {
        cut(item);
        if (item.kind == UiItem::Kind::Shape) {
            const UiShape& sh = item.shape;
            const auto& f = sh.fan;
            if (!sh.sprite.empty()) {
                // Measured along the sides, not from a bounding box, so a turned rect keeps its
                // true size. The longer side picks an icon's size step.
                const float w = (sh.corners[3] - sh.corners[0]).magnitude();
                const float h = (sh.corners[1] - sh.corners[0]).magnitude();
                const SpriteEntry& e = SpriteTexture(sh.sprite, std::max(w, h));
                if (e.plain) ++stats_.plainFrames;
                use(e.texture);
                if (e.corner > 0) {
                    DrawNineSlice(sh, e, w, h, push);
                    continue;
                }
            } else {
                if (!sh.texture) ++stats_.flatImages;
                use(sh.texture ? Texture(sh.texture) : white_);
            }
            // Triangles all start at the first point; fewer than three points draw nothing.
            for (size_t i = 1; i + 1 < f.size(); ++i) {
                push(f[0].position, f[0].uv, sh.color);
                push(f[i].position, f[i].uv, sh.color);
                push(f[i + 1].position, f[i + 1].uv, sh.color);
            }
        } else if (item.kind == UiItem::Kind::Line) {
            use(white_);
            const auto& p = item.line.points;
            for (size_t i = 0; i + 1 < p.size(); ++i) {
                Vector2 d = p[i + 1] - p[i];
                const float len = std::sqrt(d.x * d.x + d.y * d.y);
                // Skipped because the next line divides by the length.
                if (len <= 0) continue;
                // Square to the segment and half the thickness long: for a step of (10, 0) and a
                // thickness of 4 it is (0, 2).
                const Vector2 n = Vector2{-d.y, d.x} * (item.line.thickness * 0.5f / len);
                const Color& c = item.line.color;
                push(p[i] - n, {0, 0}, c), push(p[i] + n, {0, 0}, c), push(p[i + 1] + n, {0, 0}, c);
                push(p[i] - n, {0, 0}, c), push(p[i + 1] + n, {0, 0}, c), push(p[i + 1] - n, {0, 0}, c);
            }
        } else if (text_ && text_->ready() && !textHidden_) {
            const std::vector<LaidLine> lines = LayOutText(*text_, item.text);
            for (const LaidLine& line : lines) {
                float x = line.x;
                for (const LaidRun& run : line.runs) {
                    use(run.texture->texture);
                    const float w = static_cast<float>(run.texture->width),
                                h = static_cast<float>(run.texture->height);
                    // The glyph picture's rows run top first.
                    const float top = line.y + line.height;
                    // The second texture coordinate runs from 1 at the bottom to 0 at the top,
                    // which turns the picture upright without copying it.
                    quad({x, top - h}, {x + w, top}, {0, 1}, {1, 0}, run.color);
                    x += w;
                }
            }
            // A negative caret means none. It comes after the text, so the bar lies over the
            // letters.
            if (item.text.caret >= 0) DrawCaret(item.text, lines, quad, use);
        }
    }
    // The last batch still needs its clip box, so it is drawn before the scissor goes. A scissor
    // left on would also limit the next frame's glClear.
    flush();
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
}

// Clears, draws the scene when there is a camera, then the UI. Without a camera just the clear
// colour shows behind the UI.
void GlRenderer::Draw(const SceneFrame& scene, const UiFrame& ui, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(scene.clearColor.r, scene.clearColor.g, scene.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Both sides of a triangle are drawn, matching the two-sided lighting, so a mesh's winding
    // does not decide whether it is seen.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (scene.hasCamera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glUseProgram(solidProgram_);
        Uniform(solidProgram_, "uViewProj", scene.projection * scene.view);
        const Vector3 l = scene.lightDirection.normalized();
        glUniform3f(glGetUniformLocation(solidProgram_, "uLightDir"), l.x, l.y, l.z);
        glUniform3f(glGetUniformLocation(solidProgram_, "uLightColor"), scene.lightColor.r,
                    scene.lightColor.g, scene.lightColor.b);
        DrawSolids(scene.geometry, scene);
        DrawSolids(scene.bodies, scene);
        // Figures are posed into boxes anew each draw, in a list that keeps its memory, and then
        // go the way of other boxes.
        figureSolids_.clear();
        for (const FigureDraw& f : scene.figures) PoseFigure(f, figureSolids_);
        DrawSolids(figureSolids_, scene);
        DrawParticlesAndLines(scene);
    }
    DrawUi(ui, width, height);
    glBindVertexArray(0);
    // After the drawing, so nothing this frame still needs is deleted.
    Sweep();
}

// Sets the viewport and blending itself, so it does not depend on an earlier Draw, and clears
// nothing. It ages the caches as a full frame does.
void GlRenderer::DrawUiPass(const UiFrame& ui, int width, int height) {
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawUi(ui, width, height);
    glBindVertexArray(0);
    Sweep();
}

// Reads the back buffer of the double-buffered window, so it belongs before the swap. GL gives
// rows from the bottom; they are turned to run from the top.
Picture GlRenderer::ReadPixels(int width, int height) const {
    Picture p;
    p.width = width;
    p.height = height;
    std::vector<std::uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    p.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&p.rgba[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
    // Blending changes the stored alpha as well: a half-clear shape over an opaque pixel leaves
    // 0.5 * 0.5 + 1 * 0.5 = 0.75, which would show as a hole in a saved picture.
    for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;  // the frame is opaque
    return p;
}

}  // namespace frontend
