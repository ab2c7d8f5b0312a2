// Queries on an arena of ~200 static boxes and 30 actors (capsule plus three hit boxes), each
// measured through our physics and on a plain Bullet collision world holding the same shapes.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Physics.h"

namespace {

using namespace engine;

// One query ray. The raw benchmarks reach its end point as origin + dir * length, so dir must have
// length 1 for the length to be in metres.
struct RayCase {
    Vector3 origin, dir;
};

// Two worlds with one content: each box or capsule is made once as an engine collider and once as
// a Bullet object with the same pose and layer. A shape added to one side only would make the
// paired rows measure different scenes. Layer 0 holds the floor and boxes, 14 the actors'
// capsules, 15 their hit boxes.
struct Arena {
    // Plain Bullet: the same shapes, the layer as the filter group.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    // Bullet keeps plain pointers to shapes and objects, so these two vectors own them. Growth
    // moves only the unique_ptrs, so the addresses kept in actorsRaw and toggledRaw stay valid.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<RayCase> rays;
    std::vector<Transform*> actors;
    std::vector<std::array<btCollisionObject*, 4>> actorsRaw;  // capsule and three hit boxes
    std::vector<Vector3> points;
    BoxCollider* toggled = nullptr;
    btCollisionObject* toggledRaw = nullptr;
    RayCase toggleRay;

    void AddRaw(std::unique_ptr<btCollisionShape> shape, const btTransform& xf, int layer) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shape.get());
        // The pose has to be set before the object is added: adding computes the broadphase bounds
        // from it, and they are not refreshed until updateSingleAabb is called.
        obj->setWorldTransform(xf);
        // The layer becomes one bit, so layer 15 is group 32768, which a ray's filter mask can
        // pick out. The mask -1 lets the object answer to every group.
        world.addCollisionObject(obj.get(), 1 << layer, -1);
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(obj));
    }

    // Makes the engine box, then copies its resulting world pose to the raw twin. With a parent,
    // pos and yaw are relative to it, and the parent must already stand in its place: the copy is
    // taken once and does not follow later moves.
    BoxCollider* AddBox(const Vector3& pos, const Vector3& size, float yaw, int layer,
                        Transform* parent = nullptr) {
        GameObject* go = GameObject::Create("box");
        go->SetLayer(layer);
        if (parent) go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition(pos);
        go->transform()->SetLocalEulerAngles({0, yaw, 0});
        auto* c = go->AddComponent<BoxCollider>();
        c->SetSize(size);
        Vector3 wp = go->transform()->position();
        Quaternion wr = go->transform()->rotation();
        // Bullet takes half extents where the engine takes full sizes: the 60 x 1 x 60 floor
        // becomes 30, 0.5, 30.
        AddRaw(std::make_unique<btBoxShape>(btVector3(size.x / 2, size.y / 2, size.z / 2)),
               btTransform(btQuaternion(wr.x, wr.y, wr.z, wr.w), btVector3(wp.x, wp.y, wp.z)), layer);
        return c;
    }

    Arena() {
        Runtime::Reset();
        // The fixed seed repeats the same draws in every run of one build. All placement shares
        // this generator, so one more or one fewer draw shifts everything built after it, and the
        // timings are then no longer comparable with earlier ones.
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> u(0, 1);
        auto range = [&](float a, float b) { return a + (b - a) * u(rng); };
        // The centre at -0.5 with height 1 puts the floor's top at y = 0, where the boxes and the
        // actors' feet stand.
        AddBox({0, -0.5f, 0}, {60, 1, 60}, 0, 0);
        for (int i = 0; i < 200; ++i) {
            Vector3 size{range(0.5f, 4), range(1, 3), range(0.5f, 4)};
            AddBox({range(-28, 28), size.y / 2, range(-28, 28)}, size, range(0, 360), 0);
        }
        for (int i = 0; i < 30; ++i) {
            Vector3 feet{range(-27, 27), 0, range(-27, 27)};
            GameObject* actor = GameObject::Create("actor");
            actor->SetLayer(14);
            actor->transform()->SetPosition(feet);
            auto* cap = actor->AddComponent<CapsuleCollider>();
            cap->SetRadius(0.4f);
            cap->SetHeight(2);
            cap->SetCenter({0, 1, 0});
            // The engine's height of 2 includes the round caps, while Bullet's counts only the
            // part between their centres: 2 - 2 * 0.4 = 1.2. Centred at y = 1, both reach from 0
            // to 2.
            AddRaw(std::make_unique<btCapsuleShape>(0.4f, 1.2f),
                   btTransform(btQuaternion::getIdentity(), btVector3(feet.x, 1, feet.z)), 14);
            AddBox({0, 1.7f, 0}, {0.3f, 0.3f, 0.3f}, 0, 15, actor->transform());
            BoxCollider* body = AddBox({0, 1.1f, 0}, {0.5f, 0.6f, 0.3f}, 0, 15, actor->transform());
            AddBox({0, 0.45f, 0}, {0.4f, 0.8f, 0.3f}, 0, 15, actor->transform());
            actors.push_back(actor->transform());
            // The last four raw objects are this actor's, in the order they were added: capsule,
            // upper box, body, legs. Another AddRaw or AddBox in this block would shift these
            // indexes and the one for toggledRaw.
            size_t n = objects.size();
            actorsRaw.push_back(
                {objects[n - 4].get(), objects[n - 3].get(), objects[n - 2].get(), objects[n - 1].get()});
            if (i == 0) {
                toggled = body;
                toggledRaw = objects[objects.size() - 2].get();  // the body's raw twin (legs came last)
                // Starts 5 m behind the first actor at the height of the body box's centre and
                // points along forward, straight at the box that the toggle rows hide.
                toggleRay = {{feet.x, 1.1f, feet.z - 5}, Vector3::forward};
            }
        }
        // 4,096 is a power of two, so the loops can wrap their index with & 4095 instead of a
        // division. The rays are nearly level: one from height 0.5 with slope -0.1 meets the floor
        // after about 5 m, if no box stops it first.
        for (int i = 0; i < 4096; ++i) {
            float a = range(0, 6.2831853f);
            rays.push_back({{range(-28, 28), range(0.5f, 2), range(-28, 28)},
                            Vector3(std::cos(a), range(-0.1f, 0.1f), std::sin(a)).normalized()});
            points.push_back({range(-28, 28), range(0.5f, 2), range(-28, 28)});
        }
        // Brings the finished poses into the query world here, before any timed loop starts.
        Physics::SyncTransforms();
    }
};

