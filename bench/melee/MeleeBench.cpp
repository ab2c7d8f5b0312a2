// The close-combat hit volumes on a ring of eight characters (three hit boxes each) behind and
// beside a few walls: a 9-sample blade sweep of the advanced weapon and a 90-degree piercing fan,
// each beside plain Bullet doing the same ray and capsule queries against the same shapes.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/bullets/melee/BulletMeleeAdvanced.h"
#include "game/combat/bullets/melee/BulletMeleeRayFan.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/WeaponSlot.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/combat/weapons/melee/WeaponMeleeAdvanced.h"
#include "game/combat/weapons/melee/WeaponMeleeRayFan.h"
#include "game/core/GameConstants.h"
#include "game/data/ItemDataWeapon.h"
#include "game/session/GameManager.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"

namespace {

using namespace VDR;
using engine::Quaternion;
using engine::Vector3;

constexpr double kFrame = 0.02;

btVector3 Bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// One scene held twice: as engine characters and walls, and as a plain Bullet world with copies of
// their boxes. The constructor builds the engine side, equips the owner, freezes everyone and then
// copies, so both sides answer queries about the same poses.
struct Arena {
    engine::Ref<ActorData> owner;
    std::vector<engine::Ref<ActorData>> targets;
    // A member rather than a local, because the weapon is created from its address and stays in
    // use after the constructor returns.
    ItemDataWeapon item;

