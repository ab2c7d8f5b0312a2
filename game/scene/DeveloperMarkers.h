#pragma once
// Components the developers leave on objects of their tool scenes as labels: no fields, and
// nothing at run time.
#include "platform/engine/Component.h"

namespace VDR {

class PrefabsDemoScenePlacer : public engine::Behaviour {};
class RandomPrefabPlacer : public engine::Behaviour {};
class ScriptableObjectMBHelper : public engine::Behaviour {
public:
    void Start() override {}
    void Update() override {}
};
class ScriptableobjectModifyer : public engine::Behaviour {};

}  // namespace VDR
