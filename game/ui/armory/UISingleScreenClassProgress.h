#pragma once
// How far one class has come: its name and level, the current and next level, the experience bar
// and the level offers that buy a level with in-game currency. It redraws on every experience
// change of the shown class while it is enabled.
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/ui/framework/UISingleScreenBase.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Color.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace VDR {

class ClassProgressButton;
class ClassSelectButton;

class UISingleScreenClassProgress : public UISingleScreenBase {
public:
    std::vector<engine::Ref<ClassSelectButton>> classSelectButtons;
    std::vector<engine::Ref<ClassProgressButton>> classProgressButtons;
    engine::Ref<engine::Text> classNameText, expBarText, currentLevelText, nextLevelText;  // optional
    engine::Ref<engine::Image> expBarImage;                                                // optional
    engine::Ref<engine::Image> backgroundImage;
    bool singleClassMode = false;
    engine::Color targetBackgroundColor{0, 0, 0, 0};
    std::int32_t selectedClassId = 0;

    void SelectClass(std::int32_t classId);
    void Refresh(int classId, int experience);
    // A level of the shown class for currency. Refused before paying: a text that is no whole
    // number, a negative price, a level already reached or beyond the last.
    void BuyLevel(std::string_view levelText, std::string_view priceText);

    void ActionsOnAwake() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void Update() override;
};

}  // namespace VDR
