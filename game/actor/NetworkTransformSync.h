#pragma once
// A character's root pose over the network: the controlling client streams position and rotation
// when they change (and in full after a start, a join or a hand-over); every other client plays
// them a fixed delay behind through the platform's interpolation buffer.
#include <cstdint>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/multiplayer/NetworkBehaviour.h"
#include "platform/net/TransformInterpolation.h"

namespace VDR {

class ComponentFinder;

class NetworkTransformSync : public multiplayer::NetworkBehaviour {
public:
    float positionThreshold = 0.005f;  // metres moved before a new position goes out
    float rotationThreshold = 0.5f;    // degrees turned before a new rotation goes out
    float interpolationDelay = 0.2f;   // seconds behind the owner's clock

    void OnActorWake(ComponentFinder& finder);
    void OnActorTick();
    void OnActorFixedTick() {}
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnNetworkSerializeView(multiplayer::NetworkStream& stream, const net::MessageInfo& info) override;
    // Drops every buffered remote pose (the object changed hands).
    void ClearBuffer();
    // The direction the remote copy is moving in; zero when it stands or is controlled here.
    engine::Vector3 GetMovementDirection() const;
    const net::TransformInterpolation& Buffer() const { return buffer_; }
    // The next two writes carry the whole pose.
    void SendFullPose() { fullSendsLeft_ = 2; }

private:
    bool ControlledHere() const;
    double Now() const;
    void OnScoreCounterStarted(int joinerActorNr);

    engine::Ref<ComponentFinder> finder_;
    net::TransformInterpolation buffer_;
    engine::Vector3 sentPosition_, receivedPosition_;
    engine::Quaternion sentRotation_, receivedRotation_;
    bool received_ = false;
    int fullSendsLeft_ = 2;
};

}  // namespace VDR