// Built on the first call and then shared by all rows and by the library's repeated runs of each,
// so a benchmark that changes the arena has to put it back.
Arena& Scene() {
    static Arena a;
    return a;
}

btVector3 Bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}

void WrappedRay(benchmark::State& state, float length) {
    Arena& a = Scene();
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const RayCase& r = a.rays[i++ & 4095];
        // Counting the hits also keeps the query's result in use. The raw twin casts the same rays
        // in the same order, so their hit percentages can be compared as a check that both worlds
        // agree.
        hits += Physics::Raycast(r.origin, r.dir, hit, length, Physics::AllLayers);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit%"] = 100.0 * double(hits) / double(state.iterations());
}

void RawRay(benchmark::State& state, float length) {
    Arena& a = Scene();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const RayCase& r = a.rays[i++ & 4095];
        btVector3 from = Bt(r.origin), to = Bt(r.origin + r.dir * length);
        // A new callback for each ray, since it carries the closest hit found so far. Its default
        // mask accepts every group, as AllLayers does in the wrapped row.
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        a.world.rayTest(from, to, cb);
        hits += cb.hasHit();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit%"] = 100.0 * double(hits) / double(state.iterations());
}

void Ray30m_Wrapped(benchmark::State& s) {
    WrappedRay(s, 30);
}
void Ray30m_RawBullet(benchmark::State& s) {
    RawRay(s, 30);
}
void Ray3m_Wrapped(benchmark::State& s) {
    WrappedRay(s, 3);
}
void Ray3m_RawBullet(benchmark::State& s) {
    RawRay(s, 3);
}

void Ray5Hits_Wrapped(benchmark::State& state) {
    Arena& a = Scene();
    size_t i = 0;
    std::array<RaycastHit, 5> buffer;
    for (auto _ : state) {
        const RayCase& r = a.rays[i++ & 4095];
        benchmark::DoNotOptimize(Physics::RaycastNonAlloc(r.origin, r.dir, buffer, 30, Physics::AllLayers));
    }
    state.SetItemsProcessed(state.iterations());
}

