#pragma once
// A networked object's view, as a component on the object's root. Templates instantiated over
// the network get their view bound before any of their components wakes; a scene object with a
// `sceneViewId` (1-999) is a scene view, registered while its scene is loaded and controlled by
// the master client. Remote calls on the view reach every component of its object that lists the
// method (VDR_NETWORK_METHODS); the observed components write and read the state stream.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/net/View.h"

namespace multiplayer {

class NetworkSession;
class NetworkBehaviour;

// Who may make a template's object over the network.
enum class Instantiator : uint8_t {
    Anyone = 0,            // any member, as its own object (characters, projectiles, counters)
    MasterRoomObject = 1,  // only the master client, as a room object (directors, the room's objects)
};

class NetworkView : public engine::Component {
public:
    // ---- inspector fields ----
    // Components whose state streams (NetworkBehaviour); empty: every NetworkBehaviour of the object.
    std::vector<engine::Ref<engine::Component>> observed;
    net::StreamMode synchronization = net::StreamMode::Unreliable;  // 0 off, 1 unreliable, 2 reliable
    int sceneViewId = 0;                                            // 1-999 for a scene view
    Instantiator instantiatedBy = Instantiator::Anyone;

    ~NetworkView() override;

    // ---- what the view is ----
    bool bound() const { return view_ && view_->IsAlive(); }
    int32_t viewId() const { return view_ ? view_->ViewId() : 0; }
    int32_t ownerActorNr() const { return bound() ? view_->OwnerActorNr() : 0; }
    int32_t creatorActorNr() const { return view_ ? view_->CreatorActorNr() : 0; }
    bool isMine() const { return bound() && view_->IsMine(); }
    bool isRoomObject() const { return view_ && view_->IsRoomObject(); }
    bool isSceneView() const { return view_ && view_->IsSceneView(); }
    // The network removed the view; the object goes at the end of the frame.
    bool destroyedByNetwork() const { return destroyedByNetwork_; }
    // What the instantiation carried, and who sent it when (server time); empty for scene views.
    const net::ValueArray& instantiationData() const;
    const net::MessageInfo& instantiationInfo() const;
    // The session the view belongs to (null when unbound or the session is gone).
    NetworkSession* session() const;
    net::View* view() const { return view_.get(); }
    void SetSynchronization(net::StreamMode mode);

    // ---- remote calls (false, logged, when the view is not bound or the call cannot go) ----
    template <class... A>
    bool RPC(const std::string& method, net::RpcTarget target, A&&... args) {
        return Send(method, target, 0, net::ValueArray{net::Value(std::forward<A>(args))...});
    }
    template <class... A>
    bool RpcToPlayer(int32_t actorNr, const std::string& method, A&&... args) {
        return Send(method, net::RpcTarget::Player, actorNr,
                    net::ValueArray{net::Value(std::forward<A>(args))...});
    }
    bool Send(const std::string& method, net::RpcTarget target, int32_t actorNr, net::ValueArray args);

    void Awake() override;
    void OnDestroy() override;

    // Internal, for the session: binds the view before the object wakes / runs a call now.
    void Bind(NetworkSession* session, net::ViewPtr view);
    void Dispatch(const std::string& method, const net::ValueArray& args, const net::MessageInfo& info);
    // Runs the observed components' writes into `writer` (the offline rate keeps one).
    void WriteState(net::StreamWriter& writer);
    void ForgetView();  // the network destroyed the view: its object goes at the end of the frame
    void Unbind();      // the session goes: the object stays, without a view

private:
    void Attach();
    void Detach();
    void ReadState(net::StreamReader& reader, const net::MessageInfo& info);
    template <class F>
    void ForEachObserved(F&& f);

    int sessionId_ = 0;
    net::ViewPtr view_;
    bool destroyedByNetwork_ = false;
};

}  // namespace multiplayer
