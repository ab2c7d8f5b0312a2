#pragma once
// Reusable scene objects: for every registered template a first-in first-out list of idle copies.
// Spawning hands out an idle copy or makes a new one; recycling takes it back, and destroys what
// did not come from a pool. One pool per loaded scene; every operation is static.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "game/core/PoolTemplate.h"
#include "game/core/RingQueue.h"
#include "platform/engine/Component.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

enum class StartupPoolTiming : std::int32_t { WhenCreated = 0, WhenStarted = 1, OnRequest = 2 };

struct StartupPool {
    std::int32_t size = 0;
    engine::TemplateRef poolTemplate;
};
VDR_STRUCT(StartupPool, size, poolTemplate);

class ObjectPool : public engine::Behaviour {
public:
    using GameObject = engine::GameObject;
    using Transform = engine::Transform;
    using Vector3 = engine::Vector3;
    using Quaternion = engine::Quaternion;

    StartupPoolTiming startupPoolTiming = StartupPoolTiming::WhenCreated;
    std::vector<StartupPool> startupPools;

    // The current pool, found in the scene or made there (not kept across scene loads).
    static ObjectPool* Instance();

    // Registers the template and makes `count` inactive idle copies. An existing pool is never
    // topped up; an empty template does nothing.
    static void CreatePool(const PoolTemplate& t, int count);
    static void CreateStartupPools();

    // Position and rotation are local to the parent (world values without one).
    static GameObject* Spawn(const PoolTemplate& t, Transform* parent, const Vector3& position,
                             const Quaternion& rotation);
    static GameObject* Spawn(const PoolTemplate& t) {
        return Spawn(t, nullptr, Vector3::zero, Quaternion::identity);
    }
    static GameObject* Spawn(const PoolTemplate& t, Transform* parent) {
        return Spawn(t, parent, Vector3::zero, Quaternion::identity);
    }
    static GameObject* Spawn(const PoolTemplate& t, const Vector3& position) {
        return Spawn(t, nullptr, position, Quaternion::identity);
    }
    static GameObject* Spawn(const PoolTemplate& t, const Vector3& position, const Quaternion& rotation) {
        return Spawn(t, nullptr, position, rotation);
    }
    static GameObject* Spawn(const PoolTemplate& t, Transform* parent, const Vector3& position) {
        return Spawn(t, parent, position, Quaternion::identity);
    }
    // Component forms: spawn the component's object and return the copy's component of that kind.
    template <class T>
    requires std::is_base_of_v<engine::Component, T>
    static T* Spawn(T* templateComponent, Transform* parent, const Vector3& position,
                    const Quaternion& rotation) {
        GameObject* go = Spawn(PoolTemplate(templateComponent->gameObject()), parent, position, rotation);
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <class T>
    requires std::is_base_of_v<engine::Component, T>
    static T* Spawn(T* templateComponent, Transform* parent = nullptr) {
        return Spawn(templateComponent, parent, Vector3::zero, Quaternion::identity);
    }

    // Back to its template's idle list; an object the pool does not know is destroyed. Never fails.
    static void Recycle(GameObject* instance);
    static void Recycle(engine::Component* instance) {
        if (instance) Recycle(instance->gameObject());
    }
    // Into the given template's idle list (destroyed when that template is not registered).
    static void Recycle(GameObject* instance, const PoolTemplate& t);
    static void RecycleAll(const PoolTemplate& t);
    // Destroys the idle copies and unregisters the template; live copies stay live.
    static void DestroyPooled(const PoolTemplate& t);
    static void DestroyAll(const PoolTemplate& t);
    // Destroys every idle copy, template by template in the order they were registered; the
    // registrations stay.
    static void DestroyAllPooled();

    static int CountPooled(const PoolTemplate& t);
    static int CountSpawned(const PoolTemplate& t);
    static int CountAllPooled();
    static bool IsSpawned(const GameObject* instance);
    static bool IsRegistered(const PoolTemplate& t);
    // Idle copies front first, live copies in the order they were handed out.
    static void GetPooled(const PoolTemplate& t, std::vector<GameObject*>& list, bool append);
    static void GetSpawned(const PoolTemplate& t, std::vector<GameObject*>& list, bool append);
    static std::vector<GameObject*> GetPooled(const PoolTemplate& t);
    static std::vector<GameObject*> GetSpawned(const PoolTemplate& t);

    void Awake() override;
    void Start() override;

private:
    struct Live {
        engine::Ref<GameObject> instance;
        PoolTemplate source;
        std::uint64_t order;
    };

    // Under the parent: user-interface rectangles keep their local layout, anything else its
    // world placement.
    static void Reparent(GameObject* go, Transform* parent);
    void AddIdle(RingQueue<engine::Ref<GameObject>>& idle, GameObject* go);
    void LiveOf(const PoolTemplate& t, std::vector<Live*>& out);

    std::unordered_map<PoolTemplate, RingQueue<engine::Ref<GameObject>>> idleInstances_;
    // The registered templates in the order they were registered: the map's order follows
    // addresses, which differ from run to run, and what is destroyed together must go in one order.
    std::vector<PoolTemplate> registered_;
    std::unordered_map<const void*, Live> liveInstances_;
    // Map nodes of recycled instances, reused for the next spawns so steady use allocates nothing.
    std::vector<std::unordered_map<const void*, Live>::node_type> spareLiveNodes_;
    void MarkLive(GameObject* go, Live live);
    // A new copy's room in the live index, its idle list and its particle systems, taken as it is
    // made: a copy spawned or recycled later in play then allocates nothing.
    void KeepRoomFor(GameObject* copy, RingQueue<engine::Ref<GameObject>>& idle, std::size_t copiesOfItsPool);
    std::size_t copies_ = 0;
    void ForgetLive(std::unordered_map<const void*, Live>::iterator it);
    std::uint64_t nextOrder_ = 0;
    bool startupPoolsCreated_ = false;
};

}  // namespace VDR