void Ray5Hits_RawBullet(benchmark::State& state) {
    Arena& a = Scene();
    size_t i = 0;
    // Kept outside the loop so that its capacity is reused from one ray to the next.
    std::vector<std::pair<float, const btCollisionObject*>> sorted;
    for (auto _ : state) {
        const RayCase& r = a.rays[i++ & 4095];
        btVector3 from = Bt(r.origin), to = Bt(r.origin + r.dir * 30);
        btCollisionWorld::AllHitsRayResultCallback cb(from, to);
        a.world.rayTest(from, to, cb);
        sorted.clear();
        for (int k = 0; k < cb.m_collisionObjects.size(); ++k)
            sorted.push_back({cb.m_hitFractions[k], cb.m_collisionObjects[k]});
        // Bullet reports all hits in no useful order, so the nearest five are sorted to the front.
        // The bound keeps the middle iterator inside the vector when fewer come: 3 hits give n =
        // 3, none gives 0.
        size_t n = std::min<size_t>(5, sorted.size());
        std::partial_sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void Sphere12_Wrapped(benchmark::State& state) {
    Arena& a = Scene();
    size_t i = 0;
    std::array<Ref<Collider>, 12> buffer;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Physics::OverlapSphereNonAlloc(a.points[i++ & 4095], 2, buffer, Physics::AllLayers));
    state.SetItemsProcessed(state.iterations());
}

void Sphere12_RawBullet(benchmark::State& state) {
    Arena& a = Scene();
    size_t i = 0;
    btSphereShape sphere(2);
    // The probe is never added to the world; contactTest takes it from outside, so other queries
    // don't meet it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    struct Collect : btCollisionWorld::ContactResultCallback {
        std::array<const btCollisionObject*, 12> found{};
        int n = 0;
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* other, int, int) override {
            // Called once per contact point, not per object. A positive distance means the shapes
            // are near but not touching, and after 12 objects the rest are ignored, to match the
            // wrapped row's buffer of 12.
            if (p.getDistance() > 0 || n == 12) return 0;
            const btCollisionObject* o = other->getCollisionObject();
            // One object can give several contact points, so an object already found is not
            // counted again.
            for (int k = 0; k < n; ++k)
                if (found[static_cast<size_t>(k)] == o) return 0;
            found[static_cast<size_t>(n++)] = o;
            return 0;
        }
    };
    for (auto _ : state) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(a.points[i++ & 4095])));
        Collect cb;
        a.world.contactTest(&probe, cb);
        benchmark::DoNotOptimize(cb.n);
    }
    state.SetItemsProcessed(state.iterations());
}

// Times hiding a collider, one ray and showing it again. The mask 1 << 15 leaves only hit boxes,
// so neither the static boxes nor the capsules can stop the ray.
void ToggleAroundRay_Wrapped(benchmark::State& state) {
    Arena& a = Scene();
    RaycastHit hit;
    for (auto _ : state) {
        a.toggled->SetEnabled(false);
        benchmark::DoNotOptimize(Physics::Raycast(a.toggleRay.origin, a.toggleRay.dir, hit, 30, 1 << 15));
        a.toggled->SetEnabled(true);
    }
    state.SetItemsProcessed(state.iterations());
}

void ToggleAroundRay_RawBullet(benchmark::State& state) {
    Arena& a = Scene();
    btBroadphaseProxy* proxy = a.toggledRaw->getBroadphaseHandle();
    btVector3 from = Bt(a.toggleRay.origin), to = Bt(a.toggleRay.origin + a.toggleRay.dir * 30);
    for (auto _ : state) {
        int group = proxy->m_collisionFilterGroup;
        // A ray tests an object only if its group shares a bit with the ray's mask, and 0 shares
        // none. The saved group goes back after the ray, or the body would stay hidden from all
        // later rows.
        proxy->m_collisionFilterGroup = 0;  // the cheapest way plain Bullet hides an object
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_collisionFilterMask = 1 << 15;
        a.world.rayTest(from, to, cb);
        benchmark::DoNotOptimize(cb.hasHit());
        proxy->m_collisionFilterGroup = group;
    }
    state.SetItemsProcessed(state.iterations());
}

