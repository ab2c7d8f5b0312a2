#pragma once
// The HUD's ammunition counter: the local player's current weapon's count beside an
// ammunition-type icon, both in a warning colour when it is empty. The weapons drive it.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Color.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace VDR {

class WeaponStateVisualizer : public engine::Behaviour {
public:
    engine::Ref<engine::Text> ammoText;
    engine::Ref<engine::Image> ammoTypeIcon;
    engine::Color colorRegular{0, 0, 0, 0};
    engine::Color colorEmpty{0, 0, 0, 0};

    // The indicator from its start until it is destroyed; no scene search.
    static WeaponStateVisualizer* Instance();
    static void SetAmmo(std::int32_t ammo);
    static void ShowIndicator(bool show);

    void Start() override;
    void OnDestroy() override;
};

}  // namespace VDR
