#pragma once
// Turns the menu's selected character dummy about its vertical axis by a drag across the screen,
// and turns dummies the armory leaves back to their rest angle.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/EventData.h"

namespace VDR {

class ObjectTouchRotator : public engine::Behaviour,
                           public engine::IPointerDownHandler,
                           public engine::IDragHandler {
public:
    static constexpr float kDegreesPerScreen = 300;
    // A reset ends once the dummy is this close to its rest angle.
    static constexpr float kRestToleranceDegrees = 0.5f;

    engine::Ref<engine::Transform> targetDummy;
    float rotationRate = 0;
    engine::Ref<engine::Transform> previousDummy;
    bool touchSupported = false;
    float startX = 0;
    float delta = 0;
    float originRotAngle = 0;
    float screenWidth = 0;

    static ObjectTouchRotator* Instance() { return instance_.TryGet(); }
    static void SetNewTargetDummy(engine::GameObject* dummy);
    static void ResetCurrentDummyRotation();
    // Starts the dummy's return to the rest angle, replacing a return it already runs.
    void ResetPreviousDummyRotation(engine::Transform* dummy);
    int runningResets() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;

private:
    struct Reset {
        engine::Ref<engine::Transform> dummy;
        engine::CoroutineHandle routine;
    };
    engine::Coroutine TurnBack(engine::Ref<engine::Transform> dummy);
    float Step() const;

    std::vector<Reset> resets_;
    static inline engine::Ref<ObjectTouchRotator> instance_;
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] { instance_.Reset(); });
};

}  // namespace VDR
