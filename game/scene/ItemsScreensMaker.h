#pragma once
// Item icons: lines up the item objects in front of the recording camera and has the recorder take
// one picture of each object alone, named after it with "Sprite" for "Prefab".
#include <vector>

#include "game/scene/DeveloperTools.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace VDR {

class ItemsScreensMaker : public engine::Behaviour {
public:
    using Position = IconPosition;

    bool autoMoveObjects = false;
    float offsetWidthMultiplyer = 4;
    float offset = 0;
    Position position = Position::Middle;
    std::vector<engine::Ref<engine::GameObject>> prefabs;  // all under one parent
    float scaleFactor = 0;

    // A picture named "scr".
    void CreateScreenshot();
    // Run-time only: the capture routine has shown every object.
    bool finished() const { return finished_; }

    void Start() override;

private:
    void LayOut(engine::GameObject& item);
    engine::Coroutine CaptureAll();
    bool finished_ = false;
};

}  // namespace VDR
