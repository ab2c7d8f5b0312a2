// Materials shared and copied per renderer, meshes combined, lines and trails.
#include "tests/platform/engine/render/RenderTest.h"

#include "platform/engine/Transform.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/TrailRenderer.h"

using namespace engine;
using namespace rendertest;

namespace {

// The first material() call gives the renderer a copy and puts it in the renderer's slot, so
// sharedMaterial() returns that copy from then on. Renderer b never asks for its own and keeps
// showing the original's red.
TEST_F(RenderTest, RendererMaterialIsItsOwnCopyOfTheSharedOne) {
    auto shared = std::make_shared<Material>("Skin");
    shared->SetColor("_Color", Color::red);
    auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    std::shared_ptr<Material> own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own);  // made once
    EXPECT_EQ(a->sharedMaterial(), own);
    EXPECT_EQ(own->name, "Skin (Instance)");
    // Written by property id here and read back by color() and by name elsewhere, so the routes
    // must reach the same entry.
    own->SetColor(Shader::PropertyToID("_Color"), Color::blue);
    own->SetFloat("_Cutoff", 0.25f);
    EXPECT_EQ(own->color(), Color::blue);
    EXPECT_EQ(shared->GetColor("_Color"), Color::red);
    EXPECT_EQ(b->sharedMaterial()->color(), Color::red);
    EXPECT_FLOAT_EQ(own->GetFloat("_Cutoff"), 0.25f);
    EXPECT_FALSE(shared->HasProperty("_Cutoff"));
    // Reading a colour that was never set gives clear instead of failing.
    EXPECT_EQ(shared->GetColor("_Missing"), Color::clear);

    // A material handed over (as a dead body takes the character's) is used as it is.
    b->SetSharedMaterial(own);
    EXPECT_EQ(b->sharedMaterial()->color(), Color::blue);
    // Given through SetMaterial, the material counts as the renderer's own, so material() hands it
    // back without another copy.
    b->SetMaterial(own);
    EXPECT_EQ(b->material(), own);
    // Assigning another shared material drops the copy.
    a->SetSharedMaterial(shared);
    // The new copy is made from shared, which is still red because the blue went into the earlier
    // copy. The test still holds own, so the new copy cannot reuse its address.
    EXPECT_NE(a->material(), own);
    EXPECT_EQ(a->material()->color(), Color::red);
}

TEST_F(RenderTest, MeshesCombineIntoOneWithReindexedTriangles) {
    auto tri = std::make_shared<Mesh>("Tri");
    tri->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    tri->triangles = {0, 1, 2};
    tri->RecalculateBounds();
    // The corners span 0 to 1 in x and y and lie flat at z 0, which puts the centre at (0.5, 0.5,
    // 0).
    EXPECT_EQ(tri->bounds.center, Vector3(0.5f, 0.5f, 0));
    Mesh combined("Combined");
    // The second part's indices 0, 1, 2 move up by the three vertices already there and become 3,
    // 4, 5. Its last vertex (0, 1, 0) is shifted to (0, 1, 4), stretching the bounds to 4 in z.
    // The null entry is skipped.
    combined.CombineMeshes(
        {{tri, Matrix4x4::identity}, {tri, Matrix4x4::Translate({0, 0, 4})}, {nullptr, {}}});
    EXPECT_EQ(combined.vertexCount(), 6);
    EXPECT_EQ(combined.triangles, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(combined.vertices[5], Vector3(0, 1, 4));
    EXPECT_EQ(combined.bounds.size(), Vector3(1, 1, 4));

    auto* filter = GameObject::Create("Part")->AddComponent<MeshFilter>();
    filter->sharedMesh = tri;
    // mesh() replaces the filter's sharedMesh with a private copy, so the added vertex makes 4
    // there while tri keeps 3.
    filter->mesh()->vertices.push_back({9, 9, 9});
    EXPECT_EQ(tri->vertexCount(), 3);
    EXPECT_EQ(filter->sharedMesh->vertexCount(), 4);
}

TEST_F(RenderTest, AMeshCopyIsItsOwnAndOutlivesTheOriginal) {
    auto original = std::make_shared<Mesh>("Body");
    original->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    original->triangles = {0, 1, 2};
    original->RecalculateBounds();
    std::shared_ptr<Mesh> copy = original->Copy();
    EXPECT_EQ(copy->name, "Body(Clone)");
    EXPECT_EQ(copy->vertices, original->vertices);
    EXPECT_EQ(copy->bounds.size(), original->bounds.size());
    copy->vertices[0] = {5, 5, 5};
    EXPECT_EQ(original->vertices[0], Vector3(0, 0, 0));
    // Drops the last reference to the original, so the copy must own its vertices to be readable
    // below.
    original.reset();
    EXPECT_EQ(copy->vertexCount(), 3);
}

TEST_F(RenderTest, LinePointsAreLocalOrWorldAndOutOfRangeWritesAreRefused) {
    GameObject* go = GameObject::Create("Beam");
    go->transform()->SetPosition({0, 2, 0});
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositionCount(4);
    line->useWorldSpace = false;
    line->SetPosition(3, {0, 0, 10});
    // Four points have indices 0 to 3, so 4 is the first one refused; it is logged and the line
    // stays as it was.
    line->SetPosition(4, {1, 1, 1});
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("position 4 is outside its 4 points"), std::string::npos);
    // The local point (0, 0, 10) is offset by the object's (0, 2, 0). bounds() must go through the
    // same conversion, and with useWorldSpace on the stored point is read back without the offset.
    EXPECT_EQ(line->GetWorldPosition(3), Vector3(0, 2, 10));
    EXPECT_EQ(line->bounds().max(), Vector3(0, 2, 10));
    line->useWorldSpace = true;
    EXPECT_EQ(line->GetWorldPosition(3), Vector3(0, 0, 10));
}

TEST_F(RenderTest, TrailKeepsPointsForItsTimeWhileEmitting) {
    GameObject* go = GameObject::Create("Arrow");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    for (int i = 0; i < 6; ++i) {
        go->transform()->SetPosition({static_cast<float>(i), 0, 0});
        // After six steps the points at x 2, 3, 4 and 5 are 0.375, 0.25, 0.125 and 0 seconds old.
        // The point at x 1 has reached exactly 0.5 and is gone, so a point's age must stay below
        // time. Steps of 0.125 are exact in binary, which keeps that comparison free of rounding.
        Runtime::Step(0.125);
    }
    EXPECT_EQ(trail->positionCount(), 4);  // the last half second
    EXPECT_EQ(trail->GetPosition(0), Vector3(2, 0, 0));
    Runtime::Step(0.125);  // standing still adds nothing
    EXPECT_EQ(trail->positionCount(), 3);
    trail->emitting = false;
    go->transform()->SetPosition({9, 0, 0});
    // Points go on ageing while emitting is off: x 3 expires, and the move to x 9 adds nothing.
    Runtime::Step(0.125);
    EXPECT_EQ(trail->positionCount(), 2);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
