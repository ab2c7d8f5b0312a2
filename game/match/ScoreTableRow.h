#pragma once
// One row of the score table: place, level label, name, score, kills and deaths; the local
// player's row is highlighted, and other humans' rows can be selected. A peer's name is shown
// as itself (escaped for rich text) and cut to 24 code points.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class Image;
class Text;
class Button;
class Transform;
}  // namespace engine

namespace VDR {

class ScoreTableRow : public engine::Behaviour {
public:
    static constexpr std::size_t kMaxNameCodePoints = 24;

    engine::Ref<engine::Transform> rectTransform;
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Text> positionText, rankText, nameText, killsText, deathsText, scoreText;
    engine::Ref<engine::Button> scoreRowButton;
    int shownLevel = -1;
    int playerId = 0;

    void UpdateScoreRow(bool isLocal, bool isBot, int playerId, const std::string& place,
                        const std::string& name, const std::string& score, const std::string& kills,
                        const std::string& deaths, int level);
    // The interface click of the score board's buttons.
    static void PlayClick();
    // The name as the row shows it.
    static std::string ShownName(const std::string& name);
};

}  // namespace VDR