    // Plain Bullet holding the same boxes (walls and hit boxes), layers as filter groups.
    btDefaultCollisionConfiguration config;
    // The dispatcher takes the address of config, and world takes those of all three members above
    // it. Members are constructed in declaration order, so this order has to stay.
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    // weaponTemplate decides the type of the owner's primary weapon. The benchmarks dynamic_cast
    // that weapon and dereference the result at once, so the name passed here has to match the
    // class they cast to.
    explicit Arena(const char* weaponTemplate) {
        benchsupport::FreshWorld("melee");
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>()->knockoutsTest = true;
        benchsupport::Floor(60);
        for (int i = 0; i < 3; ++i) {
            auto* wall = engine::GameObject::Create("Wall")->AddComponent<engine::BoxCollider>();
            // The walls stand at x = -3, 0 and 3 with their feet on y = 0, behind the farthest
            // target, whose z stays below 2.6.
            wall->transform()->SetPosition({-3.0f + 3.0f * static_cast<float>(i), 1, 3.2f});
            wall->SetSize({1.5f, 2, 0.3f});
        }
        // The match camera, as every arena has one: hit effects test what it sees.
        engine::GameObject* cam = engine::GameObject::Create("GameCamera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        cam->AddComponent<GameCamera>();
        cam->transform()->SetPosition({0, 10, -10});
        cam->transform()->LookAt({0, 0, 1});
        owner = Spawn({0, 0, 0}, 0, 1000);
        for (int i = 0; i < 8; ++i) {
            // The ring is a half circle in front of the owner, from -90 to 67.5 degrees in steps
            // of 22.5. Even indices stand at 1.4 and odd ones at 2.4, so the near ones partly
            // cover the far ones. For i = 4 the angle is 0 and the target stands at (0, 0, 1.6).
            const float a = (static_cast<float>(i) / 8 - 0.5f) * 3.1415927f;
            const float r = i % 2 == 0 ? 1.4f : 2.4f;
            targets.push_back(Spawn({r * std::sin(a), 0, r * std::cos(a) + 0.2f}, 1, 2000 + i));
        }
        engine::Runtime::StepFrames(3, kFrame);
        WeaponTypesContainer::EnsureContentLoaded();
        item.itemId = 99;
        item.itemName = weaponTemplate;
        item.template_ = weaponTemplate;
        item.damage = 1;
        item.attackSpeed = 60;
        ActorWeaponsManager& m = *owner->components->weaponsManager;
        WeaponSlot& slot = *m.weaponSlots()[1];
        // The weapon goes into slot 1, and the same index is selected below. Two more frames then
        // pass with it in hand before the characters are frozen.
        slot.SetWeaponPrimary(m.CreateWeapon(&item, WeaponHand::Primary));
        slot.SetWeaponPrimaryId(item.itemId);
        m.SelectWeaponSlot(1);
        engine::Runtime::StepFrames(2, kFrame);
        // Only the queries are measured: the characters stand still.
        for (const auto& a : targets) Freeze(*a);
        Freeze(*owner);
        // Has to come last: the copies are taken once and do not follow later movement of the
        // engine's boxes.
        Mirror();
    }
    // The destructor body runs before the members are destroyed, so the engine world is reset
    // while item still exists.
    ~Arena() { engine::Runtime::Reset(); }

    static ActorData* Spawn(const Vector3& at, int team, int player) {
        auto t = engine::Resources::LoadOrThrow("ActorBot");
        // Turns the character toward the origin. The small z offset matters for the owner, who
        // stands at the origin itself: without it the direction would be zero, with it he faces
        // +z, toward the targets.
        auto* go = engine::Instantiate(
            *t, at, Quaternion::LookRotation(Vector3(0, 0, 0) - at + Vector3(0, 0, 1e-3f)));
        auto* data = go->GetComponent<ActorData>();
        data->SetPlayerId(player);
        data->teamId = team;
        return data;
    }
    // Switches off the animator and the actor component, if present, so that neither moves the hit
    // boxes between iterations. The objects and their colliders stay active and can still be hit.
    static void Freeze(ActorData& a) {
        if (auto* anim = a.components->animator.TryGet()) anim->SetEnabled(false);
        if (auto* root = a.actor.TryGet()) root->SetEnabled(false);
    }
    void Mirror() {
        for (engine::BoxCollider* box : engine::FindObjectsOfType<engine::BoxCollider>()) {
            const int layer = box->gameObject()->layer();
            // Copies enabled boxes on layers 0 and 15 and leaves out the rest, so the Bullet world
            // is not slowed by shapes this comparison does not use.
            if (!box->enabled() || (layer != 0 && layer != 15)) continue;
            const engine::Transform& t = *box->transform();
            // btBoxShape takes half extents: an unscaled wall of 1.5 x 2 x 0.3 becomes 0.75 x 1 x
            // 0.15. The scale is applied here because a Bullet transform carries only rotation and
            // position.
            const Vector3 half = engine::Vector3::Scale(box->size(), t.lossyScale()) * 0.5f;
            auto shape = std::make_unique<btBoxShape>(Bt(half));
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(shape.get());
            const Quaternion r = t.rotation();
            // The collider's centre may be offset from its object, so it is taken through
            // TransformPoint instead of using the object's position.
            obj->setWorldTransform(
                btTransform(btQuaternion(r.x, r.y, r.z, r.w), Bt(t.TransformPoint(box->center()))));
            // The layer number becomes a group bit, layer 15 being 1 << 15, so the engine's layer
            // masks can be used unchanged as Bullet filter masks. The -1 lets the object meet
            // queries of any group.
            world.addCollisionObject(obj.get(), 1 << layer, -1);
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(obj));
        }
        world.updateAabbs();
    }
    // Counts the hits along the segment instead of stopping at the nearest: a ray through two
    // boxes returns 2.
    int RawRay(const Vector3& from, const Vector3& to) {
        btCollisionWorld::AllHitsRayResultCallback cb(Bt(from), Bt(to));
        cb.m_collisionFilterMask = GameConstants::WALLS_HITBOXES_BARRIERS_LAYERS;
        world.rayTest(Bt(from), Bt(to), cb);
        return cb.m_collisionObjects.size();
    }
    // Tells whether a capsule along the segment touches anything. The callback only raises a flag,
    // and contact points are not kept. The two ends must differ, as the direction between them
    // sets the rotation.
    bool RawCapsule(const Vector3& from, const Vector3& to, float radius) {
        struct Any : btCollisionWorld::ContactResultCallback {
            bool hit = false;
            btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                hit = true;
                return 0;
            }
        } cb;
        const float length = (to - from).magnitude();
        // The height of a Bullet capsule is the distance between its cap centres, so the caps
        // reach radius beyond both ends. It lies along z and is centred on its origin, hence the
        // look rotation and the midpoint below.
        btCapsuleShapeZ capsule(radius, length);
        btCollisionObject probe;
        probe.setCollisionShape(&capsule);
        const Quaternion r = Quaternion::LookRotation(to - from);
        probe.setWorldTransform(btTransform(btQuaternion(r.x, r.y, r.z, r.w), Bt((from + to) * 0.5f)));
        cb.m_collisionFilterMask = GameConstants::WALLS_HITBOXES_BARRIERS_LAYERS;
        world.contactTest(&probe, cb);
        return cb.hit;
    }
};

