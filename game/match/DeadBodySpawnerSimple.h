#pragma once
// One ready-made body from a template, at the model's pose, moving off with the character's
// velocity and the last hit's push. A body without a lifetime of its own gets one of 5 s, so
// bodies never pile up. One body per spawner.
#include "game/match/DeadBodySpawner.h"
#include "platform/engine/Template.h"

namespace VDR {

class DeadBodySpawnerSimple : public DeadBodySpawner {
public:
    static constexpr float kBodyLifeTime = 5.0f;

    engine::TemplateRef deadBodyTemplate;

    void SpawnDeadBody(const engine::Vector3& force) override;

protected:
    void ListMissing(std::vector<std::string>& missing) const override;
};

}  // namespace VDR
