#include "game/ui/framework/ScoreBoardHold.h"

#include "game/match/Director.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/Fields.h"
#include "platform/engine/input/Input.h"

namespace VDR {

void ScoreBoardHold::Update() {
    engine::GameObject* shown = board.TryGet();
    if (!shown) return;
    const bool held = !GameCamera::spectating && engine::Input::GetKey(key);
    const Director* director = Director::Instance();
    const bool want = held || (director && director->gameOverHandled);
    // Opening it refills its rows; it is left alone while nothing changes.
    if (shown->activeSelf() != want) shown->SetActive(want);
}

VDR_COMPONENT(ScoreBoardHold, board);

}  // namespace VDR