// Nine blade rays between two poses 90 degrees apart, as the advanced weapon casts them in one frame.
void BM_AdvancedSweepNineSamples(benchmark::State& state) {
    Arena arena("Weapon_Greatsword");
    auto& sword =
        *dynamic_cast<WeaponMeleeAdvanced*>(arena.owner->components->weaponsManager->primaryWeapon());
    sword.damageCoefficient = 1;
    sword.BeginShot();
    bool left = false;
    int samples = 0;
    const long long before = benchsupport::Allocations();
    for (auto _ : state) {
        // The hilt swings to the other side in each iteration, so a sweep always has the 90
        // degrees from the previous pose to cover. With an unchanged pose there would be nothing
        // to sweep.
        left = !left;
        sword.hiltTransform->SetLocalEulerAngles({0, left ? -45.0f : 45.0f, 0});
        // Hits are reset before the sweep so that targets met in one iteration do not change the
        // work of the next.
        sword.advancedBullet->ResetHits();
        sword.Sweep();
        samples = sword.lastSampleCount();
    }
    state.counters["samples"] = samples;
    state.counters["allocs/iter"] =
        static_cast<double>(benchsupport::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AdvancedSweepNineSamples)->Unit(benchmark::kMicrosecond);

void BM_RawBulletNineBladeRays(benchmark::State& state) {
    Arena arena("Weapon_Greatsword");
    auto& sword =
        *dynamic_cast<WeaponMeleeAdvanced*>(arena.owner->components->weaponsManager->primaryWeapon());
    const Vector3 hilt = sword.hiltTransform->position();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int n = 0; n < 9; ++n) {
            // Degrees to radians, with 0 along +z: n = 0 is -45 degrees and n = 4 is -5.
            const float yaw = (-45.0f + 10.0f * static_cast<float>(n)) * 0.017453292f;
            hits += arena.RawRay(hilt, hilt + Vector3(std::sin(yaw), 0, std::cos(yaw)) * sword.rayLength);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_RawBulletNineBladeRays)->Unit(benchmark::kMicrosecond);

// A whole 90-degree piercing fan with no blade time: 10 rays over three frames (4, 5 and 1),
// with the frames of the frozen arena measured alone below.
void BM_PiercingFanNinetyDegrees(benchmark::State& state) {
    Arena arena("Weapon_IronSword");
    auto& sword = *dynamic_cast<WeaponMeleeRayFan*>(arena.owner->components->weaponsManager->primaryWeapon());
    BulletMeleeRayFan& fan = *sword.rayFanBullet;
    // The same characters are struck in every iteration, so damage is kept out of the run.
    fan.applyDamageToTarget = false;
    ComponentFinder* finder = arena.owner->components.Get();
    const Vector3 origin = finder->centerPoint->position();
    for (auto _ : state) {
        // Strike and the two steps after it make up the three frames of the fan. The steps also
        // run the rest of the arena, and that share is what BM_FrozenArenaTwoFrames measures.
        fan.Strike(finder, origin, false, true, 0, 90, 2.6f, 0);
        engine::Runtime::Step(kFrame);
        engine::Runtime::Step(kFrame);
    }
    state.counters["rays"] = fan.raysCast();
    state.counters["capsules"] = fan.capsuleTests();
}
BENCHMARK(BM_PiercingFanNinetyDegrees)->Unit(benchmark::kMicrosecond);

// Uses the same weapon and the same two steps as the fan benchmark, without a strike. Subtracting
// this time from the fan's leaves the cost of the fan itself, so the two have to change together.
void BM_FrozenArenaTwoFrames(benchmark::State& state) {
    Arena arena("Weapon_IronSword");
    for (auto _ : state) {
        engine::Runtime::Step(kFrame);
        engine::Runtime::Step(kFrame);
    }
}
BENCHMARK(BM_FrozenArenaTwoFrames)->Unit(benchmark::kMicrosecond);

void BM_RawBulletPiercingFan(benchmark::State& state) {
    Arena arena("Weapon_IronSword");
    ComponentFinder* finder = arena.owner->components.Get();
    const Vector3 origin = finder->centerPoint->position();
    // 2.6 * sin(10 degrees) is about 0.45.
    const float radius = 2.6f * std::sin(10 * 0.017453292f);
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int i = 0; i < 10; ++i) {
            const float yaw = (-45.0f + 9.0f * static_cast<float>(i)) * 0.017453292f;
            const Vector3 tip = origin + Vector3(std::sin(yaw), 0, std::cos(yaw)) * 2.6f;
            // The ray is cast only where the capsule touched something, so an empty direction
            // costs one capsule test and no ray.
            if (arena.RawCapsule(origin, tip, radius)) hits += arena.RawRay(origin, tip);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_RawBulletPiercingFan)->Unit(benchmark::kMicrosecond);

}  // namespace
