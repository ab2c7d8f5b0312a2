/*
 * Ties an engine object to its net::View. Bind stores the view, hangs stream, remote call and
 * destroy handlers on it and enters the component in the session's table; Awake does the same for
 * objects placed in a scene. Incoming calls then reach the object's components through Dispatch,
 * and state passes through WriteState and ReadState. Teardown starts from either side: OnDestroy
 * when the object goes first, ForgetView when the network removes the view. The handlers hold a
 * plain `this`, so they must not stay on a view that outlives the component.
 */
#include "platform/multiplayer/NetworkView.h"

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkBehaviour.h"
#include "platform/multiplayer/NetworkLog.h"
#include "platform/multiplayer/NetworkMethods.h"
#include "platform/multiplayer/NetworkStream.h"

namespace multiplayer {

namespace {
constexpr int kSceneViewLimit = 1000;  // scene view ids are 1-999, as the service numbers them
const net::ValueArray kNoData;
const net::MessageInfo kNoInfo;

std::string From(int32_t viewId, const net::MessageInfo& info) {
    return "view " + std::to_string(viewId) + " from actor " + std::to_string(info.senderActor);
}
}  // namespace

NetworkView::~NetworkView() {
    if (NetworkSession* s = session()) s->RemoveHost(this);
    Detach();
}

// Looked up by id at each use rather than kept as a pointer, so a component that outlives its
// session gets null here.
NetworkSession* NetworkView::session() const {
    return sessionId_ ? Network::FindSession(sessionId_) : nullptr;
}

// The view itself stays in the client's table; with its handlers empty, what arrives for it
// reaches nobody.
void NetworkView::Detach() {
    if (!view_) return;
    view_->ClearObservers();
    view_->SetRpcHandler({});
    view_->SetOnDestroyed({});
}

const net::ValueArray& NetworkView::instantiationData() const {
    return view_ ? view_->Instantiation().data : kNoData;
}

const net::MessageInfo& NetworkView::instantiationInfo() const {
    return view_ ? view_->Instantiation().info : kNoInfo;
}

void NetworkView::SetSynchronization(net::StreamMode mode) {
    synchronization = mode;
    if (view_) view_->SetStreamMode(mode);
}

void NetworkView::Bind(NetworkSession* session, net::ViewPtr view) {
    sessionId_ = session->id();
    view_ = std::move(view);
    Attach();
    session->AddHost(this);
}

void NetworkView::Attach() {
    // The field can hold a number outside the enum: 7 is logged and becomes Off before it reaches
    // the view.
    if (static_cast<uint8_t>(synchronization) > static_cast<uint8_t>(net::StreamMode::ReliableOrdered)) {
        LogProblem("NetworkView on '" + gameObject()->name() + "': synchronization " +
                   std::to_string(int(synchronization)) + " is not 0, 1 or 2; streaming off");
        synchronization = net::StreamMode::Off;
    }
    view_->SetStreamMode(synchronization);
    // Clearing first leaves one observer pair on the view; a second pair would write every value
    // twice.
    view_->ClearObservers();
    view_->AddObserver({[this](net::StreamWriter& w) { WriteState(w); },
                        [this](net::StreamReader& r, const net::MessageInfo& info) { ReadState(r, info); }});
    view_->SetRpcHandler([this](const net::RpcCall& call) { Dispatch(call.method, call.args, call.info); });
    view_->SetOnDestroyed([this](net::View&) { ForgetView(); });
}

void NetworkView::Awake() {
    // An object created over the network was bound before it woke, so its view is already set and
    // any sceneViewId is ignored.
    if (view_ || sceneViewId == 0) return;
    // An object placed in a scene (not created over the network) with a fixed id.
    if (sceneViewId < 1 || sceneViewId >= kSceneViewLimit) {
        LogProblem("NetworkView on '" + gameObject()->name() + "': sceneViewId " +
                   std::to_string(sceneViewId) + " is outside 1-999; the object has no view");
        return;
    }
    NetworkSession& session = Network::Session();
    // Must come before RegisterSceneView, which removes a scene view already registered under the
    // id and would leave the first object with a dead one.
    if (NetworkView* other = session.FindView(sceneViewId); other && other != this) {
        LogProblem("NetworkView on '" + gameObject()->name() + "': scene view id " +
                   std::to_string(sceneViewId) + " is already used by '" + other->gameObject()->name() + "'");
        return;
    }
    net::ViewPtr view = session.client().RegisterSceneView(sceneViewId);
    if (view) Bind(&session, std::move(view));
}

void NetworkView::OnDestroy() {
    NetworkSession* s = session();
    if (!s) return;
    s->RemoveHost(this);
    // After ForgetView the handlers are already cleared and the client has dropped the view, so
    // nothing is left to undo.
    if (!view_ || destroyedByNetwork_) return;
    if (view_->IsSceneView()) {
        // Removal goes by id. A view that is no longer alive may have been replaced under the same
        // number, and removing it would take the replacement.
        if (view_->IsAlive()) s->client().RemoveSceneView(view_->ViewId());
    } else {
        // Destroyed here only (a level load, a local Destroy): the view stays known to the client,
        // which drops what still comes for it.
        Detach();
        // Captures nothing, so it can stay on the view after this component is gone.
        view_->SetRpcHandler([](const net::RpcCall& call) {
            LogProblem("multiplayer: dropped remote call '" + call.method + "' (" +
                       From(call.view.ViewId(), call.info) + "): its object is gone here");
        });
    }
    view_.reset();
}

void NetworkView::ForgetView() {
    // Set before the object is destroyed, so that OnDestroy stops early instead of installing the
    // late-call handler.
    destroyedByNetwork_ = true;
    if (NetworkSession* s = session()) s->RemoveHost(this);
    // Clears the destroy handler that is running now; this works because DestroyLocal moved it out
    // of the view before calling it.
    Detach();
    if (gameObject()) engine::Destroy(gameObject());
}

void NetworkView::Unbind() {
    Detach();
    view_.reset();
    // With id 0, session() gives null, and a later OnDestroy or destructor leaves the departed
    // session alone.
    sessionId_ = 0;
}

bool NetworkView::Send(const std::string& method, net::RpcTarget target, int32_t actorNr,
                       net::ValueArray args) {
    if (!bound()) {
        LogProblem("NetworkView on '" + gameObject()->name() + "': remote call '" + method +
                   "' without a bound view");
        return false;
    }
    const bool sent = target == net::RpcTarget::Player ? view_->RpcToPlayer(actorNr, method, std::move(args))
                                                       : view_->Rpc(method, target, std::move(args));
    if (!sent)
        LogProblem("NetworkView " + std::to_string(viewId()) + ": remote call '" + method +
                   "' could not be sent (not in a room, or no such player)");
    return sent;
}

void NetworkView::Dispatch(const std::string& method, const net::ValueArray& args,
                           const net::MessageInfo& info) {
    // The components may change while a call runs (one destroys another): walk a snapshot by handle.
    engine::Ref<NetworkView> self(this);
    int reached = 0;
    const auto& all = gameObject()->components();
    // The count is fixed up front, so a component added by one of the calls does not receive this
    // call; the second loop test covers a list that has shrunk.
    const size_t count = all.size();
    for (size_t i = 0; i < count && i < all.size(); ++i) {
        engine::Component* c = all[i].get();
        const NetworkMethod* m = NetworkMethodRegistry::Find(c, method);
        if (!m) continue;
        // Counted before the arguments are checked, so a call with wrong arguments is not also
        // reported as undeclared.
        ++reached;
        if (std::string why = m->check(args); !why.empty()) {
            LogProblem("multiplayer: dropped remote call " + c->typeName() + "." + method + m->signature +
                       " (" + From(viewId(), info) + "): " + why);
            continue;
        }
        try {
            m->call(c, args, info);
        } catch (const std::exception& e) {
            LogProblem("multiplayer: remote call " + c->typeName() + "." + method + " (" +
                       From(viewId(), info) + ") failed: " + e.what());
        }
        // The call may have destroyed this component, and with it the object whose list is being
        // walked.
        if (!self) return;
    }
    if (reached == 0)
        LogProblem("multiplayer: dropped remote call '" + method + "' (" + From(viewId(), info) +
                   "): no component of '" + gameObject()->name() + "' declares it");
}

template <class F>
void NetworkView::ForEachObserved(F&& f) {
    // The stream carries bare values with no component names, so the writing and reading clients
    // must visit the same components in the same order. Entries that are gone or are not a
    // NetworkBehaviour are skipped.
    if (observed.empty()) {
        for (const auto& c : gameObject()->components())
            if (auto* b = dynamic_cast<NetworkBehaviour*>(c.get())) f(*b);
        return;
    }
    for (const auto& ref : observed)
        if (auto* b = dynamic_cast<NetworkBehaviour*>(ref.TryGet())) f(*b);
}

void NetworkView::WriteState(net::StreamWriter& writer) {
    NetworkStream stream(writer);
    NetworkSession* s = session();
    // Leaves the writer empty, and the client sends no entry for an empty writer.
    if (!s) return;
    const net::MessageInfo info{s->client().LocalActorNr(), s->client().ServerTime()};
    ForEachObserved([&](NetworkBehaviour& b) { b.OnNetworkSerializeView(stream, info); });
}

void NetworkView::ReadState(net::StreamReader& reader, const net::MessageInfo& info) {
    // The client passes on streams for views that are not its own without comparing the sender to
    // the controller; that comparison is made here.
    if (info.senderActor != view_->OwnerActorNr()) {
        LogProblem("multiplayer: dropped a state stream (" + From(viewId(), info) +
                   "): the sender does not control the view");
        return;
    }
    NetworkStream stream(reader);
    ForEachObserved([&](NetworkBehaviour& b) {
        // Caught per component, so one whose Next<T> meets a wrong type does not keep the others
        // from being called.
        try {
            b.OnNetworkSerializeView(stream, info);
        } catch (const std::exception& e) {
            LogProblem("multiplayer: " + b.typeName() + " could not read the state stream (" +
                       From(viewId(), info) + "): " + e.what());
        }
    });
}

VDR_COMPONENT(NetworkView, observed, synchronization, sceneViewId, instantiatedBy);

VDR_FIELD_RANGE(NetworkView, synchronization, 0, 2);
VDR_FIELD_RANGE(NetworkView, sceneViewId, 0, 999);
VDR_FIELD_RANGE(NetworkView, instantiatedBy, 0, 1);

}  // namespace multiplayer
