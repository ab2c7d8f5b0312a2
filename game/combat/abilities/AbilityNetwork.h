#pragma once
// What an ability sends through its caster's network agent, for the kinds that make their own
// bullets: the spawn message the copies replay, and a networked bullet every client makes from its
// record. Both do nothing without an agent.
#include <cstdint>

#include "platform/engine/Template.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/net/wire/Value.h"

namespace engine {
class GameObject;
}

namespace VDR {

class Ability;

namespace abilitynet {

void SendSpawn(const Ability& ability, const engine::Vector3& position, const engine::Quaternion& rotation,
               std::int32_t targetActorId);
engine::GameObject* Instantiate(const Ability& ability, const engine::TemplateRef& prefab,
                                const engine::Vector3& position, const engine::Quaternion& rotation,
                                const net::ValueArray& record);

}  // namespace abilitynet
}  // namespace VDR
