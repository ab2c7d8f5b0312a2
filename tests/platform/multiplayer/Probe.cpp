/*
 * Turns engine and network callbacks into plain fields that a test reads after stepping frames.
 * Awake and Start note whether the view was bound, remote calls append to one list in the order
 * they run, and the stream hook counts writes or keeps what it read. The macros at the end list
 * the components, their fields and the methods a peer can call.
 */
#include "tests/platform/multiplayer/Probe.h"

#include "platform/engine/Fields.h"
#include "platform/multiplayer/NetworkMethods.h"

namespace mptest {

void NetProbe::Awake() {
    auto* v = networkView();
    awakeBound = v && v->bound();
    if (v) {
        awakeDataSize = v->instantiationData().size();
        awakeSender = v->instantiationInfo().senderActor;
    }
}

void NetProbe::Start() {
    auto* v = networkView();
    startBound = v && v->bound();
}

void NetProbe::OnNetworkInstantiate(const net::MessageInfo& info) {
    ++instantiateCalls;
    // started() is still false if this callback runs ahead of Start.
    instantiatedBeforeStart = !started();
    instantiateInfo = info;
}

void NetProbe::OnNetworkSerializeView(multiplayer::NetworkStream& stream, const net::MessageInfo& info) {
    if (stream.isWriting()) {
        ++writes;
        stream.Serialize(health);
        stream.Serialize(aim);
    } else {
        // Values are read in the order they were written, health and then aim. The two vectors
        // grow together, so equal indexes belong to one update.
        stream.Serialize(health);
        stream.Serialize(aim);
        readHealth.push_back(health);
        readSenders.push_back(info.senderActor);
    }
}

void NetProbe::Hit(int32_t amount, const std::string& by, const net::MessageInfo& info) {
    calls.push_back({"Hit:" + std::to_string(amount) + ":" + by, info.senderActor, info.sentServerTime});
}

void NetProbe::Seq(int32_t n, const net::MessageInfo& info) {
    calls.push_back({"Seq:" + std::to_string(n), info.senderActor, info.sentServerTime});
}

void NetProbe::Ping() {
    calls.push_back({"Ping", 0, 0});
}

void NetProbe::Anything(const net::Value& v) {
    calls.push_back({std::string("Anything:") + net::ValueTypeName(v.type()), 0, 0});
}

void NetEcho::Hit(int32_t, const std::string&) {
    ++hits;
}

void StrictData::OnNetworkInstantiate(const net::MessageInfo&) {
    const net::ValueArray& data = networkView()->instantiationData();
    // If element 0 is not an int32_t, this line does not complete: level keeps -1 and readAll
    // stays false.
    level = data.at(0).Get<int32_t>();
    readAll = true;
}

VDR_COMPONENT(NetProbe, health, aim);
VDR_NETWORK_METHODS(NetProbe, Hit, Seq, Ping, Anything);
VDR_COMPONENT(NetEcho);
VDR_NETWORK_METHODS(NetEcho, Hit);
VDR_COMPONENT(StrictData);

}  // namespace mptest
