/*
 * Forwards pool calls to the static functions of ObjectPool as free functions, keeping no state of
 * its own, so the rules for registering, spawning and recycling are the ones ObjectPool applies.
 */
#pragma once
// The forms of the object pool that the rest of the game calls.
#include <type_traits>

#include "game/core/ObjectPool.h"

namespace VDR::ObjectPoolExtensions {

// Registers the template without making copies; the first spawn makes one.
inline void CreatePool(const PoolTemplate& t) {
    ObjectPool::CreatePool(t, 0);
}
inline void CreatePool(const PoolTemplate& t, int count) {
    ObjectPool::CreatePool(t, count);
}

inline engine::GameObject* Spawn(const PoolTemplate& t) {
    return ObjectPool::Spawn(t);
}
inline engine::GameObject* Spawn(const PoolTemplate& t, engine::Transform* parent) {
    return ObjectPool::Spawn(t, parent);
}
inline engine::GameObject* Spawn(const PoolTemplate& t, const engine::Vector3& position) {
    return ObjectPool::Spawn(t, position);
}
inline engine::GameObject* Spawn(const PoolTemplate& t, const engine::Vector3& position,
                                 const engine::Quaternion& rotation) {
    return ObjectPool::Spawn(t, position, rotation);
}
// The component must not be null, as its object is read to find the template. The result is null
// when no copy could be made or the copy has no such component.
template <class T>
requires std::is_base_of_v<engine::Component, T> T* Spawn(T* templateComponent, engine::Transform* parent) {
    return ObjectPool::Spawn(templateComponent, parent);
}

inline void Recycle(engine::GameObject* instance) {
    ObjectPool::Recycle(instance);
}
inline void Recycle(engine::Component* instance) {
    ObjectPool::Recycle(instance);
}

}  // namespace VDR::ObjectPoolExtensions
