#pragma once
// Secondary motion of hair and cloth: each bone of the chain trails its rest pose under gravity
// and springs back. Switched on and off as a whole; the game only toggles it and sets gravity.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class SpringBone : public Behaviour {
public:
    std::vector<Ref<Transform>> bones;
    Vector3 gravity{0, -1, 0};
    float stiffness = 0.5f;  // 0 limp, 1 rigid
    float maxSag = 0.1f;     // metres a bone may hang away from its rest position

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    // Rest local positions, taken at start; the bones go back to them when switched off.
    std::vector<Vector3> rest_;
    std::vector<Vector3> sag_;
};

}  // namespace engine
