#pragma once
// Makes the capture points' screen icons from its template and ticks every live one once a frame.
// Icons remove themselves; the next tick drops them from the list.
#include <string>
#include <vector>

#include "game/core/IUpdatable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Color.h"

namespace engine {
class Transform;
}

namespace VDR {

class DominationIcon;

class DominationIconsManager : public engine::Behaviour, public IUpdatable {
public:
    engine::TemplateRef iconTemplate;
    std::vector<engine::Ref<DominationIcon>> iconsList;
    engine::Ref<DominationIcon> currentIcon;

    // The stored manager, else the scene's (stored; possibly none).
    static DominationIconsManager* Instance();
    // None, and nothing made, without a manager in the scene.
    static DominationIcon* CreateIcon(engine::Transform* target, const engine::Color& colour,
                                      const std::string& name);

    DominationIcon* SpawnIcon(engine::Transform* target, const engine::Color& colour,
                              const std::string& name);
    void Tick() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace VDR
