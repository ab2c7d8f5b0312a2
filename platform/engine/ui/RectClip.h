#pragma once
// Cuts what its subtree draws to its own rect: a window onto a larger picture (a radar's map that
// moves and turns under its frame). Presses outside the rect do not reach what it cuts away.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

class RectClip : public Behaviour {
public:
    // The screen box (lowest corner, highest corner) that `go` is drawn within: the nearest
    // enabled clip over it, its own included; false when none cuts it.
    static bool ClipOf(const GameObject* go, Vector2& low, Vector2& high);
};

}  // namespace engine
