/*
 * Turns the object each frame in proportion to the frame's length: at 180, a 0.02 second frame
 * adds 3.6 degrees.
 */
#include "game/ui/framework/LoadingAnimator.h"

#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"

void LoadingAnimator::Update() {
    myTransform->Rotate(engine::Vector3(0, 0, speed * engine::Time::deltaTime()));
}

VDR_COMPONENT(LoadingAnimator, speed);
VDR_FIELD_RANGE(LoadingAnimator, speed, -36000, 36000);
