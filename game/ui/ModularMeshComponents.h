#pragma once
// Marker components that character models may carry; they hold nothing and do nothing.
#include "platform/engine/Component.h"

namespace VDR {

class MeshApplyer : public engine::Component {};
class ModularActorMeshManager : public engine::Component {};

}  // namespace VDR