// Every actor steps 1 cm, then one ray: what keeping the query world in step with moved
// transforms costs per frame.
void MoveActorsThenRay_Wrapped(benchmark::State& state) {
    Arena& a = Scene();
    size_t i = 0;
    float dx = 0.01f;
    RaycastHit hit;
    for (auto _ : state) {
        for (Transform* t : a.actors) t->Translate({dx, 0, 0}, Space::World);
        // The step turns round each frame, so within one run the actors stay within 1 cm of where
        // they began instead of walking out of the arena.
        dx = -dx;
        const RayCase& r = a.rays[i++ & 4095];
        benchmark::DoNotOptimize(Physics::Raycast(r.origin, r.dir, hit, 30, Physics::AllLayers));
    }
    state.SetItemsProcessed(state.iterations());
}

// The same moves without any query: the engine's own share of the two rows around it.
void MoveActorsOnly_Engine(benchmark::State& state) {
    Arena& a = Scene();
    float dx = 0.01f;
    for (auto _ : state) {
        for (Transform* t : a.actors) t->Translate({dx, 0, 0}, Space::World);
        dx = -dx;
    }
    // Outside the timed loop, so the cost of bringing the moved actors into the query world is not
    // counted in this row.
    Physics::SyncTransforms();
    state.SetItemsProcessed(state.iterations());
}

void MoveActorsThenRay_RawBullet(benchmark::State& state) {
    Arena& a = Scene();
    size_t i = 0;
    float dx = 0.01f;
    for (auto _ : state) {
        // The raw objects have no parent to follow, so all four parts of each of the 30 actors are
        // moved one by one, 120 a frame.
        for (auto& parts : a.actorsRaw)
            for (btCollisionObject* o : parts) {
                o->getWorldTransform().getOrigin() += btVector3(dx, 0, 0);
                // Writing the transform does not tell the broadphase; without this call the ray
                // would be tested against the old bounds.
                a.world.updateSingleAabb(o);
            }
        dx = -dx;
        const RayCase& r = a.rays[i++ & 4095];
        btVector3 from = Bt(r.origin), to = Bt(r.origin + r.dir * 30);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        a.world.rayTest(from, to, cb);
        benchmark::DoNotOptimize(cb.hasHit());
    }
    state.SetItemsProcessed(state.iterations());
}

void Path60m(benchmark::State& state) {
    Scene();
    // Built once in the process and kept for the repeated runs, outside the timing. The arena has
    // to exist first, because the mesh is made from its colliders. A failed build is kept as well,
    // so later runs are skipped too.
    static bool built = NavMesh::BuildFromPhysics({}, "bench-arena");
    if (!built) {
        state.SkipWithError("navigation mesh build failed");
        return;
    }
    // Corner to corner, about 60 m through the boxes.
    NavMeshPath path;
    size_t complete = 0;
    for (auto _ : state)
        complete += NavMesh::CalculatePath({-27, 0, -27}, {27, 0, 15}, NavMesh::AllAreas, path);
    state.SetItemsProcessed(state.iterations());
    // Both counters describe the last path calculated; the end points are the same in every
    // iteration.
    state.counters["corners"] = double(path.corners.size());
    state.counters["complete"] = path.status == NavMeshPathStatus::PathComplete ? 1 : 0;
    (void)complete;
}

// In this order the ray and sphere rows run before any row moves the actors, so they see the arena
// as it was built.
BENCHMARK(Ray30m_Wrapped);
BENCHMARK(Ray30m_RawBullet);
BENCHMARK(Ray3m_Wrapped);
BENCHMARK(Ray3m_RawBullet);
BENCHMARK(Ray5Hits_Wrapped);
BENCHMARK(Ray5Hits_RawBullet);
BENCHMARK(Sphere12_Wrapped);
BENCHMARK(Sphere12_RawBullet);
BENCHMARK(ToggleAroundRay_Wrapped);
BENCHMARK(ToggleAroundRay_RawBullet);
BENCHMARK(MoveActorsThenRay_Wrapped);
BENCHMARK(MoveActorsOnly_Engine);
BENCHMARK(MoveActorsThenRay_RawBullet);
BENCHMARK(Path60m);

}  // namespace
