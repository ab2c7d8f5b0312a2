#pragma once
// A networked object's view: its id, owner and ownership test, its state-stream observers and
// its remote-call handler. Hosts (an engine component, a test) attach callbacks; the client
// owns the bookkeeping. A view outlives nothing: after destruction IsAlive() is false.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/wire/Protocol.h"
#include "platform/net/wire/Value.h"

namespace net {

class NetworkClient;
class View;

enum class StreamMode : uint8_t { Off, Unreliable, ReliableOrdered };

// What the server stamped on a received message.
struct MessageInfo {
    int32_t senderActor = 0;
    double sentServerTime = 0;
};

class StreamWriter {
public:
    void SendNext(Value v) { values_.push_back(std::move(v)); }
    size_t Count() const { return values_.size(); }
    ValueArray& values() { return values_; }

private:
    ValueArray values_;
};

class StreamReader {
public:
    explicit StreamReader(const ValueArray& values) : values_(values) {}
    bool HasNext() const { return pos_ < values_.size(); }
    size_t Count() const { return values_.size(); }
    // The next element; a null value past the end.
    const Value& ReceiveNext();
    // The next element as T; InvalidCastError when it has another type (or is missing).
    template <typename T>
    const T& Next() {
        return ReceiveNext().Get<T>();
    }

private:
    const ValueArray& values_;
    size_t pos_ = 0;
};

struct StreamObserver {
    std::function<void(StreamWriter&)> write;                     // on the controlling client
    std::function<void(StreamReader&, const MessageInfo&)> read;  // on every other client
};

struct RpcCall {
    View& view;
    const std::string& method;
    const ValueArray& args;
    MessageInfo info;
};

struct InstantiationInfo {
    std::string templateName;
    engine::Vector3 position;
    engine::Quaternion rotation;
    uint8_t group = 0;
    ValueArray data;
    MessageInfo info;  // creator and the server time the instantiation was sent
};

class View {
public:
    int32_t ViewId() const { return id_; }
    // The actor that created the object (0 for scene views).
    int32_t CreatorActorNr() const { return creator_; }
    // The actor that controls it now: the master client for room objects and scene views.
    int32_t OwnerActorNr() const;
    bool IsMine() const;
    bool IsRoomObject() const { return roomObject_; }
    bool IsSceneView() const { return sceneView_; }
    bool IsAlive() const { return alive_; }
    const InstantiationInfo& Instantiation() const { return instantiation_; }

    void AddObserver(StreamObserver observer) { observers_.push_back(std::move(observer)); }
    void ClearObservers() { observers_.clear(); }
    void SetStreamMode(StreamMode mode) { streamMode_ = mode; }
    StreamMode GetStreamMode() const { return streamMode_; }
    void SetRpcHandler(std::function<void(const RpcCall&)> handler) { rpc_ = std::move(handler); }
    // Runs once when the object is destroyed for any reason (network destroy, owner left, room left).
    void SetOnDestroyed(std::function<void(View&)> handler) { onDestroyed_ = std::move(handler); }

    // Remote calls on this view (see NetworkClient::Rpc).
    bool Rpc(const std::string& method, RpcTarget target, ValueArray args = {});
    bool RpcToPlayer(int32_t actorNr, const std::string& method, ValueArray args = {});

private:
    friend class NetworkClient;
    NetworkClient* client_ = nullptr;
    int32_t id_ = 0;
    int32_t creator_ = 0;
    bool roomObject_ = false;
    bool sceneView_ = false;
    bool alive_ = true;
    StreamMode streamMode_ = StreamMode::Unreliable;
    InstantiationInfo instantiation_;
    std::vector<StreamObserver> observers_;
    std::function<void(const RpcCall&)> rpc_;
    std::function<void(View&)> onDestroyed_;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace net
