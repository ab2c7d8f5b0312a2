/*
 * Keeps scene objects for reuse in two indexes: idle copies queued per template, and live copies
 * keyed by object identity. Spawning takes the front idle copy, or makes one, and lists it as
 * live; recycling uses the live entry to find the queue the object returns to. The static calls
 * reach both indexes through Instance(), so they share one current pool. A template has to be
 * registered with CreatePool before its copies are tracked. Room for a copy's live entry and queue
 * slot is taken when the copy is made.
 */
#include "game/core/ObjectPool.h"

#include <algorithm>

#include "game/core/Singleton.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/ui/RectTransform.h"

namespace VDR {

using engine::GameObject;
using engine::Ref;

namespace {
struct Statics {
    Ref<ObjectPool> current;
    std::vector<GameObject*> scratch;  // the bulk operations' list, emptied after each use
};
// Built on the first call, so code running during static initialisation can reach it in whatever
// order the statics are set up.
Statics& S() {
    static Statics s;
    return s;
}
const bool kResetRegistered = engine::Runtime::OnReset([] { S() = Statics{}; });

// The key of liveInstances_. Lookups and insertions must both use it, or a live copy would not be
// found again.
const void* IdentityOf(const GameObject* go) {
    return go->lifeBlock();
}
}  // namespace

ObjectPool* ObjectPool::Instance() {
    if (ObjectPool* p = FindSingleton(S().current)) return p;
    GameObject* go = GameObject::Create("ObjectPool");
    go->transform()->SetLocalPosition(Vector3::zero);
    go->transform()->SetLocalRotation(Quaternion::identity);
    go->transform()->SetLocalScale(Vector3::one);
    S().current = go->AddComponent<ObjectPool>();
    return S().current.Get();
}

// The pool makes itself current first, because CreateStartupPools works through Instance(). With
// OnRequest neither Awake nor Start makes the pools; a caller has to.
void ObjectPool::Awake() {
    S().current = this;
    if (startupPoolTiming == StartupPoolTiming::WhenCreated) CreateStartupPools();
}

void ObjectPool::Start() {
    if (startupPoolTiming == StartupPoolTiming::WhenStarted) CreateStartupPools();
}

void ObjectPool::CreateStartupPools() {
    ObjectPool* p = Instance();
    if (p->startupPoolsCreated_) return;
    // Set before any copy is made, so a nested call returns at once.
    p->startupPoolsCreated_ = true;
    // Copied: making copies may run code that touches the pool.
    const std::vector<StartupPool> pools = p->startupPools;
    for (const StartupPool& sp : pools) CreatePool(sp.poolTemplate, sp.size);
}

void ObjectPool::Reparent(GameObject* go, Transform* parent) {
    const bool ui = dynamic_cast<engine::RectTransform*>(go->transform()) != nullptr;
    go->transform()->SetParent(parent, !ui);
}

void ObjectPool::AddIdle(RingQueue<Ref<GameObject>>& idle, GameObject* go) {
    Reparent(go, transform());
    go->SetActive(false);
    // Listed last, when it is already inactive and under the pool, so a spawn made by code that
    // runs on deactivation cannot be handed a copy still being put away.
    idle.emplace_back(go);
}

void ObjectPool::CreatePool(const PoolTemplate& t, int count) {
    if (t.empty()) return;
    ObjectPool* p = Instance();
    if (p->idleInstances_.contains(t)) return;
    auto& idle = p->idleInstances_[t];
    // registered_ and idleInstances_ gain and lose a template together, and DestroyAllPooled
    // relies on it. A count of 0 still registers the template; its first spawn then makes the
    // first copy.
    p->registered_.push_back(t);
    if (count < 1) return;
    // Copies are made under an inactive holder, so none of their activation logic runs before they
    // are spawned; the template itself is never touched.
    GameObject* holder = GameObject::Create("(pool holder)");
    holder->SetActive(false);
    // Watched through a Ref, so the loop stops if the pool is destroyed between copies.
    Ref<ObjectPool> self(p);
    for (int made = 0; made < count && self; ++made) {
        GameObject* copy = t.Copy(holder->transform());
        if (!copy) break;  // the template is gone or broken: the error is logged
        // Switched off while still under the holder: a copy left active would wake up on moving
        // under an active pool.
        copy->SetActive(false);
        self->KeepRoomFor(copy, idle, static_cast<std::size_t>(made) + 1);
        self->AddIdle(idle, copy);
    }
    engine::DestroyImmediate(holder);
}

GameObject* ObjectPool::Spawn(const PoolTemplate& t, Transform* parent, const Vector3& position,
                              const Quaternion& rotation) {
    ObjectPool* p = Instance();
    auto place = [&](GameObject* go) {
        Reparent(go, parent);
        go->transform()->SetLocalPosition(position);
        go->transform()->SetLocalRotation(rotation);
    };
    // Without a registered pool the caller gets a plain copy that is not tracked, which Recycle
    // later destroys.
    auto it = p->idleInstances_.find(t);
    if (it == p->idleInstances_.end()) {
        GameObject* copy = t.Copy();
        if (copy) place(copy);
        return copy;
    }
    auto& idle = it->second;
    while (!idle.empty()) {
        Ref<GameObject> entry = std::move(idle.front());
        idle.pop_front();
        GameObject* go = entry.TryGet();
        if (!go) continue;  // destroyed by other code while idle
        // Placement and the live entry come before activation, so code that runs as the object
        // switches on sees its final position and finds it listed as spawned.
        place(go);
        p->MarkLive(go, Live{entry, t, p->nextOrder_++});
        go->SetActive(true);
        return go;
    }
    GameObject* copy = t.Copy();
    if (!copy) return nullptr;
    // The queue is empty here, so the pool's copies are the live ones plus this one. With 2 live,
    // room for 3 is asked, and a queue of 2 slots doubles to 4.
    p->KeepRoomFor(copy, idle, static_cast<std::size_t>(CountSpawned(t)) + 1);
    place(copy);
    p->MarkLive(copy, Live{Ref<GameObject>(copy), t, p->nextOrder_++});
    return copy;
}

void ObjectPool::MarkLive(GameObject* go, Live live) {
    const void* key = IdentityOf(go);
    // An object already listed has its entry replaced, so it never has two.
    if (auto it = liveInstances_.find(key); it != liveInstances_.end()) {
        it->second = std::move(live);
        return;
    }
    if (spareLiveNodes_.empty()) {
        liveInstances_.emplace(key, std::move(live));
        return;
    }
    // A node taken out of a map may have its key changed, so a spare one is relabelled and put
    // back without an allocation.
    auto node = std::move(spareLiveNodes_.back());
    spareLiveNodes_.pop_back();
    node.key() = key;
    node.mapped() = std::move(live);
    liveInstances_.insert(std::move(node));
}

// Keeps one map node per copy, either in liveInstances_ or among the spares. copies_ counts copies
// made and never goes down, so the index and the spare list have room for all of them at once. The
// spare list at least doubles when it grows: from 4 slots, a fifth copy takes it to 8.
void ObjectPool::KeepRoomFor(GameObject* copy, RingQueue<Ref<GameObject>>& idle,
                             std::size_t copiesOfItsPool) {
    ++copies_;
    liveInstances_.reserve(copies_);
    if (spareLiveNodes_.capacity() < copies_)
        spareLiveNodes_.reserve(std::max(copies_, 2 * spareLiveNodes_.capacity()));
    idle.reserve(copiesOfItsPool);
    // Its effects come in when it is spawned, or later (a child switched on in flight).
    copy->ForEachComponentInChildren<engine::ParticleSystem>(
        [](engine::ParticleSystem* ps) { ps->KeepRoom(); }, true);
    const void* key = IdentityOf(copy);
    // A node can only be had from a map, so an empty entry is inserted and extracted at once;
    // MarkLive fills it later.
    if (!liveInstances_.contains(key))
        spareLiveNodes_.push_back(liveInstances_.extract(liveInstances_.emplace(key, Live{}).first));
}

void ObjectPool::ForgetLive(std::unordered_map<const void*, Live>::iterator it) {
    auto node = liveInstances_.extract(it);
    node.mapped() = Live{};  // holds nothing alive while spare
    spareLiveNodes_.push_back(std::move(node));
}

void ObjectPool::Recycle(GameObject* instance) {
    if (!instance) return;
    ObjectPool* p = Instance();
    auto it = p->liveInstances_.find(IdentityOf(instance));
    if (it == p->liveInstances_.end()) {
        // A second recycle of a copy already back in its pool: it stays there.
        if (!instance->activeSelf())
            for (const auto& [t, idle] : p->idleInstances_)
                for (const auto& ref : idle)
                    if (ref.TryGet() == instance) return;
        engine::Destroy(instance);
        return;
    }
    // Copied out, because ForgetLive clears the entry and leaves the iterator unusable.
    const PoolTemplate source = it->second.source;
    p->ForgetLive(it);
    auto idle = p->idleInstances_.find(source);
    if (idle == p->idleInstances_.end()) {
        engine::Destroy(instance);  // its pool was destroyed while it was live
        return;
    }
    p->AddIdle(idle->second, instance);
}

// Uses the queue of the given template, whatever template the live entry names; that entry is
// dropped first, so the object is not both live and idle.
void ObjectPool::Recycle(GameObject* instance, const PoolTemplate& t) {
    if (!instance) return;
    ObjectPool* p = Instance();
    if (auto it = p->liveInstances_.find(IdentityOf(instance)); it != p->liveInstances_.end())
        p->ForgetLive(it);
    auto idle = p->idleInstances_.find(t);
    if (idle == p->idleInstances_.end()) {
        engine::Destroy(instance);
        return;
    }
    p->AddIdle(idle->second, instance);
}

// The map has no useful order, so entries are sorted by their spawn number. The pointers lead into
// the map and serve only until the next spawn or recycle.
void ObjectPool::LiveOf(const PoolTemplate& t, std::vector<Live*>& out) {
    for (auto& [id, live] : liveInstances_)
        if (live.source == t) out.push_back(&live);
    std::sort(out.begin(), out.end(), [](const Live* a, const Live* b) { return a->order < b->order; });
}

void ObjectPool::GetSpawned(const PoolTemplate& t, std::vector<GameObject*>& list, bool append) {
    if (!append) list.clear();
    std::vector<Live*> live;
    Instance()->LiveOf(t, live);
    for (Live* l : live)
        if (GameObject* go = l->instance.TryGet()) list.push_back(go);
}

void ObjectPool::GetPooled(const PoolTemplate& t, std::vector<GameObject*>& list, bool append) {
    if (!append) list.clear();
    ObjectPool* p = Instance();
    auto it = p->idleInstances_.find(t);
    if (it == p->idleInstances_.end()) return;
    for (const auto& ref : it->second)
        if (GameObject* go = ref.TryGet()) list.push_back(go);
}

std::vector<GameObject*> ObjectPool::GetPooled(const PoolTemplate& t) {
    std::vector<GameObject*> list;
    GetPooled(t, list, false);
    return list;
}

std::vector<GameObject*> ObjectPool::GetSpawned(const PoolTemplate& t) {
    std::vector<GameObject*> list;
    GetSpawned(t, list, false);
    return list;
}

void ObjectPool::RecycleAll(const PoolTemplate& t) {
    std::vector<GameObject*>& scratch = S().scratch;
    GetSpawned(t, scratch, false);
    // Recycling may run code that uses the scratch list again: walk a copy.
    const std::vector<GameObject*> batch = std::move(scratch);
    scratch.clear();
    // Recycling one object may destroy another in the batch; the Refs let such an object be
    // skipped.
    std::vector<Ref<GameObject>> refs(batch.begin(), batch.end());
    for (auto& r : refs)
        if (GameObject* go = r.TryGet()) Recycle(go);
}

void ObjectPool::DestroyPooled(const PoolTemplate& t) {
    ObjectPool* p = Instance();
    auto it = p->idleInstances_.find(t);
    if (it == p->idleInstances_.end()) return;
    // The queue is moved out and the template unregistered before anything is destroyed. Live
    // copies recycled later find no pool and are destroyed then.
    RingQueue<Ref<GameObject>> idle = std::move(it->second);
    p->idleInstances_.erase(it);
    std::erase(p->registered_, t);
    for (auto& r : idle) engine::Destroy(r);
}

// Live copies join the idle queue first, so one pass then destroys both kinds.
void ObjectPool::DestroyAll(const PoolTemplate& t) {
    RecycleAll(t);
    DestroyPooled(t);
}

void ObjectPool::DestroyAllPooled() {
    ObjectPool* p = Instance();
    for (const PoolTemplate& t : p->registered_) {
        // Finds an existing queue and adds none, since each registered template has one.
        auto& idle = p->idleInstances_[t];
        for (auto& r : idle) engine::Destroy(r);
        idle.clear();
    }
}

// Counts queue entries, including idle copies that other code destroyed and no spawn has dropped
// yet; GetPooled leaves those out.
int ObjectPool::CountPooled(const PoolTemplate& t) {
    ObjectPool* p = Instance();
    auto it = p->idleInstances_.find(t);
    return it == p->idleInstances_.end() ? 0 : static_cast<int>(it->second.size());
}

// Walks the whole live index, so the cost grows with the live copies of all templates together.
int ObjectPool::CountSpawned(const PoolTemplate& t) {
    int n = 0;
    for (const auto& [id, live] : Instance()->liveInstances_) n += live.source == t;
    return n;
}

int ObjectPool::CountAllPooled() {
    int n = 0;
    for (const auto& [t, idle] : Instance()->idleInstances_) n += static_cast<int>(idle.size());
    return n;
}

bool ObjectPool::IsSpawned(const GameObject* instance) {
    return instance && Instance()->liveInstances_.contains(IdentityOf(instance));
}

bool ObjectPool::IsRegistered(const PoolTemplate& t) {
    return Instance()->idleInstances_.contains(t);
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(ObjectPool, startupPoolTiming, startupPools);
// The range matches the three StartupPoolTiming values.
VDR_FIELD_RANGE(ObjectPool, startupPoolTiming, 0, 2);
VDR_FIELD_RANGE(StartupPool, size, 0, 1000);

}  // namespace VDR
