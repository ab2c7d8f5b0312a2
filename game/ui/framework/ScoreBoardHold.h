#pragma once
// Holds the match's score board open while its key is down, and from game over on; a watched
// match's Tab moves the camera instead.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/input/KeyCode.h"

namespace VDR {

class ScoreBoardHold : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> board;
    engine::KeyCode key = engine::KeyCode::Tab;

    void Update() override;
};

}  // namespace VDR
