/*
 * Turns the root transform into stream values on the controlling client and back into movement on
 * the others. Writing compares the transform with the last pose sent; reading completes a partial
 * update from the last pose received and buffers it under the sender's server time. OnActorTick
 * then samples the buffer at the current server time, so both ends share one clock. ControlledHere
 * picks the side and is asked anew each time, since ownership can change.
 */
#include "game/actor/NetworkTransformSync.h"

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/core/EventsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/multiplayer/NetworkSession.h"
#include "platform/multiplayer/NetworkStream.h"
#include "platform/multiplayer/NetworkView.h"

namespace VDR {

void NetworkTransformSync::Awake() {
    buffer_ = net::TransformInterpolation(interpolationDelay);
}

void NetworkTransformSync::OnActorWake(ComponentFinder& finder) {
    finder_ = &finder;
}

void NetworkTransformSync::OnEnable() {
    NetworkBehaviour::OnEnable();
    EventsManager::AddScoreCounterStartedListener({this, &NetworkTransformSync::OnScoreCounterStarted});
}

void NetworkTransformSync::OnDisable() {
    NetworkBehaviour::OnDisable();
    EventsManager::RemoveScoreCounterStartedListener({this, &NetworkTransformSync::OnScoreCounterStarted});
}

// A joiner has none of the earlier values, and a character standing still would pass neither
// threshold, so the next two writes ignore them.
void NetworkTransformSync::OnScoreCounterStarted(int /*joinerActorNr*/) {
    fullSendsLeft_ = 2;
}

// The actor's own isMine wins over the view's. With no view, or one not yet bound, the answer is
// true, so the character is not moved from the buffer.
bool NetworkTransformSync::ControlledHere() const {
    if (ComponentFinder* f = finder_.TryGet())
        if (const ActorData* d = f->actorData.TryGet()) return d->isMine;
    const multiplayer::NetworkView* v = networkView();
    return !v || !v->bound() || v->isMine();
}

double NetworkTransformSync::Now() const {
    const multiplayer::NetworkView* v = networkView();
    multiplayer::NetworkSession* s = v && v->bound() ? v->session() : nullptr;
    return s ? s->client().ServerTime() : 0.0;
}

void NetworkTransformSync::ClearBuffer() {
    buffer_.Clear();
    // Makes the next read start from the transform again instead of the previous owner's last
    // pose.
    received_ = false;
    fullSendsLeft_ = 2;  // should this client now own it, its first writes carry the pose
}

engine::Vector3 NetworkTransformSync::GetMovementDirection() const {
    if (ControlledHere()) return engine::Vector3::zero;
    return buffer_.MovementDirection(Now());
}

void NetworkTransformSync::OnActorTick() {
    if (ControlledHere()) return;
    engine::Vector3 p;
    engine::Quaternion r;
    if (!buffer_.Evaluate(Now(), p, r)) return;
    transform()->SetPositionAndRotation(p, r);
}

void NetworkTransformSync::OnNetworkSerializeView(multiplayer::NetworkStream& stream,
                                                  const net::MessageInfo& info) {
    if (stream.isWriting()) {
        const engine::Vector3 p = transform()->position();
        const engine::Quaternion r = transform()->rotation();
        const bool full = fullSendsLeft_ > 0;
        if (full) --fullSendsLeft_;
        // Measured from the last position sent, not the last frame, so slow drift adds up: at
        // 0.002 per write and a threshold of 0.005, the third write sends.
        if (full || engine::Vector3::Distance(p, sentPosition_) > positionThreshold) {
            stream.SendNext(p);
            sentPosition_ = p;
        }
        if (full || engine::Quaternion::Angle(r, sentRotation_) > rotationThreshold) {
            stream.SendNext(r);
            sentRotation_ = r;
        }
        return;
    }
    if (ControlledHere()) return;
    if (!received_) {
        // The first update fills in what it lacks from where the copy stands now.
        receivedPosition_ = transform()->position();
        receivedRotation_ = transform()->rotation();
        received_ = true;
    }
    // What follows the character's other values: a position, a rotation, both or neither.
    bool any = false;
    // Nothing announces which values were written, so their type tells them apart, and the first
    // of another type ends the loop.
    for (int i = 0; i < 2; ++i) {
        const net::Value& v = stream.ReceiveNext();
        if (const auto* pos = v.TryGet<engine::Vector3>()) {
            receivedPosition_ = *pos;
            any = true;
        } else if (const auto* rot = v.TryGet<engine::Quaternion>()) {
            receivedRotation_ = *rot;
            any = true;
        } else {
            break;
        }
    }
    // A rotation alone is stored with the last known position, and the reverse; when neither came,
    // no sample is added.
    if (any) buffer_.Add(info.sentServerTime, receivedPosition_, receivedRotation_);
}

VDR_COMPONENT(NetworkTransformSync, positionThreshold, rotationThreshold, interpolationDelay);
VDR_FIELD_RANGE(NetworkTransformSync, positionThreshold, 0, 1000);
VDR_FIELD_RANGE(NetworkTransformSync, rotationThreshold, 0, 360);
VDR_FIELD_RANGE(NetworkTransformSync, interpolationDelay, 0, 60);

}  // namespace VDR
